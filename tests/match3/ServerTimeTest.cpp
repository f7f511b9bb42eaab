/*
 * Checks that dates are read, written and subtracted to the second, and that a component gets the
 * current time over HTTP or falls back to the device's clock. The date tests are plain value
 * checks. The component tests talk to a test server whose answers come from another thread, so
 * they step frames in real time until the outcome shows. A new component sends two requests, one
 * on waking and one on enabling, and the expected counts rest on that. The event for a received
 * date is static and outlives the component, so its handlers are removed after each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "match3/DateTimeText.h"
#include "match3/ServerTime.h"
#include "runtime/engine/GameObject.h"
#include "support/EngineTest.h"
#include "support/HttpServer.h"

namespace {

using Corvela::DateTime;

DateTime Civil(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    // The result is unwrapped without a check, so pass only dates that exist in the calendar.
    return DateTime::FromCivil(y, mo, d, h, mi, s).value();
}

// The local time of a UTC moment, as the parser gives a zoned date.
DateTime LocalOfUtc(int y, int mo, int d, int h, int mi, int s) {
    // std::tm counts years from 1900 and months from 0, so December 2026 goes in as 126 and 11.
    std::tm utc{};
    utc.tm_year = y - 1900;
    utc.tm_mon = mo - 1;
    utc.tm_mday = d;
    utc.tm_hour = h;
    utc.tm_min = mi;
    utc.tm_sec = s;
    // timegm takes the fields as UTC. mktime would apply the machine's own zone and shift the
    // expected moment.
    return DateTime::FromUnixUtc(static_cast<std::int64_t>(timegm(&utc)));
}

// Zoned texts are compared through LocalOfUtc, so the table holds in whatever zone the machine
// uses: 15:55:04+02:00 and 13:55:04Z are one moment. Fractions of a second are dropped, 12 AM is
// hour 0, 12 PM is hour 12, and hour 13 without AM or PM is read on the 24-hour clock.
TEST(DateTimeText, ReadsTheInvariantFormAndTheFormsOfEarlierBuilds) {
    struct Case {
        const char* text;
        DateTime expected;
    } cases[] = {
        {"2026-12-26T13:55:04", Civil(2026, 12, 26, 13, 55, 4)},
        {"  2026-12-26 13:55:04\n", Civil(2026, 12, 26, 13, 55, 4)},
        {"2026-12-26T13:55:04.1234567", Civil(2026, 12, 26, 13, 55, 4)},
        {"2026-12-26", Civil(2026, 12, 26)},
        {"12/26/2026 1:55:04 PM", Civil(2026, 12, 26, 13, 55, 4)},
        {"12/26/2026 12:05:00 AM", Civil(2026, 12, 26, 0, 5, 0)},
        {"12/26/2026 12:05:00 PM", Civil(2026, 12, 26, 12, 5, 0)},
        {"12/26/2026 13:55:04", Civil(2026, 12, 26, 13, 55, 4)},
        {"2/29/2024 9:00:00 am", Civil(2024, 2, 29, 9, 0, 0)},
        {"2026-12-26T13:55:04Z", LocalOfUtc(2026, 12, 26, 13, 55, 4)},
        {"2026-12-26T15:55:04+02:00", LocalOfUtc(2026, 12, 26, 13, 55, 4)},
        {"Sat, 26 Dec 2026 13:55:04 GMT", LocalOfUtc(2026, 12, 26, 13, 55, 4)},
        {"1/1/0001 12:00:00 AM", DateTime()},
    };
    for (const auto& c : cases) {
        auto parsed = DateTime::Parse(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.expected) << c.text << " read as " << parsed->ToString();
    }
}

// The whole text has to be a date: a good beginning with words after it fails, and so do month 13,
// 30 February, hour 24, minute 61, a two-digit year and hour 13 together with PM. Failure is an
// empty result, not a zero date.
TEST(DateTimeText, RefusesTextsThatAreNoDate) {
    for (const char* text : {"", "   ", "not a date", "2026-13-01T00:00:00", "2/30/2026 10:00:00",
                             "12/26/2026 13:55:04 PM", "2026-12-26T24:00:00", "2026-12-26T10:61", "12/26/26",
                             "2026-12-26T10:00:00 trailing", "<html>500</html>"}) {
        EXPECT_FALSE(DateTime::Parse(text).has_value()) << text;
    }
}

TEST(DateTimeText, WritesTheInvariantFormAndReadsItBack) {
    const DateTime date = Civil(2026, 3, 7, 8, 9, 5);
    EXPECT_EQ(date.ToString(), "2026-03-07T08:09:05");
    EXPECT_EQ(DateTime::Parse(date.ToString()), date);
    EXPECT_EQ(DateTime().ToString(), "0001-01-01T00:00:00");
    // The text holds whole seconds, so this round trip would fail if comparing dates saw a finer
    // part of the current time.
    const DateTime now = DateTime::Now();
    EXPECT_EQ(DateTime::Parse(now.ToString()), now);
}

TEST(DateTimeText, ZeroDateAndEmptyTextMeanNoDate) {
    for (const char* text : {"", "  ", "1/1/0001 12:00:00 AM", "01/01/0001 00:00:00", "0001-01-01T00:00:00"})
        EXPECT_TRUE(DateTime::IsNoDate(text)) << text;
    EXPECT_FALSE(DateTime::IsNoDate("2026-12-26T13:55:04"));
    // Only midnight of the first day stands for no date; one second later is already a real one.
    EXPECT_FALSE(DateTime::IsNoDate("1/1/0001 12:00:01 AM"));
}

TEST(DateTimeText, CountsSecondsAcrossMonthsAndLeapDays) {
    // From 23:00 on 28 February to 01:00 on 1 March is 1 + 1 hours, plus the 24 of 29 February in
    // a leap year.
    EXPECT_EQ(Civil(2024, 3, 1, 1).SecondsSince(Civil(2024, 2, 28, 23)), 26 * 3600);
    EXPECT_EQ(Civil(2023, 3, 1, 1).SecondsSince(Civil(2023, 2, 28, 23)), 2 * 3600);
    // The result is signed: an earlier date minus a later one is negative.
    EXPECT_EQ(Civil(2026, 12, 26).SecondsSince(Civil(2026, 12, 26, 0, 0, 30)), -30);
    EXPECT_EQ(Civil(2026, 12, 31, 23, 59, 59).AddSeconds(1), Civil(2027, 1, 1));
}

class ServerTimeTest : public testing_support::EngineTest {
protected:
    // Handlers of the tests capture local counters by reference. Left in the static event, they
    // would write to a dead variable when a later test receives a date.
    ~ServerTimeTest() override { Corvela::ServerTime::OnDateReceived.Clear(); }

    // A ServerTime on a new object, asking this address, awake and enabled.
    Corvela::ServerTime* Make(const std::string& url) {
        auto object = engine::GameObject::Create("ServerTime");
        // The object stays inactive until the address and timeout are set, because activating it
        // sends the requests at once.
        object->SetActive(false);
        auto* component = object->AddComponent<Corvela::ServerTime>().get();
        component->timeServiceUrl = url;
        component->timeoutSeconds = 5;
        object->SetActive(true);
        return component;
    }

    // Frames until the condition holds, in real time since the answers come from another thread.
    bool RunUntilReal(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        // A steady clock keeps the limit right even if the system time is changed during the wait.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (condition()) return true;
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // One last look, since the condition may have come true in the final frame or sleep.
        return condition();
    }

    // Each test gets a fresh fixture and so its own server, which lets request counts start from
    // zero.
    testing_support::HttpServer server;
};

TEST_F(ServerTimeTest, FetchesTheServiceTimeOnWakingAndEnabling) {
    server.Serve("/now", "12/26/2026 1:55:04 PM", "text/plain");
    int raised = 0;
    Corvela::ServerTime::OnDateReceived += [&raised] { ++raised; };
    auto* clock = Make(server.url() + "/now");
    EXPECT_EQ(Corvela::ServerTime::THIS, clock);
    EXPECT_FALSE(clock->dateReceived);

    // Both requests raise the event, so waiting for the second also makes sure that the request
    // count below is final.
    ASSERT_TRUE(RunUntilReal([&] { return raised == 2; }));
    EXPECT_TRUE(clock->dateReceived);
    EXPECT_EQ(clock->serverTime, Civil(2026, 12, 26, 13, 55, 4));
    EXPECT_EQ(server.RequestCount("/now"), 2);
    EXPECT_EQ(server.Requests("/now")[0].method, "GET");
    EXPECT_TRUE(server.Requests("/now")[0].query.empty());
    EXPECT_TRUE(log.Warnings().empty());
}

TEST_F(ServerTimeTest, FailedOrEmptyAnswerGivesTheDeviceTime) {
    // Two failures are queued because the component asks twice; with one, the second request would
    // not get the 503.
    server.FailNext("/now", 503, 2);
    server.Serve("/empty", "", "text/plain");
    for (const std::string path : {"/now", "/empty", "/missing"}) {
        // The device time cannot be known exactly, so it is bracketed between a reading before the
        // component exists and one after the answer.
        const DateTime before = DateTime::Now();
        auto* clock = Make(server.url() + path);
        ASSERT_TRUE(RunUntilReal([&] { return clock->dateReceived; })) << path;
        EXPECT_GE(clock->serverTime, before) << path;
        EXPECT_LE(clock->serverTime, DateTime::Now()) << path;
    }
    EXPECT_TRUE(log.HasContaining("503")) << "the failure names the status";
}

TEST_F(ServerTimeTest, AnswerThatIsNotADateLeavesNoDate) {
    server.Serve("/now", "hello", "text/plain");
    int raised = 0;
    Corvela::ServerTime::OnDateReceived += [&raised] { ++raised; };
    auto* clock = Make(server.url() + "/now");
    // Neither the event nor dateReceived can signal the end here, so the wait is for both requests
    // and the warning each of them logs.
    ASSERT_TRUE(RunUntilReal([&] { return server.RequestCount("/now") == 2 && log.Warnings().size() == 2; }));
    // A few more frames give a wrongly raised event the chance to show up before its absence is
    // checked.
    RunFrames(3);
    EXPECT_FALSE(clock->dateReceived);
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(clock->serverTime.IsZero());
    EXPECT_TRUE(log.HasContaining("\"hello\" is not a date"));
}

TEST_F(ServerTimeTest, TestDateReplacesTheAnswerInTheEditorOnly) {
    server.Serve("/now", "2026-12-26T13:55:04", "text/plain");
    // The same served date and TestDate are used in both rounds, so only the editor setting can
    // explain the different result.
    for (const bool editor : {true, false}) {
        engine::Application::SetPlatform(editor ? engine::RuntimePlatform::LinuxEditor
                                                : engine::RuntimePlatform::LinuxPlayer);
        engine::Application::SetIsEditor(editor);
        auto object = engine::GameObject::Create("ServerTime");
        object->SetActive(false);
        auto* clock = object->AddComponent<Corvela::ServerTime>().get();
        clock->timeServiceUrl = server.url() + "/now";
        clock->TestDate = "2027-01-02T03:04:05";
        object->SetActive(true);
        ASSERT_TRUE(RunUntilReal([&] { return clock->dateReceived; }));
        EXPECT_EQ(clock->serverTime, editor ? Civil(2027, 1, 2, 3, 4, 5) : Civil(2026, 12, 26, 13, 55, 4)) << editor;
    }
}

}  // namespace
