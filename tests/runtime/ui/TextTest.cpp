/*
 * Checks the text helpers from raw string to rows: stripping markup codes, measuring and wrapping
 * with the default font, and converting UTF-8 to code points and back. The tests are independent
 * and share no fixture; widths are mostly compared with other measurements, not fixed pixel
 * counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/ui/Font.h"
#include "runtime/ui/Markup.h"
#include "support/CapturedLog.h"

namespace {

TEST(Markup, StripsCodesAndKeepsOtherBrackets) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"[ff0000]red[-] plain", "red plain"},
        {"[b]bold[/b] [i]it[/i] [u]u[/u] [s]s[/s]", "bold it u s"},
        {"H[sub]2[/sub]O x[sup]2[/sup] [c]c[/c]", "H2O x2 c"},
        {"[url=http://a]link[/url]", "link"},
        {"[80ff00cc]rgba[-][7f]alpha", "rgbaalpha"},
        {"[ff0000][b][-][/b]", ""},
        {"[1] list [x] [fff] [", "[1] list [x] [fff] ["},
        {"张三[00ff00]李四", "张三李四"},
    };
    // Only known codes vanish. Brackets such as [1], [x], the three digit [fff] and an unclosed
    // one stay as text.
    for (const auto& c : cases) EXPECT_EQ(ui::StripMarkup(c.in), c.out) << c.in;
}

TEST(Font, DefaultFontMeasuresAndWraps) {
    auto font = ui::Font::Default();
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->HasGlyph(U'A'));
    const float one = font->MeasureWidth("W", 20);
    EXPECT_GT(one, 10.0f);
    EXPECT_LT(one, 30.0f);
    // Kerning between the pair is part of the width, so two letters need not be exactly twice one.
    EXPECT_NEAR(font->MeasureWidth("WW", 20), 2 * one + font->Kerning(U'W', U'W', 20), 1e-3f);
    EXPECT_NEAR(font->MeasureWidth("WW", 40), 2 * font->MeasureWidth("WW", 20), 1e-2f);
    EXPECT_GT(font->LineHeight(20), 20.0f);

    const std::string text = "one two three four five six";
    const float full = font->MeasureWidth(text, 20);
    EXPECT_EQ(font->Wrap(text, 20, full + 1).size(), 1u);
    // A width of 0 means no limit, not a break after each character.
    EXPECT_EQ(font->Wrap(text, 20, 0).size(), 1u);
    const auto rows = font->Wrap(text, 20, full * 0.6f);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0] + " " + rows[1], text);  // cut at a space, which is dropped
    // Line breaks in the text always start a new row, and a blank line stays as an empty row.
    EXPECT_EQ(font->Wrap("a\nb\n\nc", 20, 500), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_TRUE(font->Wrap("", 20, 100).empty());
}

TEST(Font, LongWordsAndTextWithoutSpacesBreakBetweenCharacters) {
    auto font = ui::Font::Default();
    ASSERT_NE(font, nullptr);
    const auto word = font->Wrap("abcdefghijklmnop", 20, font->MeasureWidth("abcdefgh", 20));
    ASSERT_GE(word.size(), 2u);
    // A third row is allowed for; joined together, the rows must lose no character.
    EXPECT_EQ(word[0] + word[1] + (word.size() > 2 ? word[2] : ""), "abcdefghijklmnop");
    // CJK characters have no glyph in the default font and count one em each.
    EXPECT_FLOAT_EQ(font->MeasureWidth("认证成功", 20), 80.0f);
    const auto cjk = font->Wrap("恭喜您，您提交的实名信息认证成功。", 20, 100);
    EXPECT_EQ(cjk.size(), 4u);  // 17 characters of 20 px in rows of 5
    EXPECT_EQ(cjk[0], "恭喜您，您");
}

TEST(Font, MissingFileIsLogged) {
    testing_support::CapturedLog log;
    EXPECT_EQ(ui::Font::Load("/nonexistent/font.ttf"), nullptr);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"[ERROR] Font file \"/nonexistent/font.ttf\" cannot be opened."}));
}

TEST(Utf8, RoundTripAndInvalidBytes) {
    const std::string text = "aé认🙂";
    EXPECT_EQ(ui::EncodeUtf8(ui::DecodeUtf8(text)), text);
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xff escape.
    EXPECT_EQ(ui::DecodeUtf8("a\xff" "b"), (std::u32string{U'a', 0xFFFD, U'b'}));
    // A three byte character cut off after two bytes gives one replacement character, not two.
    EXPECT_EQ(ui::DecodeUtf8("\xe8\xae"), (std::u32string{0xFFFD}));
}

}  // namespace
