/*
 * Cuts a sequence text at the semicolons outside quotes and reads each piece with a small cursor
 * that moves forward over it. A piece is read in a fixed order: word, optional parameter list,
 * then clauses until its end. A piece that fails adds one error and no item, and the pieces after
 * it are still read. Values are copied into strings, so the result does not depend on the caller's
 * text staying alive.
 */
#include "runtime/dialogue/SequenceParser.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include <fmt/format.h>

namespace dialogue {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// The cast is needed because isalnum is undefined for negative values, which plain char can hold
// for bytes above 127.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}
    void SkipSpace() {
        while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
    }
    [[nodiscard]] bool AtEnd() const { return pos_ >= text_.size(); }
    [[nodiscard]] char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
    // White space is skipped even when the token does not match, so "Sound (click)" reads like
    // "Sound(click)". pos_ never passes the end of the text, so substr cannot throw here.
    bool Take(std::string_view token) {
        SkipSpace();
        if (text_.substr(pos_, token.size()) != token) return false;
        pos_ += token.size();
        return true;
    }
    // Gives an empty view, without consuming the character, when the next one is not a word
    // character; ParseSequence turns that into an error.
    std::string_view Word() {
        SkipSpace();
        const std::size_t start = pos_;
        while (pos_ < text_.size() && IsWordChar(text_[pos_])) ++pos_;
        return text_.substr(start, pos_ - start);
    }
    // Reads parameters after "(" up to the closing ")"; false when it is missing.
    bool Parameters(std::vector<std::string>& out) {
        SkipSpace();
        // "()" must be caught before the loop, which stores at least one value: "()" gives no
        // parameters, while "(,)" gives two empty ones.
        if (Peek() == ')') {
            ++pos_;
            return true;
        }
        while (true) {
            SkipSpace();
            std::string value;
            if (Peek() == '"') {
                // The next quote closes the value, as there is no escape for a quote inside it.
                // Unlike plain values, quoted ones keep their outer spaces.
                const std::size_t close = text_.find('"', pos_ + 1);
                if (close == std::string_view::npos) return false;
                value = std::string(text_.substr(pos_ + 1, close - pos_ - 1));
                pos_ = close + 1;
                SkipSpace();
            } else {
                const std::size_t start = pos_;
                while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != ')') ++pos_;
                value = std::string(Trim(text_.substr(start, pos_ - start)));
            }
            out.push_back(std::move(value));
            if (Peek() == ',') {
                ++pos_;
                continue;
            }
            if (Peek() == ')') {
                ++pos_;
                return true;
            }
            // Reached when the text ends before ")", or when something other than "," or ")"
            // follows a closing quote, as in ("a" b).
            return false;
        }
    }
    // A clause's value: the text up to the next white space.
    std::string_view Token() {
        // Stops at white space alone, so "1.5" stays whole where Word would stop at the dot.
        SkipSpace();
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !IsSpace(text_[pos_])) ++pos_;
        return text_.substr(start, pos_ - start);
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

std::optional<float> ReadSeconds(std::string_view text) {
    float value = 0;
    auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects trailing characters: "1.5" reads, "1.5s" does not. Empty text is a
    // from_chars error, so "after" without a value is refused as well.
    if (problem != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// Splits at ";" outside double quotes.
std::vector<std::string_view> SplitItems(std::string_view sequence) {
    std::vector<std::string_view> items;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        // With Say("a;b"); Wait(1) the first semicolon falls inside quotes, so the pieces are
        // Say("a;b") and Wait(1). A quote left open joins the rest of the text into one piece.
        if (sequence[i] == '"') quoted = !quoted;
        if (sequence[i] == ';' && !quoted) {
            items.push_back(sequence.substr(start, i - start));
            start = i + 1;
        }
    }
    // The last piece has no semicolon after it. For "Wait(1);" it is empty, and ParseSequence
    // skips it.
    items.push_back(sequence.substr(start));
    return items;
}

}  // namespace

ParsedSequence ParseSequence(std::string_view sequence) {
    ParsedSequence parsed;
    for (std::string_view raw : SplitItems(sequence)) {
        const std::string_view text = Trim(raw);
        if (text.empty()) continue;
        auto fail = [&](std::string_view why) {
            parsed.errors.push_back(fmt::format("\"{}\": {}", text, why));
        };
        Reader reader(text);
        SequenceItem item;
        item.word = std::string(reader.Word());
        if (item.word.empty()) {
            fail("an item starts with a word");
            continue;
        }
        // Parameters runs only once "(" has been taken, so a bare word is a valid item without
        // parameters.
        if (reader.Take("(") && !reader.Parameters(item.parameters)) {
            fail("the parameter list is not closed with \")\"");
            continue;
        }
        // A break leaves just the clause loop; this flag then keeps the half-read item out of the
        // result.
        bool failed = false;
        bool started = false;
        bool sends = false;
        reader.SkipSpace();
        while (!reader.AtEnd()) {
            const std::string_view keyword = reader.Word();
            const std::string_view value = reader.Token();
            // all_of is true for an empty range, so a missing name has to be tested separately.
            const bool isName = !value.empty() && std::all_of(value.begin(), value.end(), IsWordChar);
            if (keyword == "after" || keyword == "when") {
                if (started) {
                    fail("an item has one \"after\" or \"when\"");
                    failed = true;
                    break;
                }
                started = true;
                if (keyword == "after") {
                    auto seconds = ReadSeconds(value);
                    if (!seconds) {
                        fail(fmt::format("\"after\" needs seconds, not \"{}\"", value));
                        failed = true;
                        break;
                    }
                    item.delay = *seconds;
                } else if (isName) {
                    item.waitForMessage = std::string(value);
                } else {
                    fail(fmt::format("\"when\" needs a message name, not \"{}\"", value));
                    failed = true;
                    break;
                }
            } else if (keyword == "then" && !sends) {
                // A second "then" does not enter this branch and is reported below as unexpected
                // text.
                sends = true;
                if (!isName) {
                    fail(fmt::format("\"then\" needs a message name, not \"{}\"", value));
                    failed = true;
                    break;
                }
                item.messageWhenDone = std::string(value);
            } else {
                fail("unexpected text after the item (clauses are \"after\", \"when\" and \"then\")");
                failed = true;
                break;
            }
            reader.SkipSpace();
        }
        if (failed) continue;
        parsed.items.push_back(std::move(item));
    }
    return parsed;
}

}  // namespace dialogue
