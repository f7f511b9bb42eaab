/*
 * Pins the random generator to exact draws for known seeds and checks its range limits and its
 * saved state. The generator is reached through static functions and has one shared state, so each
 * test seeds it before drawing and does not depend on what ran earlier. The sampling tests use
 * fixed seeds too, so their counts come out the same on each run.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "runtime/engine/Random.h"
#include "support/CapturedLog.h"

using engine::Random;

namespace {

// Values of the stated algorithm, worked out independently of this code.
TEST(Random, SeedGivesTheSameSequenceEverywhere) {
    Random::InitState(42);
    std::vector<int> draws;
    for (int i = 0; i < 8; ++i) draws.push_back(Random::Range(0, 100));
    EXPECT_EQ(draws, (std::vector<int>{94, 68, 39, 61, 43, 41, 73, 58}));

    Random::InitState(-7);
    EXPECT_EQ(Random::Range(INT_MIN, INT_MAX), 106376943);
    EXPECT_EQ(Random::Range(INT_MIN, INT_MAX), 1413466825);
    EXPECT_EQ(Random::Range(INT_MIN, INT_MAX), -1775368387);

    Random::InitState(1);
    EXPECT_FLOAT_EQ(Random::value(), 0.99968469f);
    EXPECT_FLOAT_EQ(Random::value(), 0.77426279f);
    EXPECT_FLOAT_EQ(Random::value(), 0.68098384f);
}

TEST(Random, IntRangeExcludesMaxAndAnswersMinWhenEmpty) {
    Random::InitState(3);
    std::vector<int> seen(5, 0);
    for (int i = 0; i < 2000; ++i) {
        const int r = Random::Range(-2, 3);
        ASSERT_GE(r, -2);
        ASSERT_LT(r, 3);
        // Adding 2 maps the draws -2..2 to the slots 0..4. An even spread of 2000 draws gives 400
        // per slot, so the bound of 300 leaves room for chance.
        ++seen[r + 2];
    }
    for (int count : seen) EXPECT_GT(count, 300);  // every value turns up
    const auto before = Random::state();
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(7, 2), 7);
    EXPECT_EQ(Random::state(), before);  // an empty range draws nothing
}

TEST(Random, FloatRangeAndValueIncludeBothEnds) {
    Random::InitState(11);
    bool sawHigh = false, sawLow = false;
    for (int i = 0; i < 20000; ++i) {
        const float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        const float r = Random::Range(-3.0f, 5.0f);
        ASSERT_GE(r, -3.0f);
        ASSERT_LE(r, 5.0f);
        // Each outer band is 0.5 wide out of 8, so about 1250 of the 20000 draws should land in
        // it.
        sawHigh |= r > 4.5f;
        sawLow |= r < -2.5f;
    }
    EXPECT_TRUE(sawHigh && sawLow);
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}

TEST(Random, PointsFallInsideTheUnitCircleAllAround) {
    Random::InitState(5);
    int quadrants[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4000; ++i) {
        const auto p = Random::insideUnitCircle();
        ASSERT_LE(p.x * p.x + p.y * p.y, 1.0f);
        // The sign of x adds 0 or 1 and the sign of y adds 0 or 2: (-0.3, 0.5) counts in slot 1
        // and (0.2, -0.1) in slot 2.
        ++quadrants[(p.x >= 0 ? 0 : 1) + (p.y >= 0 ? 0 : 2)];
    }
    for (int q : quadrants) EXPECT_GT(q, 800);
}

TEST(Random, StateRestoresTheSequence) {
    Random::InitState(99);
    (void)Random::Range(0, 10);
    // Saved after one draw, so restoring it differs from seeding with 99 again.
    const Random::State saved = Random::state();
    const int a = Random::Range(0, 1000), b = Random::Range(0, 1000);
    const float c = Random::value();
    Random::SetState(saved);
    EXPECT_EQ(Random::Range(0, 1000), a);
    EXPECT_EQ(Random::Range(0, 1000), b);
    EXPECT_EQ(Random::value(), c);
}

TEST(Random, AllZeroStateIsRefused) {
    testing_support::CapturedLog log;
    Random::InitState(0);
    const auto before = Random::state();
    Random::SetState(Random::State{});
    EXPECT_EQ(Random::state(), before);
    EXPECT_EQ(log.Errors().size(), 1u);
    // The OR is zero just when both draws are zero, so one zero draw by chance does no harm.
    EXPECT_NE(Random::Range(0, INT_MAX) | Random::Range(0, INT_MAX), 0);
}

}  // namespace
