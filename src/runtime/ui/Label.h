#pragma once
// A text widget. The text may carry inline markup (see Markup.h) when
// supportEncoding is on; it is wrapped into rows of the label's width with
// the font's metrics (the bundled DejaVu Sans unless another font file is
// named), and the overflow method decides what happens when it does not fit.
#include <memory>
#include <string>
#include <vector>

#include "runtime/ui/Widget.h"

namespace ui {

class Font;

class Label : public Widget {
public:
    enum class Alignment { Automatic = 0, Left = 1, Center = 2, Right = 3, Justified = 4 };
    enum class Overflow { ShrinkContent = 0, ClampContent = 1, ResizeFreely = 2, ResizeHeight = 3 };
    // A copy of the text in the effect colour behind the text: moved down and
    // right by the effect distance (a shadow), or around it (an outline).
    enum class Effect { None = 0, Shadow = 1, Outline = 2 };

    [[nodiscard]] const std::string& text() const { return text_; }
    void SetText(std::string text);
    [[nodiscard]] int fontSize() const { return fontSize_; }
    void SetFontSize(int size);
    [[nodiscard]] Alignment alignment() const { return alignment_; }
    void SetAlignment(Alignment alignment) { alignment_ = alignment; }
    [[nodiscard]] Overflow overflowMethod() const { return overflow_; }
    void SetOverflowMethod(Overflow overflow);
    [[nodiscard]] std::shared_ptr<Font> font() const;
    [[nodiscard]] Effect effectStyle() const { return effectStyle_; }
    void SetEffectStyle(Effect effect) { effectStyle_ = effect; }
    [[nodiscard]] const engine::Color& effectColor() const { return effectColor_; }
    void SetEffectColor(const engine::Color& color) { effectColor_ = color; }

    // The text without markup codes when supportEncoding is on.
    [[nodiscard]] std::string plainText() const;
    // Wraps `text` to the label's width (and, unless the label grows, its
    // height and maxLineCount) into rows joined by line feeds. Answers false
    // when the whole text does not fit; `wrapped` then holds the rows that do.
    bool Wrap(const std::string& text, std::string& wrapped) const;
    // The same, also answering the font size the rows are printed at (below
    // fontSize when ShrinkContent made the text smaller to fit).
    bool Wrap(const std::string& text, std::string& wrapped, int& printedSize) const;
    // The label's current text wrapped (what it shows).
    [[nodiscard]] std::string processedText() const;
    // The font size processedText is printed at.
    [[nodiscard]] int printedFontSize() const;
    // Rows of processedText (a text without line feed counts 1, an empty one 0).
    [[nodiscard]] int rowCount() const;
    // Size of the printed text in pixels.
    [[nodiscard]] float printedWidth() const;

    // Fields read from files.
    std::string text_;
    int fontSize_ = 20;
    std::string fontPath_;  // a TrueType file; empty for the bundled font
    Alignment alignment_ = Alignment::Automatic;
    Overflow overflow_ = Overflow::ShrinkContent;
    int spacingX_ = 0;
    int spacingY_ = 0;
    int maxLineCount_ = 0;  // 0: no limit
    bool supportEncoding_ = true;
    bool multiLine_ = true;
    Effect effectStyle_ = Effect::None;
    engine::Color effectColor_ = engine::Color::black();
    float effectDistance_ = 1;  // widget pixels

private:
    void Awake() override;
    void Refit();
    mutable std::shared_ptr<Font> font_;
    mutable std::string loadedFontPath_;
};

}  // namespace ui
