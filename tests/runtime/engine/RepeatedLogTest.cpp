/*
 * Checks that repeated messages are grouped by a key, written at the first report and totalled at
 * a flush, which also clears the counts.
 */
#include <gtest/gtest.h>

#include "runtime/engine/RepeatedLog.h"
#include "support/CapturedLog.h"

using engine::LogType;
using engine::RepeatedLog;

TEST(RepeatedLog, EachKindIsWrittenOnceAndItsCountWhenTheFailuresStop) {
    testing_support::CapturedLog log;
    RepeatedLog failures;
    // The key stays the same while the text changes, so five reports leave one line, the first,
    // ending in t=0.
    for (int i = 0; i < 5; ++i) failures.Report(LogType::Error, "refused a", "[ERROR] refused\nhttp://a/?t=" + std::to_string(i));
    EXPECT_TRUE(failures.Report(LogType::Log, "start", "[INFO] OnStart"));
    EXPECT_FALSE(failures.Report(LogType::Error, "refused a", "[ERROR] refused\nhttp://a/?t=9"));
    EXPECT_EQ(failures.Count("refused a"), 6);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].message, "[ERROR] refused\nhttp://a/?t=0");

    failures.Flush();
    ASSERT_EQ(log.Lines().size(), 3u) << "a kind seen once has nothing to add";
    EXPECT_EQ(log.Lines()[2].type, LogType::Error);
    // Five reports from the loop and one after it make 6. The count goes at the end of the first
    // line, ahead of the address.
    EXPECT_EQ(log.Lines()[2].message, "[ERROR] refused (6 times in all)\nhttp://a/?t=0");

    // After the flush the same failure is news again.
    EXPECT_EQ(failures.Count("refused a"), 0);
    EXPECT_TRUE(failures.Report(LogType::Error, "refused a", "[ERROR] refused\nhttp://a/"));
    failures.Flush();
    EXPECT_EQ(log.Lines().size(), 4u);
}
