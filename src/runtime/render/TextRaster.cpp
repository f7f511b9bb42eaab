/*
 * Prints rows of text into a texture and derives shadow or outline masks from such a print.
 * RasterizeText places the rows from the font's metrics, gathers glyph coverage and colour in a
 * top-down buffer, then flips it into the bottom-up texture. Characters the font lacks come from
 * the fallback font, or become a hollow box. RasterizeTextEffect works on the alpha of a finished
 * print alone, so it has to run after it.
 */
#include "runtime/render/TextRaster.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>

#include <stb/stb_truetype.h>

#include "runtime/ui/Font.h"

namespace render {
namespace {

// Blanks without a glyph stay empty instead of getting a box; the list includes the ideographic
// and the no-break space.
bool IsBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000' || c == U'\u00A0'; }

// Coverage rows top to bottom, so glyph bitmaps copy straight in.
// Where glyphs overlap, the stronger coverage keeps its character's colour.
struct Coverage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> alpha;
    std::vector<engine::Color32> colour;

    // Pixels outside are dropped, which is what clips glyphs hanging over the edge. On equal
    // coverage the first character keeps the pixel: 200 in red beats a later 120 or 200 in blue.
    void Max(int x, int y, std::uint8_t a, engine::Color32 c) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        const std::size_t at = static_cast<std::size_t>(y) * width + x;
        if (a <= alpha[at]) return;
        alpha[at] = a;
        colour[at] = c;
    }
    void Box(int x0, int y0, int x1, int y1, int line, engine::Color32 c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (x < x0 + line || x >= x1 - line || y < y0 + line || y >= y1 - line) Max(x, y, 255, c);
    }
};

constexpr engine::Color32 kWhite{255, 255, 255, 255};

// One character as printed: the font that has it, its glyph there (0: none) and that font's scale.
struct Glyph {
    const stbtt_fontinfo* info = nullptr;
    int glyph = 0;
    float scale = 0;
    // Set when the glyph comes from the fallback font, whose own advance and kerning are not used.
    bool fallback = false;
};

}  // namespace

// The search runs once, even with several threads calling, and a null result is kept as well: a
// font installed later is not noticed by the running process. The static pointer owns the font, so
// callers must not delete it.
const ui::Font* FallbackFont() {
    static std::once_flag once;
    static std::shared_ptr<ui::Font> font;
    std::call_once(once, [] {
        for (const char* path : {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                                 "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"}) {
            std::error_code ignored;
            // A file that exists but fails to load leaves `font` null, and the loop tries the next
            // path.
            if (std::filesystem::exists(path, ignored) && (font = ui::Font::Load(path))) break;
        }
    });
    return font.get();
}

