// Every shipped level, played by the hints from the level start to its
// result menu with a few seeds; each run must be decided, keep moving while
// it is played and keep the board sound on every checked frame.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "match3/AutoplayFixture.h"

namespace {

using match3_test::AutoplayOutcome;

constexpr int kShippedLevels = 13;
constexpr int kSeeds[] = {7, 14, 2027};

class SoakTest : public match3_test::AutoplayRunTest, public testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(SoakTest, ShippedLevelPlaysToItsResult) {
    const auto [level, seed] = GetParam();
    const AutoplayOutcome out = PlayLevel(level, seed);
    EXPECT_EQ(out.broken, "");
    EXPECT_TRUE(out.decided);
    EXPECT_GT(out.moves, 0);
    const auto errors = log.UnexpectedErrors("Match2Lua: ");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, SoakTest, testing::Combine(testing::Range(1, kShippedLevels + 1), testing::ValuesIn(kSeeds)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return "Level" + std::to_string(std::get<0>(info.param)) + "_Seed" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace

namespace {

class SoakRepeatTest : public match3_test::AutoplayRunTest {};

// Two runs of one level and seed in one process end alike: a run depends on
// the seed and the clock, not on what ran before it. Level 10 has colourless
// pieces, whose colours come from their ids. (A marmalade flight reseeds the
// generator with its object's id, so levels with marmalade repeat only in a
// fresh process.)
TEST_F(SoakRepeatTest, TheSameSeedPlaysTheSameGameTwice) {
    for (const int level : {1, 10}) {
        SCOPED_TRACE(level);
        const AutoplayOutcome first = PlayLevel(level, 7);
        const AutoplayOutcome second = PlayLevel(level, 7);
        ASSERT_EQ(first.broken, "");
        ASSERT_EQ(second.broken, "");
        EXPECT_EQ(first.won, second.won);
        EXPECT_EQ(first.moves, second.moves);
        EXPECT_EQ(first.score, second.score);
        EXPECT_EQ(first.board, second.board);
    }
}

}  // namespace
