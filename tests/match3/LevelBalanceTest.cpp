// Every shipped level can be won: the hint player wins it on at least two
// of the seeds 1 to 7 (the autoplay bench prints the full win rate).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match3/AutoplayFixture.h"

namespace {

using match3_test::AutoplayOutcome;

constexpr int kShippedLevels = 13;
constexpr int kWinsNeeded = 2;

class LevelBalanceTest : public match3_test::AutoplayRunTest, public testing::WithParamInterface<int> {};

TEST_P(LevelBalanceTest, HintPlayerWinsOnAtLeastTwoOfSevenSeeds) {
    const int level = GetParam();
    int wins = 0;
    std::vector<int> lost;
    for (int seed = 1; seed <= 7 && wins < kWinsNeeded; ++seed) {
        const AutoplayOutcome out = PlayLevel(level, seed);
        ASSERT_EQ(out.broken, "");
        ASSERT_TRUE(out.decided) << "level " << level << " seed " << seed;
        if (out.won) ++wins;
        else lost.push_back(seed);
    }
    EXPECT_GE(wins, kWinsNeeded) << "level " << level << " was lost on seeds " << testing::PrintToString(lost);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelBalanceTest, testing::Range(1, kShippedLevels + 1),
                         [](const testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
