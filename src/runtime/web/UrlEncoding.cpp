/*
 * Converts between plain text and its escaped form byte by byte, so a multi-byte UTF-8 character
 * becomes several "%XX" groups. EncodeForm builds on EscapeURL, which is why "&" and "=" inside a
 * name or value can't be mistaken for its separators.
 */
#include "runtime/web/UrlEncoding.h"

namespace web {

namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Answers -1 for a non-digit, which UnescapeURL uses to tell a real escape from a plain "%".
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string EscapeURL(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // Unsigned, so that bytes from 0x80 up give a table index of 0 to 15 below: 0xE9 becomes
        // "%E9".
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string UnescapeURL(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            // A literal plus survives the round trip because EscapeURL writes it as "%2B".
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter "A"; the two digits are then skipped.
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string EncodeForm(const Form& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        // Each field adds at least "=", so even a first field with empty name and value gets a
        // separator after it.
        if (!out.empty()) out += '&';
        out += EscapeURL(name);
        out += '=';
        out += EscapeURL(value);
    }
    return out;
}

}  // namespace web
