/*
 * Loads TrueType files through stb_truetype, measures text with them and wraps it into rows. Load
 * must succeed before any metric is asked for, since the measuring methods read the parsed info
 * without checking it. Metrics are stored in font units and multiplied by Scale for the wanted
 * size. MeasureWidth and Wrap decode UTF-8 first, so they work on code points, and Wrap encodes
 * its rows again.
 */
#include "runtime/ui/Font.h"

#include <fstream>
#include <mutex>

#include <stb/stb_truetype.h>

#include "runtime/engine/Debug.h"

#ifndef PELLORIN_FONT_DIR
#define PELLORIN_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace ui {

// The vertical metrics are unscaled font units, read once by Load.
struct Font::Info {
    stbtt_fontinfo font{};
    int ascent = 0, descent = 0, lineGap = 0;
};

// Defined here, where Info is complete, because the owning pointer must be able to delete it.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        engine::Debug::LogError("[ERROR] Font file \"" + path + "\" cannot be opened.");
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    font->path_ = path;
    // One read of the whole file: CJK fonts run to megabytes.
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    if (size > 0) {
        // stb_truetype keeps a pointer to these bytes instead of copying them, so data_ must stay
        // unchanged as long as the font is used.
        font->data_.resize(static_cast<std::size_t>(size));
        file.read(reinterpret_cast<char*>(font->data_.data()), size);
        // A short read is treated like an empty file and fails the check below.
        if (!file) font->data_.clear();
    }
    font->info_ = std::make_unique<Info>();
    const int offset = stbtt_GetFontOffsetForIndex(font->data_.data(), 0);
    if (font->data_.empty() || offset < 0 || !stbtt_InitFont(&font->info_->font, font->data_.data(), offset)) {
        engine::Debug::LogError("[ERROR] Font file \"" + path + "\" is no TrueType font.");
        return nullptr;
    }
    stbtt_GetFontVMetrics(&font->info_->font, &font->info_->ascent, &font->info_->descent, &font->info_->lineGap);
    return font;
}

// The load runs once, even with several threads calling; if it fails, later calls return null
// without another try.
std::shared_ptr<Font> Font::Default() {
    static std::once_flag once;
    static std::shared_ptr<Font> font;
    std::call_once(once, [] { font = Load(std::string(PELLORIN_FONT_DIR) + "/DejaVuSans.ttf"); });
    return font;
}

const void* Font::info() const { return &info_->font; }

// Size is the em size in pixels, not the distance from ascent to descent.
float Font::Scale(int size) const { return stbtt_ScaleForMappingEmToPixels(&info_->font, static_cast<float>(size)); }

bool Font::HasGlyph(char32_t codepoint) const {
    return stbtt_FindGlyphIndex(&info_->font, static_cast<int>(codepoint)) != 0;
}

float Font::Advance(char32_t codepoint, int size) const {
    if (codepoint == U'\n' || codepoint == U'\r') return 0;
    const int glyph = stbtt_FindGlyphIndex(&info_->font, static_cast<int>(codepoint));
    // A character the font lacks takes a full em, so its width equals size.
    if (glyph == 0) return static_cast<float>(size);
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info_->font, glyph, &advance, &bearing);
    return advance * Scale(size);
}

float Font::Kerning(char32_t left, char32_t right, int size) const {
    return stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(left), static_cast<int>(right)) * Scale(size);
}

float Font::MeasureWidth(std::string_view utf8, int size, float spacingX) const {
    const std::u32string text = DecodeUtf8(utf8);
    float width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        width += Advance(text[i], size);
        // Kerning and spacing go between characters only: three characters with spacingX 2 gain 4,
        // not 6.
        if (i + 1 < text.size()) width += Kerning(text[i], text[i + 1], size) + spacingX;
    }
    return width;
}

float Font::Ascent(int size) const { return info_->ascent * Scale(size); }
float Font::Descent(int size) const { return info_->descent * Scale(size); }
float Font::LineHeight(int size) const {
    // Descent is normally negative (below the baseline), so subtracting it adds its depth.
    return (info_->ascent - info_->descent + info_->lineGap) * Scale(size);
}

namespace {

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Scripts written without spaces between words may break between any two characters.
bool BreaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x3000 && c <= 0x303F);
}

}  // namespace