void RasterizeText(const ui::Font& font, const TextBlock& block, int width, int height, engine::Texture2D& picture) {
    // Negative sizes become 0 here, before the casts to size_t would turn them into huge ones.
    width = std::clamp(width, 0, engine::Texture2D::kMaxSide);
    height = std::clamp(height, 0, engine::Texture2D::kMaxSide);
    const auto area = static_cast<std::size_t>(width) * height;
    Coverage cover{width, height, std::vector<std::uint8_t>(area, 0), std::vector<engine::Color32>(area, kWhite)};
    const auto* info = static_cast<const stbtt_fontinfo*>(font.info());
    // When this fails the picture is still resized below, and comes out fully transparent.
    if (info && width > 0 && height > 0 && block.pixelSize > 0) {
        const float scale = stbtt_ScaleForMappingEmToPixels(info, block.pixelSize);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(info, &ascent, &descent, &gap);
        // Descent is negative in stb_truetype, so subtracting it adds: 1900, -500 and gap 0 at
        // scale 0.01 make 24 pixels.
        const float lineHeight = (ascent - descent + gap) * scale;
        const auto rowCount = static_cast<float>(block.rows.size());
        // Spacing lies only between rows: three rows of 24 with spacing 2 take 72 + 4 = 76. The
        // max keeps an empty block from counting minus one gap.
        const float blockHeight = rowCount * lineHeight + std::max(0.0f, rowCount - 1) * block.spacingY;
        float top = 0;
        // A block taller than the picture gets a negative top here, so it is clipped evenly at
        // both ends.
        if (block.vertical == TextVertical::Middle) top = (static_cast<float>(height) - blockHeight) / 2;
        if (block.vertical == TextVertical::Bottom) top = static_cast<float>(height) - blockHeight;

        const ui::Font* fallback = FallbackFont();
        const auto* fallbackInfo = fallback ? static_cast<const stbtt_fontinfo*>(fallback->info()) : nullptr;
        // The fallback needs its own scale, as its units per em may differ from the label font's.
        const float fallbackScale = fallbackInfo ? stbtt_ScaleForMappingEmToPixels(fallbackInfo, block.pixelSize) : 0;
        std::vector<unsigned char> glyphBits;
        for (std::size_t r = 0; r < block.rows.size(); ++r) {
            const std::u32string text = ui::DecodeUtf8(block.rows[r]);
            std::vector<Glyph> glyphs(text.size());
            for (std::size_t i = 0; i < text.size(); ++i) {
                const int cp = static_cast<int>(text[i]);
                glyphs[i] = {info, stbtt_FindGlyphIndex(info, cp), scale, false};
                // Replaced only when the fallback really has the character; otherwise the index
                // stays 0 and a box is drawn.
                if (glyphs[i].glyph == 0 && fallbackInfo)
                    if (const int g = stbtt_FindGlyphIndex(fallbackInfo, cp))
                        glyphs[i] = {fallbackInfo, g, fallbackScale, true};
            }
            auto advance = [&](std::size_t i) {
                // Characters the label's font lacks are an em wide, as its wrapping measured them.
                if (glyphs[i].glyph == 0 || glyphs[i].fallback) return block.pixelSize;
                int adv = 0, bearing = 0;
                stbtt_GetGlyphHMetrics(info, glyphs[i].glyph, &adv, &bearing);
                return adv * scale;
            };
            // The space after character i. The last one gets none, and a pair with a fallback or
            // missing glyph gets spacing alone, since kerning is only known within the label's
            // font.
            auto kern = [&](std::size_t i) {
                if (i + 1 >= text.size()) return 0.0f;
                if (glyphs[i].fallback || glyphs[i + 1].fallback || !glyphs[i].glyph || !glyphs[i + 1].glyph)
                    return block.spacingX;
                return stbtt_GetGlyphKernAdvance(info, glyphs[i].glyph, glyphs[i + 1].glyph) * scale + block.spacingX;
            };
            float rowWidth = 0;
            for (std::size_t i = 0; i < text.size(); ++i) rowWidth += advance(i) + kern(i);
            float x = 0;
            if (block.align == TextAlign::Center) x = (static_cast<float>(width) - rowWidth) / 2;
            if (block.align == TextAlign::Right) x = static_cast<float>(width) - rowWidth;
            float perSpace = 0;
            // Shares the missing width among the U+0020 spaces: 200 wide, a row of 170 and 3
            // spaces add 10 to each. This fills the row from x = 0, the start that Left gives.
            // Rows without spaces or already too wide stay as they are.
            if (r < block.justified.size() && block.justified[r] && rowWidth < static_cast<float>(width)) {
                const auto spaces = std::count(text.begin(), text.end(), U' ');
                if (spaces > 0) perSpace = (static_cast<float>(width) - rowWidth) / static_cast<float>(spaces);
            }
            // Rounded to a whole pixel, so the integer cast for the glyph rows below loses
            // nothing.
            const float baseline =
                std::round(top + static_cast<float>(r) * (lineHeight + block.spacingY) + ascent * scale);

            const std::vector<engine::Color32>* rowColours = r < block.colours.size() ? &block.colours[r] : nullptr;
            for (std::size_t i = 0; i < text.size(); ++i) {
                const float step = advance(i);
                const Glyph& g = glyphs[i];
                const engine::Color32 ink = rowColours && i < rowColours->size() ? (*rowColours)[i] : kWhite;
                if (g.glyph == 0 && !IsBlank(text[i])) {
                    // The box line grows with the text, at 40 pixels it is 2, but never falls
                    // below 1.
                    const int line = std::max(1, static_cast<int>(block.pixelSize / 16));
                    cover.Box(static_cast<int>(x + step * 0.1f), static_cast<int>(baseline - ascent * scale * 0.8f),
                              static_cast<int>(x + step * 0.9f), static_cast<int>(baseline), line, ink);
                } else if (g.glyph != 0) {
                    // floor, not a cast, because a centred or right-aligned row can start left of
                    // the picture: x = -0.3 gives -1 and a shift of 0.7, always within one pixel.
                    const int left = static_cast<int>(std::floor(x));
                    const float shift = x - static_cast<float>(left);
                    int gx0 = 0, gy0 = 0, gx1 = 0, gy1 = 0;
                    stbtt_GetGlyphBitmapBoxSubpixel(g.info, g.glyph, g.scale, g.scale, shift, 0, &gx0, &gy0, &gx1, &gy1);
                    const int gw = gx1 - gx0;
                    const int gh = gy1 - gy0;
                    // Glyphs without an outline, such as a space, have an empty box and only
                    // advance.
                    if (gw > 0 && gh > 0) {
                        glyphBits.assign(static_cast<std::size_t>(gw) * gh, 0);
                        stbtt_MakeGlyphBitmapSubpixel(g.info, glyphBits.data(), gw, gh, gw, g.scale, g.scale, shift,
                                                      0, g.glyph);
                        const int ox = left + gx0;
                        // gy0 counts downwards from the baseline, so it is negative for the parts
                        // above it.
                        const int oy = static_cast<int>(baseline) + gy0;
                        for (int gy = 0; gy < gh; ++gy)
                            for (int gx = 0; gx < gw; ++gx)
                                if (const auto a = glyphBits[static_cast<std::size_t>(gy) * gw + gx])
                                    cover.Max(ox + gx, oy + gy, a, ink);
                    }
                }
                // Has to add up the same advances and kerning as rowWidth, or centred and
                // right-aligned rows would miss their place.
                x += step + kern(i) + (text[i] == U' ' ? perSpace : 0.0f);
            }
        }
    }

    picture.Resize(width, height);
    std::vector<engine::Color32> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * width + x;
            const engine::Color32 c = cover.colour[at];
            // Turns the rows over, top row 0 going to height - 1, and multiplies coverage by the
            // ink's alpha, so half-transparent markup prints fainter.
            pixels[static_cast<std::size_t>(height - 1 - y) * width + x] = {
                c.r, c.g, c.b, static_cast<std::uint8_t>((cover.alpha[at] * c.a + 127) / 255)};
        }
    picture.SetPixels(pixels);
}

