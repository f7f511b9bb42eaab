/*
 * Checks the number conversions, the Lua-like table and the typed reader that FlatTable offers.
 * The conversions answer nullopt for a value the target type cannot hold. FlatTableReader looks
 * fields up by name, gives zero or nullopt where there is nothing usable, and keeps the first
 * error for Ok and Error.
 */
#include "framework/FlatTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Pellorin;

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
}  // namespace

TEST(FlatTableNumbers, RoundHalfToEvenAndRangeChecks) {
    struct Case {
        double value;
        std::optional<std::int32_t> int32;
        std::optional<std::uint8_t> byte;
        std::optional<std::int64_t> int64;
    };
    // The range is judged after rounding, so 2147483647.4 still fits 32 bits while 2147483647.5
    // goes to the even 2147483648 and does not. 0.49999999999999994 is the last double below one
    // half; adding 0.5 and taking the floor would wrongly give 1.
    const Case cases[] = {
        {0.5, 0, 0, 0},
        {1.5, 2, 2, 2},
        {2.5, 2, 2, 2},
        {-0.5, 0, 0, 0},
        {-1.5, -2, std::nullopt, -2},
        {59.5, 60, 60, 60},
        {58.5, 58, 58, 58},
        {0.49999999999999994, 0, 0, 0},
        {255.4, 255, 255, 255},
        {255.5, 256, std::nullopt, 256},  // ties to even leaves the byte range
        {-0.6, -1, std::nullopt, -1},
        {2147483647.4, 2147483647, std::nullopt, 2147483647},
        {2147483647.5, std::nullopt, std::nullopt, 2147483648},
        {-2147483648.5, -2147483648, std::nullopt, -2147483648LL},
        {104857600.0, 104857600, std::nullopt, 104857600},
        {9.2e18, std::nullopt, std::nullopt, 9200000000000000000LL},
        {9.3e18, std::nullopt, std::nullopt, std::nullopt},
        {-9223372036854775808.0, std::nullopt, std::nullopt, std::numeric_limits<std::int64_t>::min()},
        {kNaN, std::nullopt, std::nullopt, std::nullopt},
        {kInf, std::nullopt, std::nullopt, std::nullopt},
        {-kInf, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ToInt32(c.value), c.int32);
        EXPECT_EQ(ToByte(c.value), c.byte);
        EXPECT_EQ(ToInt64(c.value), c.int64);
    }
}

TEST(FlatTableNumbers, SingleRoundsToNearestAndRejectsWhatAFloatCannotHold) {
    EXPECT_EQ(ToSingle(0.45), 0.45F);
    EXPECT_EQ(ToSingle(-1.0), -1.0F);
    // The largest float is about 3.4028e38, so this value fits and 3.5e38 does not. Infinity is
    // refused too, although a float could represent it.
    EXPECT_EQ(ToSingle(3.4e38), 3.4e38F);
    EXPECT_EQ(ToSingle(3.5e38), std::nullopt);
    EXPECT_EQ(ToSingle(-1e300), std::nullopt);
    EXPECT_EQ(ToSingle(kNaN), std::nullopt);
    EXPECT_EQ(ToSingle(kInf), std::nullopt);
}

TEST(FlatTable, BehavesLikeAFlatLuaTable) {
    // nullptr plays the part of nil, which a table does not store, so four entries leave a size of
    // 3.
    FlatTable table{{"id", 4}, {"name", "Match3"}, {"portrait", false}, {"gone", nullptr}};
    EXPECT_EQ(table.Size(), 3u);
    EXPECT_FALSE(table.Has("gone"));
    ASSERT_NE(table.Get("id").AsNumber(), nullptr);
    EXPECT_EQ(*table.Get("id").AsNumber(), 4.0);
    EXPECT_EQ(table.Get("name").KindName(), "string");
    EXPECT_TRUE(table.Get("missing").IsNil());

    // Lua truth: only nil and false are false.
    EXPECT_FALSE(table.Get("portrait").Truthy());
    EXPECT_FALSE(table.Get("missing").Truthy());
    EXPECT_TRUE(FlatValue(0).Truthy());
    EXPECT_TRUE(FlatValue("").Truthy());

    table.Set("name", nullptr);  // assigning nil removes the key
    EXPECT_FALSE(table.Has("name"));
    table.Set("stage", std::uint8_t{3});
    // Numbers are kept as doubles, which represent 2 to the 40th, 1099511627776, exactly.
    table.Set("updateBytes", std::int64_t{1} << 40);
    EXPECT_EQ(*table.Get("updateBytes").AsNumber(), 1099511627776.0);
    // Values compare as numbers whatever type they were set from, so 4 equals 4.0. The parentheses
    // keep the macro from splitting the braces at their commas.
    EXPECT_EQ(table, (FlatTable{{"id", 4.0}, {"portrait", false}, {"stage", 3}, {"updateBytes", 1099511627776.0}}));
}

TEST(FlatTableReader, MissingNumbersAreZeroAndNonTextsAreNull) {
    FlatTable table{{"name", 7}, {"id", 2.5}};
    FlatTableReader reader(table, "Shape");
    // The reader rounds ties to even as ToInt32 does, so 2.5 gives 2.
    EXPECT_EQ(reader.Int32("id"), 2);
    EXPECT_EQ(reader.Int64("updateBytes"), 0);
    EXPECT_EQ(reader.Single("progress"), 0.0F);
    EXPECT_EQ(reader.Text("name"), std::nullopt);
    EXPECT_EQ(reader.Text("baseUrl"), std::nullopt);
    EXPECT_EQ(reader.Truth("portrait"), std::nullopt);
    EXPECT_TRUE(reader.Ok());
}

TEST(FlatTableReader, NamesTheFirstBadFieldAndItsValue) {
    FlatTable table{{"stage", 300}, {"id", "one"}};
    FlatTableReader reader(table, "LoadingStageProgress");
    // A failed read gives zero and the reader carries on; the later failure of id does not
    // displace this first message.
    EXPECT_EQ(reader.Byte("stage"), 0);
    EXPECT_EQ(reader.Int32("id"), 0);
    EXPECT_FALSE(reader.Ok());
    EXPECT_EQ(reader.Error(), "\"LoadingStageProgress\" table: stage is 300, which does not fit an unsigned byte");

    // A new reader is needed because the first one holds on to its error about stage.
    FlatTableReader second(table, "LoadingStageProgress");
    (void)second.Int32("id");
    EXPECT_EQ(second.Error(), "\"LoadingStageProgress\" table: id holds a string (\"one\"), expected a number");
}
