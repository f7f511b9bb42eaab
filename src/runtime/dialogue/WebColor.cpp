/*
 * Converts between web-colour text and float colours. Parsing divides each two-digit byte by 255;
 * writing clamps, scales by 255 and rounds, so a parsed colour is written back with the same
 * bytes. WebColor wraps the strict parser for callers that need a colour in any case.
 */
#include "runtime/dialogue/WebColor.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "runtime/engine/Debug.h"

namespace dialogue {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Clamping first keeps the result within two hexadecimal digits: 0.5 gives 128 (80), 1.7 gives 255
// (ff).
int Channel(float value) { return static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

std::optional<engine::Color> ParseWebColor(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    float channels[4] = {0, 0, 0, 1};
    // Six digits fill three channels and leave alpha at 1; eight fill all four.
    const std::size_t count = (text.size() - 1) / 2;
    for (std::size_t i = 0; i < count; ++i) {
        const int high = HexDigit(text[1 + 2 * i]);
        const int low = HexDigit(text[2 + 2 * i]);
        if (high < 0 || low < 0) return std::nullopt;
        channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return engine::Color(channels[0], channels[1], channels[2], channels[3]);
}

engine::Color WebColor(std::string_view text) {
    if (auto color = ParseWebColor(text)) return *color;
    engine::Debug::LogWarning(fmt::format("[WARNING] \"{}\" is not a web colour (#rrggbb or #rrggbbaa); black is used",
                                          text));
    return engine::Color(0, 0, 0, 1);
}

std::string ToWebColor(const engine::Color& color) {
    // Opacity is judged after rounding, so an alpha of 0.999 counts as 255 and is left out.
    if (Channel(color.a) == 255) return fmt::format("#{:02x}{:02x}{:02x}", Channel(color.r), Channel(color.g), Channel(color.b));
    return fmt::format("#{:02x}{:02x}{:02x}{:02x}", Channel(color.r), Channel(color.g), Channel(color.b),
                       Channel(color.a));
}

}  // namespace dialogue
