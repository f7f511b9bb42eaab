/*
 * Checks each new press of button 0 against the on-screen rectangles of the object's widgets and
 * switches the object off when none contains it.
 */
#include "match3/presentation/DonutSettingsHandler.h"

#include <algorithm>

#include "runtime/engine/GameObject.h"
#include "runtime/input/Input.h"
#include "runtime/ui/ScreenRect.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Widget.h"

namespace Corvela {

void DonutSettingsHandler::Update() {
    if (!input::Input::GetMouseButtonDown(0)) return;
    const engine::Vector3 pointer = input::Input::mousePosition();
    // Inside: the widget's rectangle on the screen, children included.
    for (const auto& widget : gameObject()->GetComponentsInChildren<ui::Widget>()) {
        const std::optional<engine::Rect> onScreen = ui::ScreenRectOf(*widget);
        // A widget without a screen rectangle cannot contain the press.
        if (!onScreen) continue;
        if (pointer.x >= onScreen->xMin() && pointer.x <= onScreen->xMax() && pointer.y >= onScreen->yMin() &&
            pointer.y <= onScreen->yMax())
            return;
    }
    // Edges count as inside. With no widget at all, any press closes the object.
    gameObject()->SetActive(false);
}

}  // namespace Corvela
