// The markup of conversation lines and web colours.
#include <gtest/gtest.h>

#include "runtime/dialogue/FormattedText.h"
#include "runtime/dialogue/WebColor.h"

namespace {

using dialogue::FormattedText;

// Tag numbers count from 1 and this list from 0: [em1] is red, [em2] is blue and italic, and [em3]
// upwards has no setting.
std::vector<dialogue::EmphasisSetting> Settings() {
    std::vector<dialogue::EmphasisSetting> settings(2);
    settings[0].color = engine::Color(1, 0, 0, 1);
    settings[1].color = engine::Color(0, 0, 1, 1);
    settings[1].italic = true;
    return settings;
}

// Emphasis positions refer to the text after the tags are removed: in "Hello friend!" the word
// starts at 6 and is 6 long. Nested emphases are listed in the order they open, so the outer {0,
// 3} precedes the inner {1, 1}. A tag that cannot be read stays in the text as written, and -1, 0,
// 0 are the values when no tag sets them.
TEST(FormattedText, ParsesTheTagsTable) {
    struct Case {
        const char* raw;
        const char* text;
        int position, pic, picActor;
        std::vector<std::pair<int, int>> emphases;  // start, length
    } cases[] = {
        {"plain line", "plain line", -1, 0, 0, {}},
        {"Hello [em1]friend[/em1]!", "Hello friend!", -1, 0, 0, {{6, 6}}},
        {"[em2]all", "all", -1, 0, 0, {{0, 3}}},  // closes at the end
        {"[em1]a[em2]b[/em2]c[/em1]", "abc", -1, 0, 0, {{0, 3}, {1, 1}}},
        {"[position=3]Yes", "Yes", 3, 0, 0, {}},
        {"[pic=2][picActor=4]Look", "Look", -1, 2, 4, {}},
        {"[color=#00ff00]go[/color] now", "go now", -1, 0, 0, {{0, 2}}},
        {"[position=x]kept", "[position=x]kept", -1, 0, 0, {}},
        {"[color=green]kept[/color]", "[color=green]kept[/color]", -1, 0, 0, {}},
        {"[unknown] and [", "[unknown] and [", -1, 0, 0, {}},
        {"", "", -1, 0, 0, {}},
    };
    for (const Case& c : cases) {
        FormattedText parsed = FormattedText::Parse(c.raw, Settings());
        EXPECT_EQ(parsed.text, c.text) << c.raw;
        EXPECT_EQ(parsed.position, c.position) << c.raw;
        EXPECT_EQ(parsed.pic, c.pic) << c.raw;
        EXPECT_EQ(parsed.picActor, c.picActor) << c.raw;
        // Must stop the test on a mismatch, because the loop below indexes both lists by the
        // expected size.
        ASSERT_EQ(parsed.emphases.size(), c.emphases.size()) << c.raw;
        for (std::size_t i = 0; i < c.emphases.size(); ++i) {
            EXPECT_EQ(parsed.emphases[i].startIndex, c.emphases[i].first) << c.raw;
            EXPECT_EQ(parsed.emphases[i].length, c.emphases[i].second) << c.raw;
        }
    }
}

TEST(FormattedText, EmphasesTakeTheDatabaseSettings) {
    FormattedText parsed = FormattedText::Parse("[em2]x[/em2][em4]y[/em4]", Settings());
    EXPECT_EQ(parsed.text, "xy");
    ASSERT_EQ(parsed.emphases.size(), 2u);
    EXPECT_EQ(parsed.emphases[0].color.b, 1.0f);
    EXPECT_TRUE(parsed.emphases[0].italic);
    EXPECT_EQ(parsed.emphases[1].color.r, 1.0f) << "an emphasis without setting is white";
    const engine::Color fallback(0.5f, 0.5f, 0.5f, 1);
    // The colour comes from the first emphasis, here the blue of [em2]; a text without emphasis
    // hands back the fallback.
    EXPECT_EQ(parsed.FirstEmphasisColor(fallback).b, 1.0f);
    EXPECT_EQ(FormattedText::Parse("none", Settings()).FirstEmphasisColor(fallback).r, 0.5f);
}

// Each pair of digits is one channel divided by 255, so 80 gives 128 / 255. Six digits mean an
// alpha of 1, eight carry their own; a missing hash, another length or a non-hex digit yields no
// value.
TEST(WebColor, ReadsHashAndHexDigits) {
    struct Case {
        const char* text;
        bool valid;
        float r, g, b, a;
    } cases[] = {
        {"#000000", true, 0, 0, 0, 1},     {"#FF8000", true, 1, 128 / 255.0f, 0, 1},
        {"#ff800080", true, 1, 128 / 255.0f, 0, 128 / 255.0f},
        {"ff8000", false, 0, 0, 0, 0},     {"#ff80", false, 0, 0, 0, 0},
        {"#gg0000", false, 0, 0, 0, 0},    {"", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto color = dialogue::ParseWebColor(c.text);
        ASSERT_EQ(color.has_value(), c.valid) << c.text;
        // A refused text has no colour to dereference.
        if (!color) continue;
        EXPECT_FLOAT_EQ(color->r, c.r) << c.text;
        EXPECT_FLOAT_EQ(color->g, c.g) << c.text;
        EXPECT_FLOAT_EQ(color->b, c.b) << c.text;
        EXPECT_FLOAT_EQ(color->a, c.a) << c.text;
    }
    // Writing is the inverse of reading: an opaque colour comes back with six digits, a
    // translucent one with eight.
    EXPECT_EQ(dialogue::ToWebColor(*dialogue::ParseWebColor("#12ab34")), "#12ab34");
    EXPECT_EQ(dialogue::ToWebColor(*dialogue::ParseWebColor("#12ab3480")), "#12ab3480");
}

}  // namespace
