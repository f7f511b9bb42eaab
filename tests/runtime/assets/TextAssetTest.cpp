/*
 * Checks that TextAsset stores its bytes untouched and that text() leaves out a leading UTF-8 byte
 * order mark.
 */
#include "runtime/assets/TextAsset.h"

#include <gtest/gtest.h>

namespace {

TEST(TextAsset, TextDropsTheByteOrderMarkButBytesKeepIt) {
    const std::vector<std::uint8_t> bytes = {0xEF, 0xBB, 0xBF, 'l', 'u', 'a', 0x00, 0xFF};
    engine::TextAsset asset("Main.lua", bytes);
    EXPECT_EQ(asset.name, "Main.lua");
    EXPECT_EQ(asset.bytes(), bytes);
    // Eight bytes minus the three of the mark leave five, and the zero among them does not end the
    // text.
    EXPECT_EQ(asset.text(), std::string("lua\0\xFF", 5));
}

TEST(TextAsset, FromTextKeepsEveryByte) {
    engine::TextAsset asset("Levels/Level_1", std::string_view("a\r\nb\0c", 6));
    EXPECT_EQ(asset.bytes().size(), 6u);
    EXPECT_EQ(asset.text(), std::string("a\r\nb\0c", 6));
    EXPECT_EQ(engine::TextAsset().text(), "");
}

}  // namespace
