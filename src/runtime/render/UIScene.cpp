/*
 * Walks the active widgets each frame and turns the visible ones into quads for the software
 * renderer. Gather groups widgets by panel, sorts them by depth and gives each a falling rank,
 * then fills the quad according to whether it is a label, an atlas sprite or a plain texture.
 * Labels are printed into textures kept per label instance and printed again only when their key
 * changes. Each pass has a number: Print stamps it on the labels it handles, and Gather ends by
 * erasing entries without the current stamp.
 */
#include "runtime/render/UIScene.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <fmt/format.h>

#include "runtime/engine/Application.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Mathf.h"
#include "runtime/render/SoftwareRenderer.h"
#include "runtime/render/TextRaster.h"
#include "runtime/ui/ScreenRect.h"
#include "runtime/ui/Atlas.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Font.h"
#include "runtime/ui/Label.h"
#include "runtime/ui/Markup.h"
#include "runtime/ui/Panel.h"
#include "runtime/ui/Sprite.h"
#include "runtime/ui/Texture.h"

namespace render {
namespace {

// One widget as drawn this frame; everything is read once while walking.
using engine::Color32;

// Holds the texture by shared pointer, so the picture outlives a cache entry erased while the quad
// is still waiting to be drawn. Only atlas sprites set `part`.
struct WidgetQuad final : Drawable {
    int layer = 0;
    int order = 0;
    float rank = 0;
    engine::Rect rect;
    std::shared_ptr<const engine::Texture2D> texture;
    engine::Rect part;
    PictureMode mode = PictureMode::Stretch;
    Borders border;
    float scale = 1;
    bool smoothed = false;
    engine::Color32 tint{255, 255, 255, 255};

