/*
 * Turns a label's text into the rows it shows and, in the resizing overflow modes, fits the
 * widget's size to them. Wrap does the central work: it strips markup, breaks the text with the
 * font's metrics, limits the rows and may try smaller sizes. The row count, printed width and
 * printed size each run it again on the current text, and nothing but the font is cached. Setters
 * that affect the layout finish with Refit.
 */
#include "runtime/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "runtime/ui/Font.h"
#include "runtime/ui/Markup.h"

namespace ui {

namespace {

std::string Join(const std::vector<std::string>& rows) {
    std::string out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i) out.push_back('\n');
        out += rows[i];
    }
    return out;
}

}  // namespace

void Label::Awake() { Refit(); }

void Label::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    Refit();
}

void Label::SetFontSize(int size) {
    fontSize_ = std::clamp(size, 1, 256);
    Refit();
}

void Label::SetOverflowMethod(Overflow overflow) {
    overflow_ = overflow;
    Refit();
}

std::shared_ptr<Font> Label::font() const {
    if (!font_ || loadedFontPath_ != fontPath_) {
        // The path is recorded before loading, so a file that failed is not read again while the
        // default font stands in for it.
        loadedFontPath_ = fontPath_;
        font_ = fontPath_.empty() ? Font::Default() : Font::Load(fontPath_);
        if (!font_) font_ = Font::Default();  // a broken font file was logged; keep showing text
    }
    return font_;
}

std::string Label::plainText() const { return supportEncoding_ ? StripMarkup(text_) : text_; }

bool Label::Wrap(const std::string& text, std::string& wrapped) const {
    int printedSize = 0;
    return Wrap(text, wrapped, printedSize);
}

bool Label::Wrap(const std::string& text, std::string& wrapped, int& printedSize) const {
    printedSize = fontSize_;
    auto f = font();
    const std::string plain = supportEncoding_ ? StripMarkup(text) : text;
    // Without any font nothing can be measured, so the text passes through unbroken and counts as
    // fitting.
    if (!f) {
        wrapped = plain;
        return true;
    }
    const bool freeWidth = overflow_ == Overflow::ResizeFreely;
    // A label that grows has no height limit, but multiLine_ and maxLineCount_ still cut its rows.
    const bool freeHeight = freeWidth || overflow_ == Overflow::ResizeHeight;

    auto attempt = [&](int size, std::vector<std::string>& rows) {
        rows = f->Wrap(plain, size, freeWidth ? 0.0f : static_cast<float>(width_), static_cast<float>(spacingX_));
        std::size_t limit = rows.size();
        if (!multiLine_) limit = std::min<std::size_t>(limit, 1);
        if (maxLineCount_ > 0) limit = std::min<std::size_t>(limit, static_cast<std::size_t>(maxLineCount_));
        if (!freeHeight) {
            const float rowHeight = f->LineHeight(size) + spacingY_;
            // The last row needs no spacing below it, hence the added spacingY_: line height 20,
            // spacing 4 and height 44 give 48.01 / 24, so 2 rows. The 0.01 absorbs rounding, and
            // one row is kept however low the label is.
            const auto fitting = static_cast<std::size_t>(
                std::max(1.0f, std::floor((height_ + spacingY_ + 0.01f) / std::max(rowHeight, 1.0f))));
            limit = std::min(limit, fitting);
        }
        const bool fits = limit >= rows.size();
        rows.resize(limit);
        return fits;
    };

    std::vector<std::string> rows;
    bool fits = attempt(fontSize_, rows);
    // Any cut row triggers shrinking, including one dropped by multiLine_ or maxLineCount_. If
    // even size 1 fails, its rows are kept and the answer is false.
    if (!fits && overflow_ == Overflow::ShrinkContent) {
        // Smaller type until the whole text fits (or the smallest size).
        for (int size = fontSize_ - 1; size >= 1 && !fits; --size) {
            fits = attempt(size, rows);
            printedSize = size;
        }
    }
    wrapped = Join(rows);
    return fits;
}

std::string Label::processedText() const {
    std::string wrapped;
    Wrap(text_, wrapped);
    return wrapped;
}

int Label::printedFontSize() const {
    std::string wrapped;
    int size = fontSize_;
    Wrap(text_, wrapped, size);
    return size;
}

int Label::rowCount() const {
    const std::string wrapped = processedText();
    // Text made only of markup, such as "[b][/b]", wraps to nothing yet counts as one row.
    if (wrapped.empty()) return text_.empty() ? 0 : 1;
    return static_cast<int>(std::count(wrapped.begin(), wrapped.end(), '\n')) + 1;
}

float Label::printedWidth() const {
    auto f = font();
    if (!f) return 0;
    float widest = 0;
    std::string wrapped = processedText();
    std::size_t start = 0;
    // The <= lets an empty last row be visited; after the last row start becomes size + 1, which
    // ends the loop.
    while (start <= wrapped.size()) {
        const std::size_t end = std::min(wrapped.find('\n', start), wrapped.size());
        widest = std::max(widest, f->MeasureWidth(wrapped.substr(start, end - start), fontSize_,
                                                  static_cast<float>(spacingX_)));
        start = end + 1;
    }
    return widest;
}

void Label::Refit() {
    if (overflow_ != Overflow::ResizeFreely && overflow_ != Overflow::ResizeHeight) return;
    auto f = font();
    if (!f) return;
    // Measuring before width_ changes is sound, because ResizeFreely wraps with no width limit.
    // For the height, 3 rows of line height 20 and spacing 4 give 3 * 24 - 4 = 68; empty text
    // still takes one row.
    const int rows = std::max(1, rowCount());
    const float rowHeight = f->LineHeight(fontSize_) + spacingY_;
    if (overflow_ == Overflow::ResizeFreely)
        width_ = std::max(2, static_cast<int>(std::ceil(printedWidth())));
    height_ = std::max(2, static_cast<int>(std::ceil(rows * rowHeight - spacingY_)));
}

}  // namespace ui
