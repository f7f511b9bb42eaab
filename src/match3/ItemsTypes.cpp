/*
 * Converts piece kinds to and from text through one table of names, indexed by the enum's number.
 */
#include "match3/ItemsTypes.h"

#include <array>
#include <charconv>

namespace Corvela {
namespace {

// The index is the enum value, so entries must keep enum order.
constexpr std::array<std::string_view, kItemsTypesCount> kNames = {
    "NONE", "MULTICOLOR", "MARMALADE", "PACKAGE", "VERTICAL_STRIPED", "HORIZONTAL_STRIPED", "INGREDIENT", "SPIRAL", "TimeBomb"};

}  // namespace

std::string ItemsTypeName(ItemsTypes type) {
    const int value = static_cast<int>(type);
    if (!IsValidItemsType(value)) return {};
    return std::string(kNames[static_cast<std::size_t>(value)]);
}

std::optional<ItemsTypes> ParseItemsType(std::string_view text) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == text) return static_cast<ItemsTypes>(i);
    // The whole text must be a number in range: "4" gives VERTICAL_STRIPED, "4x" and "9" give
    // nullopt.
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (!text.empty() && ec == std::errc() && end == text.data() + text.size() && IsValidItemsType(value))
        return static_cast<ItemsTypes>(value);
    return std::nullopt;
}

}  // namespace Corvela