// Greedy: characters join the row until it is too wide, then it is cut at the last allowed break.
// With room for four equal characters, "ab cd" overflows at d, is cut after the space and gives
// "ab" and "cd". Empty text gives no rows, and a maxWidth of zero or less breaks only at newlines.
std::vector<std::string> Font::Wrap(std::string_view utf8, int size, float maxWidth, float spacingX) const {
    std::vector<std::string> rows;
    const std::u32string text = DecodeUtf8(utf8);
    if (text.empty()) return rows;

    std::u32string row;
    // The row may be cut after this index (after a space, or next to a
    // character of a script without spaces); npos when it may not.
    std::size_t breakAfter = std::u32string::npos;

    // Sums the same way as MeasureWidth, but on decoded text.
    auto widthOf = [&](const std::u32string& r) {
        float w = 0;
        for (std::size_t k = 0; k < r.size(); ++k) {
            w += Advance(r[k], size);
            if (k + 1 < r.size()) w += Kerning(r[k], r[k + 1], size) + spacingX;
        }
        return w;
    };
    auto pushRow = [&](std::u32string r) {
        while (!r.empty() && IsSpace(r.back())) r.pop_back();
        rows.push_back(EncodeUtf8(r));
    };
    // Searches a carried-over row again, because the old index referred to the row before the cut.
    auto findBreak = [&] {
        breakAfter = std::u32string::npos;
        for (std::size_t k = 0; k + 1 < row.size(); ++k)
            if (IsSpace(row[k]) || BreaksAnywhere(row[k]) || BreaksAnywhere(row[k + 1])) breakAfter = k;
    };

    for (const char32_t c : text) {
        if (c == U'\r') continue;
        if (c == U'\n') {
            pushRow(row);
            row.clear();
            breakAfter = std::u32string::npos;
            continue;
        }
        // Applies after an explicit newline too; only the very first row keeps its leading spaces.
        if (row.empty() && IsSpace(c) && !rows.empty()) continue;  // a wrapped row does not start with a space
        // Checked before c is added, so the index names the last character that stays if the cut
        // falls here.
        if (!row.empty() && (IsSpace(row.back()) || BreaksAnywhere(row.back()) || BreaksAnywhere(c)))
            breakAfter = row.size() - 1;
        row.push_back(c);
        // Spaces may overhang, as pushRow trims them, and a lone character is accepted however
        // wide, so each row makes progress. The small tolerance absorbs rounding in the sum.
        if (maxWidth <= 0 || IsSpace(c) || row.size() == 1 || widthOf(row) <= maxWidth + 0.01f) continue;
        // Full: cut at the last break, or before this character when there is none.
        if (breakAfter != std::u32string::npos) {
            // Never empty: it holds at least c, which is not a space here.
            std::u32string rest = row.substr(breakAfter + 1);
            row.resize(breakAfter + 1);
            pushRow(row);
            while (!rest.empty() && IsSpace(rest.front())) rest.erase(rest.begin());
            row = std::move(rest);
        } else {
            row.pop_back();
            pushRow(row);
            row.assign(1, c);
        }
        findBreak();
    }
    // Pushed even when empty, so text ending in a newline yields a last empty row.
    pushRow(row);
    return rows;
}

// The lead byte gives the number of continuation bytes, each adding six bits: E2 82 AC starts as
// 2, becomes 0x82, then 0x20AC. Malformed input yields U+FFFD instead of failing.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        if (b < 0x80) { cp = b; }
        else if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; extra = 1; }
        else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; extra = 2; }
        else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; extra = 3; }
        else { out.push_back(0xFFFD); ++i; continue; }
        if (i + extra >= s.size()) {
            out.push_back(0xFFFD);  // cut off at the end
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (c & 0x3F);
        }
        // Skips the lead byte only, so the byte that broke the sequence is decoded afresh and a
        // valid character there survives.
        if (!ok) { out.push_back(0xFFFD); ++i; continue; }
        out.push_back(cp);
        i += 1 + extra;
    }
    return out;
}

// Picks the shortest form by range: 0x20AC is below 0x10000 and becomes the three bytes E2 82 AC.
std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace ui
