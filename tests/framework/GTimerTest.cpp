/*
 * Checks that Ticks starts at zero or above, never drops over a thousand calls in a row, and gains
 * at least 25 across a 25 ms sleep.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "framework/GTimer.h"

TEST(GTimer, TicksAreMillisecondsThatNeverGoBack) {
    const auto first = Pellorin::GTimer::Ticks();
    EXPECT_GE(first, 0);
    std::int64_t last = first;
    for (int i = 0; i < 1000; ++i) {
        const auto now = Pellorin::GTimer::Ticks();
        ASSERT_GE(now, last);
        last = now;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_GE(Pellorin::GTimer::Ticks() - first, 25);
}
