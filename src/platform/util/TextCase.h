#pragma once
// Case-insensitive comparison of UTF-8 text for the layer's text tests: each
// character is mapped to its upper-case form (ASCII, Latin-1, Latin
// Extended-A, Greek and Cyrillic letters); other characters and bytes that are
// not UTF-8 stay as they are. The mapping keeps every character's byte length,
// so positions in the folded text are positions in the original.
#include <string>
#include <string_view>

namespace GameCenterSDK {

[[nodiscard]] std::string FoldToUpper(std::string_view text);

}  // namespace GameCenterSDK
