/*
 * Turns square kinds into text and reads them back from a name or a decimal number. Both
 * directions share one name table for kinds 0 to 11 and work out the rim names from the distance
 * to SquareRim_01.
 */
#include "match3/SquareTypes.h"

#include <array>
#include <charconv>

#include <fmt/format.h>

namespace Corvela {
namespace {

// The position in the table is the enum value, so the entries must keep the enum's order.
constexpr std::array<std::string_view, 12> kNames = {
    "NONE",       "EmptySquare", "SugarSquare", "WireBlock",  "SolidBlock",   "ThrivingBlock",
    "JellyBlock", "SpiralBlock", "UndestrBlock", "BigBlock", "CreeperBlock", "CreeperVineBlock"};

}  // namespace

std::string SquareTypeName(SquareTypes type) {
    const int value = static_cast<int>(type);
    if (value >= 0 && value < static_cast<int>(kNames.size())) return std::string(kNames[static_cast<std::size_t>(value)]);
    // Kind 18 gives 18 - 12 + 1 = 7, hence "SquareRim_07".
    if (IsRim(type)) return fmt::format("SquareRim_{:02}", value - static_cast<int>(SquareTypes::SquareRim_01) + 1);
    return {};
}

std::optional<SquareTypes> ParseSquareType(std::string_view text) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == text) return static_cast<SquareTypes>(i);
    constexpr std::string_view rim = "SquareRim_";
    auto number = [](std::string_view digits, int& out) {
        if (digits.empty()) return false;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
        // Trailing characters make the parse fail, so "4x" is not read as 4.
        return ec == std::errc() && end == digits.data() + digits.size();
    };
    int value = 0;
    if (text.substr(0, rim.size()) == rim) {
        // Exactly two digits are needed: "SquareRim_07" gives 12 + 7 - 1 = 18, while "SquareRim_7"
        // is refused.
        if (text.size() != rim.size() + 2 || !number(text.substr(rim.size()), value) || value < 1 || value > 44) return std::nullopt;
        return static_cast<SquareTypes>(static_cast<int>(SquareTypes::SquareRim_01) + value - 1);
    }
    if (number(text, value) && IsValidSquareType(value)) return static_cast<SquareTypes>(value);
    return std::nullopt;
}

}  // namespace Corvela