    [[nodiscard]] int sortingLayer() const override { return layer; }
    [[nodiscard]] int sortingOrder() const override { return order; }
    [[nodiscard]] float depth() const override { return rank; }
    [[nodiscard]] engine::Rect screenRect() const override { return rect; }
    [[nodiscard]] const engine::Texture2D* picture() const override { return texture.get(); }
    [[nodiscard]] engine::Rect pictureRect() const override { return part; }
    [[nodiscard]] PictureMode pictureMode() const override { return mode; }
    [[nodiscard]] Borders borders() const override { return border; }
    [[nodiscard]] float pictureScale() const override { return scale; }
    [[nodiscard]] bool smooth() const override { return smoothed; }
    [[nodiscard]] engine::Color32 color() const override { return tint; }
};

std::uint8_t Channel(float v) { return static_cast<std::uint8_t>(std::lround(engine::Mathf::Clamp01(v) * 255.0f)); }

// Justified prints as Left because the spreading is done per row through TextBlock::justified,
// which counts from the left edge.
TextAlign HorizontalOf(const ui::Label& label) {
    switch (label.alignment()) {
        case ui::Label::Alignment::Center: return TextAlign::Center;
        case ui::Label::Alignment::Right: return TextAlign::Right;
        case ui::Label::Alignment::Left:
        case ui::Label::Alignment::Justified: return TextAlign::Left;
        case ui::Label::Alignment::Automatic: break;
    }
    // Automatic follows the pivot: a label pinned at its left grows to the right.
    const float x = label.pivotOffset().x;
    // The limits themselves belong to the centre: exactly 0.25 or 0.75 is still Center.
    return x < 0.25f ? TextAlign::Left : x > 0.75f ? TextAlign::Right : TextAlign::Center;
}

// The pivot's y grows upwards, so a label pinned at its top hangs its rows from the top edge.
TextVertical VerticalOf(const ui::Label& label) {
    const float y = label.pivotOffset().y;
    return y > 0.75f ? TextVertical::Top : y < 0.25f ? TextVertical::Bottom : TextVertical::Middle;
}

// Valid for hex digits only; the caller checks that first. Setting bit 0x20 lowers a letter, so
// 'F' becomes 'f' and gives 15, and HexByte reads "7f" as 7 * 16 + 15 = 127.
int Hex(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }
std::uint8_t HexByte(std::string_view s, std::size_t at) {
    return static_cast<std::uint8_t>(Hex(s[at]) * 16 + Hex(s[at + 1]));
}

// The colour of every character of the label's text without its codes:
// "[rrggbb]" and "[rrggbbaa]" start a colour, "[-]" goes back to the one
// before, "[aa]" sets the alpha of the current one.
void MarkupColours(std::string_view text, std::u32string& plain, std::vector<Color32>& colours) {
    // The white at the bottom is never popped, so stack.back() is valid throughout.
    std::vector<Color32> stack{{255, 255, 255, 255}};
    std::string run;
    // Collects bytes and decodes them together, since one character may take several bytes. It has
    // to run before the stack changes, as the waiting characters belong to the colour in force
    // until then. Adding to both lists here keeps them the same length.
    auto flush = [&] {
        for (char32_t c : ui::DecodeUtf8(run)) {
            plain.push_back(c);
            colours.push_back(stack.back());
        }
        run.clear();
    };
    for (std::size_t i = 0; i < text.size();) {
        // Length 0 means the bracket starts no code, and it is kept as an ordinary character.
        const std::size_t code = text[i] == '[' ? ui::MarkupCodeLength(text, i) : 0;
        if (code == 0) {
            run.push_back(text[i++]);
            continue;
        }
        flush();
        // The length counts both brackets: "[ff0000]" is 8 long and leaves 6 digits.
        const std::string_view inner = text.substr(i + 1, code - 2);
        const bool hex = inner.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
        if (inner == "-") {
            if (stack.size() > 1) stack.pop_back();
        } else if (hex && (inner.size() == 6 || inner.size() == 8)) {
            // Six digits keep the alpha in force: after "[80]", "[ff0000]" gives red at alpha 128.
            stack.push_back({HexByte(inner, 0), HexByte(inner, 2), HexByte(inner, 4),
                             inner.size() == 8 ? HexByte(inner, 6) : stack.back().a});
        } else if (hex && inner.size() == 2) {
            // Changes the top entry in place instead of pushing one, so "[-]" does not undo it
            // alone: in "[ff0000][80]x[-]y" the y is back to opaque white.
            stack.back().a = HexByte(inner, 0);
        }
        // A code of another form is left out of the plain text too, without changing the colour.
        i += code;
    }
    flush();
}

// Colours the printed rows: each of their characters is found in order in
// the plain text (the wrapping only drops spaces and line feeds).
std::vector<std::vector<Color32>> RowColours(const std::vector<std::string>& rows, const std::u32string& plain,
                                             const std::vector<Color32>& colours) {
    std::vector<std::vector<Color32>> out;
    // Carried on from row to row, so that repeated letters match in order. For "ab cd" printed as
    // "ab" and "cd", p is 2 after the first row, steps over the space and finds c at 3.
    std::size_t p = 0;
    for (const auto& row : rows) {
        auto& line = out.emplace_back();
        for (char32_t c : ui::DecodeUtf8(row)) {
            while (p < plain.size() && plain[p] != c) ++p;
            // A character missing from the plain text runs p to the end, and it and all that
            // follow print white.
            line.push_back(p < plain.size() ? colours[p] : Color32{255, 255, 255, 255});
            if (p < plain.size()) ++p;
        }
    }
    return out;
}

// Which rows of a justified label spread over its width: all but the last
// row of each paragraph (a row after which the plain text goes on to a line
// feed or ends stays as it is).
std::vector<bool> JustifiedRows(const std::vector<std::string>& rows, const std::u32string& plain) {
    // Walks the plain text in step with the rows as RowColours does. For "aa bb" and "cc" on two
    // lines, wrapped to three rows, the answers are true, false, false: only "aa" is followed by
    // more text of its paragraph.
    std::vector<bool> out;
    std::size_t p = 0;
    for (const auto& row : rows) {
        for (char32_t c : ui::DecodeUtf8(row)) {
            while (p < plain.size() && plain[p] != c) ++p;
            if (p < plain.size()) ++p;
        }
        // Looks ahead with a copy, as p itself must stay just behind the row for the next one to
        // match.
        std::size_t next = p;
        while (next < plain.size() && (plain[next] == U' ' || plain[next] == U'\t' || plain[next] == U'\r')) ++next;
        out.push_back(next < plain.size() && plain[next] != U'\n');
    }
    return out;
}

std::vector<std::string> SplitRows(const std::string& text) {
    std::vector<std::string> rows;
    std::size_t start = 0;
    // The <= yields the empty row after a closing line feed: "a" and a line feed give two rows,
    // and an empty text gives one.
    while (start <= text.size()) {
        // With no line feed left, find returns npos and min turns it into the end of the text.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        rows.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return rows;
}

}  // namespace

// Returns the label's picture, reusing the kept one while its key is unchanged. Null means nothing
// to print: no font, an empty size or no rows after wrapping.
std::shared_ptr<const engine::Texture2D> UISceneSource::Print(const ui::Label& label, int width, int height,
                                                              float pixelsPerUnit) {
    auto font = label.font();
    if (!font || width <= 0 || height <= 0) return nullptr;
    std::string rows;
    int size = label.fontSize();
    // The size is passed in and read again below, so the key and the print use whatever size the
    // wrapping settles on.
    label.Wrap(label.text(), rows, size);
    if (rows.empty()) return nullptr;
    const TextAlign align = HorizontalOf(label);
    const TextVertical vertical = VerticalOf(label);
    // Without a bracket there can be no code, and the colour lists are not built.
    const bool coloured = label.supportEncoding_ && label.text().find('[') != std::string::npos;
    // A picture is reprinted only when this text changes, so a new input to the printing has to be
    // added here too. The raw text joins in when codes may be present, because the wrapped rows
    // need not show a changed colour. The widget's tint and alpha stay out: fading a label reuses
    // its print.
    const std::string key = fmt::format("{}|{}|{}x{}|{:.4f}|{}|{}|{}|{}|{}|{}", font->path(), size, width, height,
                                        pixelsPerUnit, static_cast<int>(label.alignment()), static_cast<int>(vertical),
                                        label.spacingX_, label.spacingY_, rows, coloured ? label.text() : "");
    PrintedLabel& printed = labels_[label.GetInstanceID()];
    // Stamped on reuse as well, otherwise the clean-up in Gather would erase a label that is still
    // shown.
    printed.seen = pass_;
    if (printed.key != key || !printed.picture) {
        TextBlock block;
        block.rows = SplitRows(rows);
        // Font size and spacing are in widget units and become screen pixels here: size 20 at 1.5
        // pixels per unit prints at 30.
        block.pixelSize = static_cast<float>(size) * pixelsPerUnit;
        block.spacingX = static_cast<float>(label.spacingX_) * pixelsPerUnit;
        block.spacingY = static_cast<float>(label.spacingY_) * pixelsPerUnit;
        block.align = align;
        block.vertical = vertical;
        if (label.alignment() == ui::Label::Alignment::Justified)
            block.justified = JustifiedRows(block.rows, ui::DecodeUtf8(label.plainText()));
        if (coloured) {
            std::u32string plain;
            std::vector<Color32> colours;
            MarkupColours(label.text(), plain, colours);
            block.colours = RowColours(block.rows, plain, colours);
        }
        // A new texture instead of printing over the old one, which quads handed out earlier may
        // still hold.
        auto picture = std::make_shared<engine::Texture2D>();
        RasterizeText(*font, block, width, height, *picture);
        printed.key = key;
        printed.picture = std::move(picture);
    }
    return printed.picture;
}

// Works from the picture Print has stored, so it has to be called after Print for the same label;
// without one it returns null.
std::shared_ptr<const engine::Texture2D> UISceneSource::PrintEffect(const ui::Label& label, float pixelsPerUnit) {
    if (label.effectStyle() == ui::Label::Effect::None) return nullptr;
    auto found = labels_.find(label.GetInstanceID());
    if (found == labels_.end() || !found->second.picture) return nullptr;
    PrintedLabel& printed = found->second;
    const TextEffect kind = label.effectStyle() == ui::Label::Effect::Shadow ? TextEffect::Shadow : TextEffect::Outline;
    // At least one pixel, or a small screen would round the effect away: 1 unit at 0.4 pixels per
    // unit rounds to 0 and becomes 1.
    const int distance = std::max(1, static_cast<int>(std::lround(label.effectDistance_ * pixelsPerUnit)));
    // Starts with the text's own key, so a reprinted text renews its effect too.
    const std::string key = fmt::format("{}|{}|{}", printed.key, static_cast<int>(kind), distance);
    if (printed.effectKey != key || !printed.effect) {
        auto effect = std::make_shared<engine::Texture2D>();
        RasterizeTextEffect(*printed.picture, kind, distance, *effect);
        printed.effectKey = key;
        printed.effect = std::move(effect);
    }
    return printed.effect;
}

void UISceneSource::Gather(std::vector<std::shared_ptr<Drawable>>& out) {
    // Has to come before any Print, which stamps this number. A label skipped for being off the
    // screen or transparent keeps its old stamp, loses its picture at the end and is printed
    // afresh when it returns.
    ++pass_;
    const auto panels = ui::Panel::ActiveInDrawOrder();
    std::unordered_map<const ui::Panel*, std::vector<std::shared_ptr<ui::Widget>>> byPanel;
    for (auto& widget : engine::Object::FindObjectsOfType<ui::Widget>()) {
        if (!engine::Alive(widget) || !widget->isActiveAndEnabled()) continue;
        // Widgets without a panel are left out here, and those of a panel missing from the draw
        // order are never reached below.
        if (auto panel = widget->panel()) byPanel[panel.get()].push_back(std::move(widget));
    }

    float rank = 0;
    for (const auto& panel : panels) {
        auto found = byPanel.find(panel.get());
        if (found == byPanel.end()) continue;
        auto& widgets = found->second;
        // Stable, so widgets of equal depth keep the order in which they were found instead of
        // swapping between frames.
        std::stable_sort(widgets.begin(), widgets.end(),
                         [](const auto& a, const auto& b) { return a->depth() < b->depth(); });
        // Panels without a sorting order of their own all share layer 0 and order 0, and the rank
        // alone keeps them in panel order.
        const int layer = panel->useSortingOrder() ? panel->sortingLayerValue() : 0;
        const int order = panel->useSortingOrder() ? panel->sortingOrder() : 0;
        for (const auto& widget : widgets) {
            const float alpha = widget->finalAlpha();
            if (alpha <= 0) continue;
            const std::optional<engine::Rect> onScreen = ui::ScreenRectOf(*widget);
            if (!onScreen) continue;
            const float minX = onScreen->xMin(), maxX = onScreen->xMax(), minY = onScreen->yMin(), maxY = onScreen->yMax();
            // Off the screen: nothing to draw (and no picture to print).
            if (maxX <= 0 || maxY <= 0 || minX >= static_cast<float>(engine::Application::screenWidth()) ||
                minY >= static_cast<float>(engine::Application::screenHeight()))
                continue;
            auto quad = std::make_shared<WidgetQuad>();
            quad->layer = layer;
            quad->order = order;
            // Later in the walk is nearer: smaller depth draws later.
            quad->rank = rank;
            // Whole steps leave room for a label's effect at half a step. Widgets skipped further
            // down use up a rank as well, which leaves the order intact.
            rank -= 1;
            quad->rect = engine::Rect::MinMaxRect(minX, minY, maxX, maxY);
            // Screen pixels per widget pixel (the UI root's scale on this screen).
            const float pixelsPerUnit = quad->rect.height / static_cast<float>(std::max(1, widget->height()));
            // Lets the renderer size sliced borders and tiles, which are given in picture pixels,
            // for this screen.
            quad->scale = pixelsPerUnit;
            const engine::Color& c = widget->color();
            // The alpha is the final one read above, not the colour's own.
            quad->tint = {Channel(c.r), Channel(c.g), Channel(c.b), Channel(alpha)};

            if (auto* label = dynamic_cast<const ui::Label*>(widget.get())) {
                // A label larger than this is printed at this size and stretched, so a
                // runaway size cannot ask for gigabytes.
                constexpr float kLargestPicture = 4096;
                // Shrinks both sides alike: 8192 by 1000 gives k = 0.5 and a print of 4096 by 500.
                // The scale passed to Print takes the same factor, so the text keeps its share of
                // the rectangle.
                const float k = std::min(1.0f, kLargestPicture / std::max(quad->rect.width, quad->rect.height));
                const int w = static_cast<int>(std::lround(quad->rect.width * k));
                const int h = static_cast<int>(std::lround(quad->rect.height * k));
                quad->texture = Print(*label, w, h, pixelsPerUnit * k);
                if (!quad->texture) continue;
                // The shadow or outline, in its own colour, just behind the text.
                if (auto effect = PrintEffect(*label, pixelsPerUnit * k)) {
                    // A copy of the label's quad, so it shares the rectangle, layer and order and
                    // needs only its own picture, rank and tint.
                    auto behind = std::make_shared<WidgetQuad>(*quad);
                    behind->texture = std::move(effect);
                    // Text at rank -3 puts its effect at -2.5, in front of the widget before it at
                    // -2.
                    behind->rank = quad->rank + 0.5f;
                    const engine::Color& e = label->effectColor();
                    // Multiplied by the widget's alpha, so the effect fades together with its
                    // text.
                    behind->tint = {Channel(e.r), Channel(e.g), Channel(e.b), Channel(e.a * alpha)};
                    out.push_back(std::move(behind));
                }
            } else if (auto* sprite = dynamic_cast<const ui::Sprite*>(widget.get())) {
                auto atlas = sprite->atlas();
                const ui::AtlasSprite* s = sprite->GetAtlasSprite();
                // An atlas or sprite entry that cannot be found draws nothing, and neither does an
                // atlas without a texture.
                if (!atlas || !s || !atlas->texture()) continue;
                quad->texture = atlas->texture();
                quad->part = engine::Rect(static_cast<float>(s->x), static_cast<float>(s->y),
                                          static_cast<float>(s->width), static_cast<float>(s->height));
                switch (sprite->type_) {
                    case ui::Sprite::Type::Simple: quad->smoothed = true; break;
                    case ui::Sprite::Type::Sliced:
                        quad->mode = PictureMode::Sliced;
                        quad->smoothed = true;
                        quad->border = {static_cast<float>(s->borderLeft), static_cast<float>(s->borderRight),
                                        static_cast<float>(s->borderTop), static_cast<float>(s->borderBottom)};
                        break;
                    // Smoothing stays off for tiles.
                    case ui::Sprite::Type::Tiled: quad->mode = PictureMode::Tiled; break;
                    case ui::Sprite::Type::Filled: {
                        // Filled from the left (from the right when inverted) by the fill amount.
                        const float fill = sprite->fillAmount();
                        // This continue leaves the switch and moves on to the next widget.
                        if (fill <= 0) continue;
                        quad->smoothed = true;
                        // Rectangle and picture part lose the same fraction, so the picture is cut
                        // and not squeezed. At fill 0.25 a rectangle 200 wide loses 150 and keeps
                        // 50, and a part 40 wide keeps 10.
                        const float cut = quad->rect.width * (1 - fill);
                        const float partCut = quad->part.width * (1 - fill);
                        quad->rect.width -= cut;
                        quad->part.width -= partCut;
                        // Moving both starts by what was cut keeps the right end instead of the
                        // left.
                        if (sprite->invert_) {
                            quad->rect.x += cut;
                            quad->part.x += partCut;
                        }
                        break;
                    }
                }
            } else if (auto* texture = dynamic_cast<const ui::Texture*>(widget.get())) {
                quad->texture = texture->mainTexture();
                if (!quad->texture) continue;
                quad->smoothed = true;
            } else {
                // Widgets of other kinds have no picture and are not drawn.
                continue;
            }
            // A picture without pixels shows nothing (the renderer would fill the colour).
            if (quad->texture->width() <= 0 || quad->texture->height() <= 0) continue;
            out.push_back(std::move(quad));
        }
    }
    // Labels gone from the screen give their pictures back.
    std::erase_if(labels_, [this](const auto& entry) { return entry.second.seen != pass_; });
}

// The callback owns the source, so the printed labels last from frame to frame and are released
// with it. The returned id is the renderer's, for removing the source again.
int AttachUIScene(SoftwareRenderer& renderer) {
    auto source = std::make_shared<UISceneSource>();
    return renderer.AddSource([source](std::vector<std::shared_ptr<Drawable>>& out) { source->Gather(out); });
}

}  // namespace render
