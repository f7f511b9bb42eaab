#pragma once
// The kinds of pieces, stored as numbers in level files. Kinds 1 to 5 are the
// bonus kinds (drawn by skeletal animation); the others are drawn by sprites.
#include <optional>
#include <string>
#include <string_view>

namespace Corvela {

enum class ItemsTypes : int {
    NONE = 0,  // plain coloured piece
    MULTICOLOR = 1,
    MARMALADE = 2,
    PACKAGE = 3,
    VERTICAL_STRIPED = 4,
    HORIZONTAL_STRIPED = 5,
    INGREDIENT = 6,
    SPIRAL = 7,
    TimeBomb = 8,
};

inline constexpr int kItemsTypesCount = 9;

[[nodiscard]] constexpr bool IsBonusType(ItemsTypes type) {
    return static_cast<int>(type) >= 1 && static_cast<int>(type) <= 5;
}
[[nodiscard]] constexpr bool IsValidItemsType(int value) { return value >= 0 && value < kItemsTypesCount; }
// "NONE", "VERTICAL_STRIPED", "TimeBomb"; "" outside the kinds.
[[nodiscard]] std::string ItemsTypeName(ItemsTypes type);
// By name or decimal number.
[[nodiscard]] std::optional<ItemsTypes> ParseItemsType(std::string_view text);

}  // namespace Corvela