// `text` and `effect` must be two different textures, as `effect` is resized before `text` is
// read. The size stays that of the text, so a shadow or outline reaching past the edge is cut off.
void RasterizeTextEffect(const engine::Texture2D& text, TextEffect kind, int distance, engine::Texture2D& effect) {
    const int w = text.width(), h = text.height();
    effect.Resize(w, h);
    if (w <= 0 || h <= 0) return;
    const int d = std::max(0, distance);
    const std::vector<engine::Color32>& in = text.GetPixels();
    auto alphaAt = [&](int x, int y) -> std::uint8_t {
        // Outside counts as transparent, so the edge a shadow moves away from stays empty.
        if (x < 0 || y < 0 || x >= w || y >= h) return 0;
        return in[static_cast<std::size_t>(y) * w + x].a;
    };
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h, 0);
    if (kind == TextEffect::Shadow) {
        // Rows run bottom first: down on the screen is a smaller y.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out[static_cast<std::size_t>(y) * w + x] = alphaAt(x - d, y + d);
    } else {
        // A square spread is a spread along the rows, then along the columns.
        std::vector<std::uint8_t> rows(out.size(), 0);
        // Two passes read 2 * (2d + 1) pixels per output pixel instead of (2d + 1) squared, 10
        // against 25 at d = 2. The column pass needs this one finished for the whole picture.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t a = 0;
                for (int dx = -d; dx <= d; ++dx) a = std::max(a, alphaAt(x + dx, y));
                rows[static_cast<std::size_t>(y) * w + x] = a;
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t a = 0;
                for (int dy = std::max(0, y - d); dy <= std::min(h - 1, y + d); ++dy)
                    a = std::max(a, rows[static_cast<std::size_t>(dy) * w + x]);
                out[static_cast<std::size_t>(y) * w + x] = a;
            }
    }
    std::vector<engine::Color32> pixels(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) pixels[i] = engine::Color32{255, 255, 255, out[i]};
    effect.SetPixels(pixels);
}

}  // namespace render
