#pragma once
// Moves and resizes HUD objects for the reported orientation: each entry of
// `list` names objects and the rectangles they take per orientation (x, y
// the position, width and height the size of a widget or canvas).
#include <memory>
#include <vector>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Rect.h"

namespace Corvela {

struct OrientationRect {
    int orientation = 0;  // 1 portrait, 3 landscape-left
    engine::Rect rect;
};

struct OrientationObjects {
    std::vector<std::weak_ptr<engine::GameObject>> obj;
    std::vector<OrientationRect> rects;
};

class OrientationHandle final : public engine::Behaviour {
public:
    ~OrientationHandle() override;
    std::vector<OrientationObjects> list;  // scene
    void OnOrientationChanged(int orientation);

private:
    void Awake() override;
    void OnDestroy() override;
    bool listening_ = false;
};

}  // namespace Corvela
