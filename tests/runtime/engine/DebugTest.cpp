/*
 * Logs through Debug and checks what its sinks receive: the lines in order with their type, and
 * nothing more once a sink is removed by its id.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/CapturedLog.h"

using engine::Debug;
using engine::LogType;

TEST(Debug, SinksReceiveLinesWithTheirType) {
    testing_support::CapturedLog log;
    Debug::Log("[INFO] hello");
    Debug::LogWarning("[WARNING] careful");
    Debug::LogErrorFormat("[ERROR] {0} notification.Body type is error!", "Foo");
    Debug::LogException(std::runtime_error("boom"));
    // An int is no std::exception and has no message to read, so the line gets a fixed text.
    Debug::LogException(std::make_exception_ptr(42));
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].type, LogType::Log);
    EXPECT_EQ(lines[1].type, LogType::Warning);
    EXPECT_EQ(lines[2].message, "[ERROR] Foo notification.Body type is error!");
    EXPECT_EQ(lines[3].type, LogType::Exception);
    EXPECT_EQ(lines[3].message, "boom");
    EXPECT_EQ(lines[4].message, "unknown exception");
}

TEST(Debug, RemovedSinkHearsNothing) {
    int calls = 0;
    int id = Debug::AddSink([&](LogType, const std::string&) { ++calls; });
    Debug::Log("one");
    Debug::RemoveSink(id);
    Debug::Log("two");
    EXPECT_EQ(calls, 1);
}
