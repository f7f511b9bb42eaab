/*
 * Splits a localisation text into lines and turns each usable one into a table entry. A bad line
 * costs only itself: it is logged and the loop goes on.
 */
#include "match3/Localization.h"

#include <cctype>
#include <charconv>

#include <fmt/format.h>

#include "runtime/engine/Debug.h"

namespace Corvela {

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

}  // namespace

LocalizationTable ParseLocalization(std::string_view text, std::string_view source) {
    LocalizationTable table;
    int lineNumber = 0;
    std::size_t start = 0;
    // With `<=` a text ending in a line break gives one last empty line, which is dropped as
    // blank.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Counted before blank lines are dropped, so the number in a warning matches the line in
        // the file.
        ++lineNumber;
        if (Trim(line).empty()) continue;

        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            engine::Debug::LogWarning(
                fmt::format("localisation {} line {}: no \":\" in \"{}\", line skipped", source, lineNumber, Trim(line)));
            continue;
        }
        const std::string_view idText = Trim(line.substr(0, colon));
        int id = 0;
        const auto [rest, error] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
        // The number must use up the whole id: "12a" stops at the "a" and is refused, as is a
        // value too large for an int.
        if (idText.empty() || error != std::errc() || rest != idText.data() + idText.size()) {
            engine::Debug::LogWarning(
                fmt::format("localisation {} line {}: id \"{}\" is not a number, line skipped", source, lineNumber, idText));
            continue;
        }
        std::string_view value = line.substr(colon + 1);
        // Without a second ":" find answers npos and substr keeps everything. "7: Time: 30" gives
        // "Time", and "7:" stores an empty text under 7.
        value = Trim(value.substr(0, value.find(':')));
        // emplace leaves an existing entry untouched and reports false, so one lookup both inserts
        // and detects the repeat.
        if (!table.emplace(id, std::string(value)).second) {
            engine::Debug::LogWarning(
                fmt::format("localisation {} line {}: id {} repeated, line skipped", source, lineNumber, id));
        }
        if (end == text.size()) break;
    }
    return table;
}

}  // namespace Corvela
