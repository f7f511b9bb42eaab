#pragma once
// How long a bark line stays up when its requester gives no duration: the
// text's characters (UTF-8 code points, markup tags removed) at
// kBarkCharactersPerSecond, but never less than kMinimumBarkSeconds.
// "Hello there" (11 characters) -> 2 s; a 60-character line -> 5 s.
#include <string_view>

namespace dialogue {

inline constexpr float kBarkCharactersPerSecond = 12.0f;
inline constexpr float kMinimumBarkSeconds = 2.0f;

[[nodiscard]] float GetBarkDuration(std::string_view text);

}  // namespace dialogue
