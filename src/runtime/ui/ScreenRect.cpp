/*
 * Projects a widget's world corners through its layer's camera and returns the upright box around
 * them, so a rotated widget gets a rectangle larger than itself.
 */
#include "runtime/ui/ScreenRect.h"

#include <algorithm>

#include "runtime/engine/GameObject.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Widget.h"

namespace ui {

std::optional<engine::Rect> ScreenRectOf(const Widget& widget) {
    auto camera = Camera::FindCameraForLayer(widget.gameObject()->layer());
    if (!camera) return std::nullopt;
    bool first = true;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (const auto& corner : widget.worldCorners()) {
        const engine::Vector3 s = camera->WorldToScreenPoint(corner);
        // The first corner seeds all four bounds; starting from the zeros would stretch the
        // rectangle to the screen origin.
        minX = first ? s.x : std::min(minX, s.x);
        maxX = first ? s.x : std::max(maxX, s.x);
        minY = first ? s.y : std::min(minY, s.y);
        maxY = first ? s.y : std::max(maxY, s.y);
        first = false;
    }
    return engine::Rect::MinMaxRect(minX, minY, maxX, maxY);
}

}  // namespace ui
