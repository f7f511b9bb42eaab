/*
 * Recognises inline markup codes in a text and removes them. StripMarkup walks the text and asks
 * MarkupCodeLength at each opening bracket how much to skip; 0 means the bracket is ordinary text.
 */
#include "runtime/ui/Markup.h"

#include <array>
#include <cctype>

namespace ui {

namespace {

// The cast matters: isxdigit is undefined for negative char values, which UTF-8 bytes can be.
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

bool AllHex(std::string_view s) {
    for (char c : s)
        if (!IsHex(c)) return false;
    return !s.empty();
}

}  // namespace

std::size_t MarkupCodeLength(std::string_view text, std::size_t pos) {
    if (pos >= text.size() || text[pos] != '[') return 0;
    const std::size_t close = text.find(']', pos + 1);
    if (close == std::string_view::npos) return 0;
    const std::string_view inner = text.substr(pos + 1, close - pos - 1);
    const std::size_t length = close - pos + 1;
    if (inner == "-") return length;
    static constexpr std::array<std::string_view, 14> kStyles = {
        "b", "/b", "i", "/i", "u", "/u", "s", "/s", "sub", "/sub", "sup", "/sup", "c", "/c"};
    for (auto style : kStyles)
        if (inner == style) return length;
    if (inner == "/url") return length;
    if (inner.size() > 4 && inner.substr(0, 4) == "url=") return length;
    // Length decides what counts as a colour or alpha code: "[ff0000]" answers 8, while "[123]"
    // answers 0 and stays visible.
    if ((inner.size() == 2 || inner.size() == 6 || inner.size() == 8) && AllHex(inner)) return length;
    return 0;
}

std::string StripMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '[') {
            if (const std::size_t skip = MarkupCodeLength(text, i)) {
                i += skip;
                continue;
            }
        }
        // Only the bracket is copied and the scan resumes right after it, so "[[b]" still loses
        // its "[b]" and leaves "[".
        out.push_back(text[i]);
        ++i;
    }
    return out;
}

}  // namespace ui
