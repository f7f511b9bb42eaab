#pragma once
// Font metrics for labels: glyph advances, kerning and line heights of a
// TrueType font at a pixel size, and the wrapping of a text into the rows a
// label of a given width shows. The bundled default is DejaVu Sans.
// Characters the font has no glyph for (CJK text with the default font)
// count as one em wide, the width a full-width character takes.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The font of a TrueType file; null (error logged) when it cannot be read.
    static std::shared_ptr<Font> Load(const std::string& path);
    // DejaVu Sans from the system font folder, loaded once.
    static std::shared_ptr<Font> Default();

    [[nodiscard]] const std::string& path() const { return path_; }
    // Width of a character at `size` pixels per em.
    [[nodiscard]] float Advance(char32_t codepoint, int size) const;
    [[nodiscard]] float Kerning(char32_t left, char32_t right, int size) const;
    // Width of one line of text (no markup handling), with extra spacing between characters.
    [[nodiscard]] float MeasureWidth(std::string_view utf8, int size, float spacingX = 0) const;
    // Ascent, descent (negative) and the distance between baselines, in pixels.
    [[nodiscard]] float Ascent(int size) const;
    [[nodiscard]] float Descent(int size) const;
    [[nodiscard]] float LineHeight(int size) const;
    [[nodiscard]] bool HasGlyph(char32_t codepoint) const;

    // The rows the text shows in a width: breaks at line feeds, then between
    // words where a row is full; a word longer than a row, and text without
    // spaces (CJK), breaks between characters. A width of 0 or less never wraps.
    [[nodiscard]] std::vector<std::string> Wrap(std::string_view utf8, int size, float maxWidth,
                                                float spacingX = 0) const;

    // The font's raw data and the metrics record, for the renderer.
    [[nodiscard]] const std::vector<unsigned char>& data() const { return data_; }
    [[nodiscard]] const void* info() const;

private:
    Font() = default;
    [[nodiscard]] float Scale(int size) const;

    std::string path_;
    std::vector<unsigned char> data_;
    struct Info;
    std::unique_ptr<Info> info_;
};

// UTF-8 to code points; invalid bytes become U+FFFD.
[[nodiscard]] std::u32string DecodeUtf8(std::string_view utf8);
[[nodiscard]] std::string EncodeUtf8(std::u32string_view text);

}  // namespace ui
