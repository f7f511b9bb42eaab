/*
 * Turns rich-text log messages into terminal output in one left-to-right pass. TerminalText copies
 * plain characters and asks ReadTag at each '<'; ReadTag accepts a tag only if it is complete and
 * known, and gets its colour from ColourSgr. Open tags sit on a stack, because a terminal reset
 * ends all styles at once and the outer ones must be switched on again. FormatLogLine puts the
 * level label in front of that result.
 */
#include "runtime/engine/LogText.h"

#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fmt/format.h>

namespace engine {
namespace {

struct NamedColour {
    const char* name;
    const char* sgr;
};

// The colour names rich text knows, as the nearest terminal colours.
constexpr std::array<NamedColour, 16> kColours{{
    {"black", "30"},  {"red", "31"},     {"green", "32"},  {"yellow", "33"},  {"blue", "34"},  {"magenta", "35"},
    {"purple", "35"}, {"cyan", "36"},    {"aqua", "36"},   {"white", "37"},   {"grey", "90"},  {"gray", "90"},
    {"orange", "33"}, {"brown", "33"},   {"lime", "92"},   {"silver", "37"},
}};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The escape parameters of a colour value ("green", "#00ff00", "#00ff00ff"), or empty when unknown.
std::string ColourSgr(std::string_view value) {
    // Strips one pair of matching quotes; the size check keeps a lone quote from counting as both
    // ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (!value.empty() && value.front() == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return {};
        int rgb[3];
        for (int i = 0; i < 3; ++i) {
            const int high = HexDigit(hex[2 * i]), low = HexDigit(hex[2 * i + 1]);
            if (high < 0 || low < 0) return {};
            rgb[i] = high * 16 + low;
        }
        // The alpha digits must be valid but are then dropped: "#00ff0080" gives "38;2;0;255;0".
        if (hex.size() == 8 && (HexDigit(hex[6]) < 0 || HexDigit(hex[7]) < 0)) return {};
        return fmt::format("38;2;{};{};{}", rgb[0], rgb[1], rgb[2]);
    }
    std::string lower(value);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& colour : kColours)
        if (lower == colour.name) return colour.sgr;
    return {};
}

struct Tag {
    bool closing = false;
    std::string name;  // "color", "b", "i", "size"
    std::string sgr;   // what an opening tag switches on ("" for size)
};

// Reads the tag at text[pos] ('<'); false when none of the known tags starts there.
bool ReadTag(std::string_view text, std::size_t pos, Tag& tag, std::size_t& length) {
    const std::size_t end = text.find('>', pos);
    if (end == std::string_view::npos) return false;
    std::string_view body = text.substr(pos + 1, end - pos - 1);
    tag = Tag{};
    if (!body.empty() && body.front() == '/') {
        tag.closing = true;
        body.remove_prefix(1);
    }
    const std::size_t equals = body.find('=');
    std::string name(body.substr(0, equals));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string_view value = equals == std::string_view::npos ? std::string_view{} : body.substr(equals + 1);
    if (tag.closing) {
        if (equals != std::string_view::npos) return false;
        if (name != "color" && name != "b" && name != "i" && name != "size") return false;
    } else if (name == "color") {
        // An unknown colour makes the whole tag plain text, so it stays visible in the output.
        tag.sgr = ColourSgr(value);
        if (tag.sgr.empty()) return false;
    } else if (name == "b" || name == "i") {
        if (equals != std::string_view::npos) return false;
        tag.sgr = name == "b" ? "1" : "3";
    } else if (name == "size") {
        // A size needs a value but leaves sgr empty, since it switches nothing on.
        if (value.empty()) return false;
    } else {
        return false;
    }
    tag.name = std::move(name);
    // Counts both angle brackets: a bold tag at position 0 has its end at 2 and length 3, so the
    // caller resumes just after it.
    length = end - pos + 1;
    return true;
}

}  // namespace

std::string TerminalText(std::string_view message, bool colours) {
    std::string out;
    out.reserve(message.size() + 16);
    // The styles open at this point, innermost last; a closing tag ends the
    // innermost of its name and the rest are switched on again.
    std::vector<Tag> open;
    // Clears all styles, then emits the open ones outermost first, so that an inner colour
    // overrides an outer one. With bold and then italic open, closing bold resets both and
    // switches italic on again.
    auto reapply = [&] {
        out += "\033[0m";
        for (const Tag& t : open)
            if (!t.sgr.empty()) out += "\033[" + t.sgr + "m";
    };
    for (std::size_t i = 0; i < message.size();) {
        Tag tag;
        std::size_t length = 0;
        // A '<' that starts no tag is copied alone and the scan goes on at the next character, so
        // a real tag further right is still found.
        if (message[i] != '<' || !ReadTag(message, i, tag, length)) {
            out += message[i++];
            continue;
        }
        i += length;
        if (!colours) continue;
        if (!tag.closing) {
            if (!tag.sgr.empty()) out += "\033[" + tag.sgr + "m";
            open.push_back(std::move(tag));
            continue;
        }
        // A closing tag with no open partner matches nothing here and is dropped from the output.
        for (auto it = open.rbegin(); it != open.rend(); ++it) {
            if (it->name != tag.name) continue;
            const bool styled = !it->sgr.empty();
            // The base() of a reverse iterator points one element past it, so next(it).base() is
            // the matched tag itself. Erasing invalidates the iterator, hence the break below.
            open.erase(std::next(it).base());
            if (styled) reapply();
            break;
        }
    }
    // A message never leaves the terminal coloured for the next line.
    if (colours) {
        bool styled = false;
        for (const Tag& t : open) styled = styled || !t.sgr.empty();
        if (styled) out += "\033[0m";
    }
    return out;
}

std::string FormatLogLine(LogType type, std::string_view message, bool colours) {
    const char* label = "";
    const char* ownTag = nullptr;
    switch (type) {
        case LogType::Log: break;
        case LogType::Warning:
            label = "warning: ";
            ownTag = "[WARNING]";
            break;
        case LogType::Error:
            label = "error: ";
            ownTag = "[ERROR]";
            break;
        case LogType::Exception:
            label = "exception: ";
            ownTag = "[ERROR]";
            break;
    }
    // Tests the raw message, so a marker that follows an opening tag does not count and the label
    // stays.
    if (ownTag && message.starts_with(ownTag)) label = "";
    return label + TerminalText(message, colours);
}

bool StderrTakesColours() {
    // NO_COLOR set to an empty string counts as not set.
    if (const char* noColour = std::getenv("NO_COLOR"); noColour && *noColour) return false;
    if (const char* term = std::getenv("TERM"); term && std::strcmp(term, "dumb") == 0) return false;
    return isatty(fileno(stderr)) == 1;
}

}  // namespace engine
