#pragma once
// Decimal integers as the host and the result records write them: optional
// white space, an optional sign, ASCII digits, optional white space, within
// the range of the type. Anything else (the empty text included) is refused.
#include <cstdint>
#include <optional>
#include <string_view>

namespace GameCenterSDK {

[[nodiscard]] std::optional<std::int32_t> TryParseInt32(std::string_view text);
[[nodiscard]] std::optional<std::int64_t> TryParseInt64(std::string_view text);

}  // namespace GameCenterSDK
