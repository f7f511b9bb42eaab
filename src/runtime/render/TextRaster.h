#pragma once
// Prints rows of text into a picture with stb_truetype: white pixels whose
// alpha is the glyph coverage, so a drawable's colour tints them. The rows
// come already wrapped (a label lays them out); this only places them.
#include <string>
#include <vector>

#include "runtime/assets/Texture2D.h"

namespace ui {
class Font;
}

namespace render {

enum class TextAlign { Left, Center, Right };
enum class TextVertical { Top, Middle, Bottom };

struct TextBlock {
    std::vector<std::string> rows;  // UTF-8, one entry per printed row
    float pixelSize = 20;           // pixels per em
    float spacingX = 0;             // extra pixels between characters
    float spacingY = 0;             // extra pixels between rows
    TextAlign align = TextAlign::Left;
    TextVertical vertical = TextVertical::Top;
    // The colour of each character of each row (markup colour codes); rows
    // or characters without an entry print white.
    std::vector<std::vector<engine::Color32>> colours;
    // Rows to spread over the whole width at their spaces (justified text:
    // every row of a paragraph but its last).
    std::vector<bool> justified;
};

// Replaces `picture` with a width by height picture holding the block.
// Characters without a glyph in the font (CJK text with the bundled DejaVu)
// are printed an em wide, the width the label's wrapping gave them, from
// the fallback font when the system has one, else as an outlined box.
void RasterizeText(const ui::Font& font, const TextBlock& block, int width, int height, engine::Texture2D& picture);

enum class TextEffect { Shadow, Outline };

// Replaces `effect` with the coverage of a printed text's effect, the same
// size as `text`: the text's alpha moved `distance` pixels down and right (a
// shadow) or spread `distance` pixels around every glyph (an outline), in
// white, to be tinted by the effect colour and drawn behind the text.
void RasterizeTextEffect(const engine::Texture2D& text, TextEffect kind, int distance, engine::Texture2D& effect);

// A system font with the CJK characters (WenQuanYi Micro Hei or Zen Hei,
// from the Debian font packages), loaded once; null when none is installed.
[[nodiscard]] const ui::Font* FallbackFont();

}  // namespace render
