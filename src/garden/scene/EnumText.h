#pragma once
// Enumerations read from text, as sequence parameters and conversation
// scripts write them: a member's case-sensitive name, a decimal number, or
// several names joined by commas (their values or-ed together). A type takes
// part by specialising EnumMembers with its names and values.
#include <charconv>
#include <limits>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace Pellorin::Garden {

template <typename T>
struct EnumMembers;  // static constexpr std::array<std::pair<std::string_view, T>, N> members;

// The member's name, or empty for a value that names no member.
template <typename T>
[[nodiscard]] std::string_view EnumName(T value) {
    for (const auto& [name, member] : EnumMembers<T>::members)
        if (member == value) return name;
    return {};
}

namespace enum_text_detail {

inline std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace enum_text_detail

// Parses `text` as described above; an empty text gives `defaultValue`.
// Any other text that is none of the forms throws std::invalid_argument.
template <typename T>
    requires std::is_enum_v<T>
[[nodiscard]] T ParseEnumText(std::string_view text, T defaultValue) {
    using U = std::underlying_type_t<T>;
    const std::string_view whole = enum_text_detail::Trim(text);
    if (whole.empty()) return defaultValue;
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(whole.data() + (whole.front() == '+' ? 1 : 0),
                                              whole.data() + whole.size(), number);
    if (error == std::errc() && end == whole.data() + whole.size()) {
        if (number < static_cast<std::int64_t>(std::numeric_limits<U>::min()) ||
            number > static_cast<std::int64_t>(std::numeric_limits<U>::max()))
            throw std::invalid_argument("enumeration number out of range: " + std::string(text));
        return static_cast<T>(static_cast<U>(number));
    }
    U combined = 0;
    std::string_view rest = whole;
    while (true) {
        const auto comma = rest.find(',');
        const std::string_view part = enum_text_detail::Trim(rest.substr(0, comma));
        bool found = false;
        for (const auto& [name, member] : EnumMembers<T>::members) {
            if (name == part) {
                combined = static_cast<U>(combined | static_cast<U>(member));
                found = true;
                break;
            }
        }
        if (!found) throw std::invalid_argument("requested value '" + std::string(part) + "' was not found");
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
    }
    return static_cast<T>(combined);
}

}  // namespace Pellorin::Garden
