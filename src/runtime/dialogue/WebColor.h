#pragma once
// Colours written as web colours: "#" followed by six hexadecimal digits
// (red, green, blue; opaque) or eight (with alpha last), in either letter
// case. Used for emphasis colours, [color] tags and the panels' fade colours.
#include <optional>
#include <string>
#include <string_view>

#include "runtime/engine/Color.h"

namespace dialogue {

// The colour of a web-colour text; empty when the text is not one.
[[nodiscard]] std::optional<engine::Color> ParseWebColor(std::string_view text);
// The same, with black for a text that is not a web colour (logged as a warning naming it).
[[nodiscard]] engine::Color WebColor(std::string_view text);
// "#rrggbb", or "#rrggbbaa" when the colour is not opaque.
[[nodiscard]] std::string ToWebColor(const engine::Color& color);

}  // namespace dialogue
