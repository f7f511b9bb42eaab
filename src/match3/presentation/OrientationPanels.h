#pragma once
// The layout of one orientation's HUD canvas: its panels from top to bottom
// (the camera fit keeps the field in the screen area between the first and
// the last) and the place where the end-of-level bonus trails start.
#include <memory>
#include <vector>

#include "runtime/engine/Behaviour.h"

namespace ui {
class Widget;
}

namespace Corvela {

class OrientationPanels final : public engine::Behaviour {
public:
    std::vector<std::weak_ptr<ui::Widget>> panels;  // scene
    std::weak_ptr<engine::GameObject> movesTransform;
};

}  // namespace Corvela
