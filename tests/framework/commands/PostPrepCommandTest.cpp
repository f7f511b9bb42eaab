/*
 * Checks two static functions of PostPrepCommand directly, without a facade or a running engine.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "framework/commands/PostPrepCommand.h"

using Pellorin::PostPrepCommand;

// The file scheme is recognised in either case, and the address keeps its spelling.
TEST(PostPrepCommandTest, LineSettingsAddressCarriesTheTicksExceptForAFileServer) {
    EXPECT_EQ(PostPrepCommand::LineSettingsUrl("http://line.example", "line.json", 638712345678901234),
              "http://line.example/line.json?t=638712345678901234");
    EXPECT_EQ(PostPrepCommand::LineSettingsUrl("file:///srv/line", "line.json", 5), "file:///srv/line/line.json");
    EXPECT_EQ(PostPrepCommand::LineSettingsUrl("FILE:///srv/line", "line.json", 5), "FILE:///srv/line/line.json");
}

TEST(PostPrepCommandTest, TicksCountLocalTimeFromTheFirstDayOfYearOne) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // A tick is 100 nanoseconds, so a second has 10000000; the constant is the count at the start
    // of 1970.
    const std::int64_t expected =
        621355968000000000LL + (static_cast<std::int64_t>(now) + local.tm_gmtoff) * 10000000LL;
    const std::int64_t ticks = PostPrepCommand::LocalTicksNow();
    EXPECT_GE(ticks, expected - 10000000LL);
    EXPECT_LE(ticks, expected + 20000000LL);
}
