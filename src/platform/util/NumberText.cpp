#include "platform/util/NumberText.h"

#include <limits>

namespace GameCenterSDK {
namespace {

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads the number; its magnitude may not pass maxPositive (one more for a
// negative number). nullopt on any stray character or overflow.
std::optional<std::int64_t> Parse(std::string_view text, std::uint64_t maxPositive) {
    std::size_t i = 0, n = text.size();
    while (i < n && IsWhite(text[i])) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::uint64_t limit = negative ? maxPositive + 1 : maxPositive;
    std::uint64_t magnitude = 0;
    std::size_t digits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        const unsigned digit = static_cast<unsigned>(text[i] - '0');
        if (magnitude > (limit - digit) / 10) return std::nullopt;
        magnitude = magnitude * 10 + digit;
        ++digits;
        ++i;
    }
    if (digits == 0) return std::nullopt;
    while (i < n && IsWhite(text[i])) ++i;
    if (i != n) return std::nullopt;
    if (!negative) return static_cast<std::int64_t>(magnitude);
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::numeric_limits<std::int64_t>::min();
    return -static_cast<std::int64_t>(magnitude);
}

}  // namespace

std::optional<std::int32_t> TryParseInt32(std::string_view text) {
    auto value = Parse(text, static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()));
    if (!value) return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

std::optional<std::int64_t> TryParseInt64(std::string_view text) {
    return Parse(text, static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
}

}  // namespace GameCenterSDK
