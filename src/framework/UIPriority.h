#pragma once
// UI types: the bands in which the UI layer sorter stacks whole UI objects
// (everything of a higher type is drawn above everything of a lower one).
// UIPriority and the UIType constants carry the same values; None (-1) is
// shown and hidden without sorting.
namespace Pellorin::UI {

enum class UIPriority { None = -1, Low = 0, BelowNormal = 1, Normal = 2, AboveNormal = 3, High = 4 };

namespace UIType {
inline constexpr int None = -1;
inline constexpr int Low = 0;
inline constexpr int BelowNormal = 1;
inline constexpr int Normal = 2;
inline constexpr int AboveNormal = 3;
inline constexpr int High = 4;
}  // namespace UIType

}  // namespace Pellorin::UI
