#pragma once
// Where a widget lies on the screen: the rectangle, in screen pixels, around
// its world corners as the camera that draws its layer sees them.
#include <optional>

#include "runtime/engine/Rect.h"

namespace ui {

class Widget;

// None when no camera draws the widget's layer.
[[nodiscard]] std::optional<engine::Rect> ScreenRectOf(const Widget& widget);

}  // namespace ui
