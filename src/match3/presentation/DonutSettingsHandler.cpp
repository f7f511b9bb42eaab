#include "match3/presentation/DonutSettingsHandler.h"

#include <algorithm>

#include "runtime/engine/GameObject.h"
#include "runtime/input/Input.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Widget.h"

namespace Corvela {

void DonutSettingsHandler::Update() {
    if (!input::Input::GetMouseButtonDown(0)) return;
    const engine::Vector3 pointer = input::Input::mousePosition();
    // Inside: the widget's rectangle on the screen, children included.
    for (const auto& widget : gameObject()->GetComponentsInChildren<ui::Widget>()) {
        auto camera = ui::Camera::FindCameraForLayer(widget->gameObject()->layer());
        if (!camera) continue;
        float minX = 0, maxX = 0, minY = 0, maxY = 0;
        bool first = true;
        for (const auto& corner : widget->worldCorners()) {
            const engine::Vector3 s = camera->WorldToScreenPoint(corner);
            minX = first ? s.x : std::min(minX, s.x);
            maxX = first ? s.x : std::max(maxX, s.x);
            minY = first ? s.y : std::min(minY, s.y);
            maxY = first ? s.y : std::max(maxY, s.y);
            first = false;
        }
        if (pointer.x >= minX && pointer.x <= maxX && pointer.y >= minY && pointer.y <= maxY) return;
    }
    gameObject()->SetActive(false);
}

}  // namespace Corvela
