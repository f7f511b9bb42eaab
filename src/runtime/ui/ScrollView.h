#pragma once
// A scroll view: its content (the object and its children) moves with
// drags along the allowed axes, kept within the bounds where the content
// still covers the view area.
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Vector2.h"
#include "runtime/engine/Vector3.h"
#include "runtime/ui/BoxCollider.h"

namespace ui {

class ScrollView : public engine::Behaviour, public PointerHandler {
public:
    enum class Movement { Horizontal = 0, Vertical = 1, Unrestricted = 2 };

    // Moves the content by a local offset (limited to the allowed axes and bounds).
    void MoveRelative(const engine::Vector3& offset);
    // Back to where the content started.
    void ResetPosition();
    // Places the content by fractions 0..1 of the scrollable range (0 = start).
    void SetDragAmount(float x, float y);
    // The content's size: the area its widgets cover, in local units.
    [[nodiscard]] engine::Vector2 ContentSize() const;

    void OnDrag(const engine::Vector3& delta) override;

    // Fields read from files.
    Movement movement_ = Movement::Vertical;
    engine::Vector2 viewSize_{100, 100};  // the visible area
    bool restrictWithinPanel_ = true;

private:
    void Awake() override;
    void Clamp(engine::Vector3& position) const;
    engine::Vector3 start_;
    bool started_ = false;
};

}  // namespace ui
