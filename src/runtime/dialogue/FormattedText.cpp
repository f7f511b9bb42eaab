/*
 * Turns marked-up text into plain text and a list of emphasis spans in one pass from left to
 * right. Ordinary characters are copied, understood tags are dropped, and other tags are copied as
 * written. An opening tag adds its span at once and is remembered in a list of open tags; the
 * closing tag, or the end of the text, fills in the length. Offsets come from the output built so
 * far, so removed tags do not count in them.
 */
#include "runtime/dialogue/FormattedText.h"

#include <charconv>
#include <optional>

#include "runtime/dialogue/WebColor.h"

namespace dialogue {

namespace {

// The whole text must be a number: "3" and "-2" read, while "3x", " 3" and an empty value give
// nullopt, which leaves the tag in the text.
std::optional<int> ReadInt(std::string_view text) {
    int value = 0;
    auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (problem != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// An open emphasis waiting for its closing tag: which tag closes it and where it is in the list.
struct Open {
    std::string closing;
    // An index rather than a pointer, because the emphases vector may reallocate while this one is
    // still open.
    std::size_t index;
};

}  // namespace

FormattedText FormattedText::Parse(std::string_view raw, const std::vector<EmphasisSetting>& settings) {
    FormattedText result;
    result.text.reserve(raw.size());
    std::vector<Open> open;
    // Fixes the length from the output size at this moment. For "Hi [em1]you[/em1]!" the span
    // starts at 3 and the output holds 6 bytes at the closing tag, so the length is 3.
    auto close = [&](std::size_t which) {
        Emphasis& emphasis = result.emphases[open[which].index];
        emphasis.length = static_cast<int>(result.text.size()) - emphasis.startIndex;
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(which));
    };

    std::size_t i = 0;
    while (i < raw.size()) {
        if (raw[i] != '[') {
            result.text.push_back(raw[i++]);
            continue;
        }
        const std::size_t end = raw.find(']', i);
        // With no ']' left, nothing further can be a tag, so the rest is copied unchanged.
        if (end == std::string_view::npos) {
            result.text.append(raw.substr(i));
            break;
        }
        const std::string_view tag = raw.substr(i + 1, end - i - 1);
        const std::size_t equals = tag.find('=');
        const std::string_view name = tag.substr(0, equals);
        const std::string_view value = equals == std::string_view::npos ? std::string_view{} : tag.substr(equals + 1);
        bool handled = false;

        if (equals == std::string_view::npos && name.size() == 3 && name.substr(0, 2) == "em" && name[2] >= '1' &&
            name[2] <= '4') {
            Emphasis emphasis;
            emphasis.startIndex = static_cast<int>(result.text.size());
            const std::size_t number = static_cast<std::size_t>(name[2] - '1');
            // A number without a setting still opens a span and its tag is still removed; the span
            // keeps the default white and no styles.
            if (number < settings.size()) {
                emphasis.color = settings[number].color;
                emphasis.bold = settings[number].bold;
                emphasis.italic = settings[number].italic;
                emphasis.underline = settings[number].underline;
            }
            open.push_back({"/" + std::string(name), result.emphases.size()});
            result.emphases.push_back(emphasis);
            handled = true;
        } else if (name == "color" && equals != std::string_view::npos) {
            if (auto color = ParseWebColor(value)) {
                Emphasis emphasis;
                emphasis.startIndex = static_cast<int>(result.text.size());
                emphasis.color = *color;
                open.push_back({"/color", result.emphases.size()});
                result.emphases.push_back(emphasis);
                handled = true;
            }
        } else if (equals == std::string_view::npos && !name.empty() && name[0] == '/') {
            // Searches from the innermost open tag outwards, so nested tags of one kind pair up
            // correctly. An outer tag may also close before an inner one, which gives overlapping
            // spans.
            for (std::size_t k = open.size(); k-- > 0;) {
                if (open[k].closing == name) {
                    close(k);
                    handled = true;
                    break;
                }
            }
        } else if (name == "position" || name == "pic" || name == "picActor") {
            // A repeated tag overwrites the earlier number.
            if (auto number = ReadInt(value)) {
                (name == "position" ? result.position : name == "pic" ? result.pic : result.picActor) = *number;
                handled = true;
            }
        }

        if (!handled) result.text.append(raw.substr(i, end - i + 1));
        i = end + 1;
    }
    while (!open.empty()) close(open.size() - 1);
    return result;
}

}  // namespace dialogue
