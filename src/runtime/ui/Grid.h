#pragma once
// Lays out the object's children in cells, row by row (or column by column),
// starting at the object's position and going right and down.
#include "runtime/engine/Behaviour.h"

namespace ui {

class Grid : public engine::Behaviour {
public:
    enum class Arrangement { Horizontal = 0, Vertical = 1 };
    enum class Sorting { None = 0, Alphabetic = 1 };

    // Places the children now.
    void Reposition();

    // Fields read from files.
    Arrangement arrangement_ = Arrangement::Horizontal;
    Sorting sorting_ = Sorting::None;
    float cellWidth_ = 200;
    float cellHeight_ = 200;
    int maxPerLine_ = 0;  // 0: one line
    bool hideInactive_ = true;
    // Set to lay out again at the next frame.
    bool repositionNow_ = false;

private:
    void Start() override { Reposition(); }
    void Update() override;
};

}  // namespace ui
