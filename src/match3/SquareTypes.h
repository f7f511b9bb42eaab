#pragma once
// The kinds of board squares and block layers. The numbers are stored in
// level files and never change; 12 to 55 are border decorations.
#include <optional>
#include <string>
#include <string_view>

namespace Corvela {

enum class SquareTypes : int {
    NONE = 0,  // no square: a hole in the board
    EmptySquare = 1,
    SugarSquare = 2,
    WireBlock = 3,
    SolidBlock = 4,
    ThrivingBlock = 5,
    JellyBlock = 6,
    SpiralBlock = 7,
    UndestrBlock = 8,
    BigBlock = 9,
    CreeperBlock = 10,
    CreeperVineBlock = 11,
    SquareRim_01 = 12,
    SquareRim_44 = 55,
};

inline constexpr int kSquareTypesCount = 56;

// "SolidBlock", "SquareRim_07"; "" for a number outside the kinds.
[[nodiscard]] std::string SquareTypeName(SquareTypes type);
// By name or decimal number; empty for anything else.
[[nodiscard]] std::optional<SquareTypes> ParseSquareType(std::string_view text);
[[nodiscard]] constexpr bool IsValidSquareType(int value) { return value >= 0 && value < kSquareTypesCount; }
[[nodiscard]] constexpr bool IsRim(SquareTypes type) {
    return static_cast<int>(type) >= static_cast<int>(SquareTypes::SquareRim_01) &&
           static_cast<int>(type) <= static_cast<int>(SquareTypes::SquareRim_44);
}

}  // namespace Corvela
