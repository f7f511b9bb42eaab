/*
 * Checks two thin layers over outside services: analytics calls passed on to a recording client,
 * and a notification count fetched through the host. The analytics tests write a settings file,
 * run the initialisation and compare the recorded calls with the expected names and arguments. The
 * community tests start a fetch, store a message, hand in the answer text and run frames until the
 * callback gets a number. Both rely on singletons, which are put back between tests.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/PlatformTest.h"
#include "platform/ads/TapTapSDKCommunityController.h"
#include "platform/ads/UmengAnalyticsController.h"
#include "runtime/services/AnalyticsClient.h"

namespace {

using GameCenterSDK::UmengController;
using services::AnalyticsClient;
using Call = AnalyticsClient::Call;

// Clears the client and the log flag on both sides of a test, since both are process-wide and
// would otherwise show calls from an earlier one.
class AnalyticsTest : public testing_support::PlatformTest {
protected:
    AnalyticsTest() {
        AnalyticsClient::Instance().ResetForTests();
        UmengController::EnabledLog = false;
        // Settings are looked up in the test's own directory, so a test that writes none runs with
        // the file missing.
        engine::Application::SetResourcesPath(tempDir().string());
    }
    ~AnalyticsTest() override {
        AnalyticsClient::Instance().ResetForTests();
        UmengController::EnabledLog = false;
    }
    // Has to run before the initialisation. The temporary stream closes at the end of the
    // statement, so the text is on disk when the settings are read.
    void WriteLocalSettings(const std::string& json) { std::ofstream(tempDir() / "LocalSettings.json") << json; }
};

TEST_F(AnalyticsTest, InitStartsWithTheConfiguredKeyAndLine) {
    WriteLocalSettings(R"({"line":"tap01","umengKey":"k-from-settings"})");
    // The flag is set first because the initialisation is what hands it to the client.
    UmengController::EnabledLog = true;
    UmengController::UMSDKInit();
    const auto& client = AnalyticsClient::Instance();
    EXPECT_TRUE(client.Started());
    EXPECT_TRUE(client.LogSwitchSet());
    EXPECT_TRUE(client.LogEnabled());
    EXPECT_EQ(client.Calls(), (std::vector<Call>{{"start", {"k-from-settings", "tap01"}}}));
}

TEST_F(AnalyticsTest, InitWithoutKeyStartsNothingAndLeavesLogging) {
    WriteLocalSettings(R"({"line":"tap01","umengKey":""})");
    // Logging is asked for on purpose: the empty key must stop the initialisation before the log
    // switch is touched.
    UmengController::EnabledLog = true;
    UmengController::UMSDKInit();
    EXPECT_FALSE(AnalyticsClient::Instance().Started());
    EXPECT_FALSE(AnalyticsClient::Instance().LogSwitchSet());
    // Events still reach the client.
    UmengController::OnEvent("open");
    EXPECT_EQ(AnalyticsClient::Instance().Calls(), (std::vector<Call>{{"event", {"open"}}}));
}

TEST_F(AnalyticsTest, MissingSettingsAreLoggedAndStartNothing) {
    UmengController::UMSDKInit();
    EXPECT_FALSE(AnalyticsClient::Instance().Started());
    EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(AnalyticsTest, EventsReachTheClientWithTheirArgumentsInOrder) {
    // The arguments are not passed on in the order given: the final 2 moves up to second place, so
    // the client records 10, 2, gem, 1, 10.
    UmengController::OnPay(10.0, "gem", 1, 10.0, 2);
    UmengController::OnEvent("win", "level3");
    UmengController::OnEvent("shop", std::map<std::string, std::string>{{"item", "gem"}});
    UmengController::OnBuy("gem", 2, 1.5);
    UmengController::OnBonus(5.0, 3);
    UmengController::OnBonus("key", 1, 2.0, 4);
    UmengController::OnProfileSignIn("tap", "p1");
    UmengController::OnSetPlayerLevel(7);
    // Amounts are recorded as text without needless decimals, so 10.0 becomes 10 while 1.5 stays.
    // The overload decides the call name: a map gives eventAttributes with key=value text, and a
    // bonus with an item gives bonusItem.
    const std::vector<Call> expected{
        {"pay", {"10", "2", "gem", "1", "10"}}, {"event", {"win", "level3"}},
        {"eventAttributes", {"shop", "item=gem"}}, {"buy", {"gem", "2", "1.5"}},
        {"bonus", {"5", "3"}}, {"bonusItem", {"key", "1", "2", "4"}},
        {"profileSignIn", {"tap", "p1"}}, {"playerLevel", {"7"}},
    };
    EXPECT_EQ(AnalyticsClient::Instance().Calls(), expected);
}

class CommunityTest : public testing_support::PlatformTest {
protected:
    // The scripted host accepts the request, so the fetch goes on to wait for its answer.
    CommunityTest() { host->On("FetchNotification").Returns(engine::HostValue(true)); }

    // Starts a fetch and answers it as the host would, with the stored message and data.
    int Fetch(const std::optional<std::string>& msg, const std::string& data) {
        Platform();
        // No case expects -1, so a callback that did not run shows up as a failure.
        int answered = -1;
        auto& controller = *GameCenterSDK::TapTapSDKController::mInstance();
        controller.FetchNotification([&](int n) { answered = n; });
        EXPECT_TRUE(controller.FetchNotificationStates());
        RunFrames(1);
        // The message is stored before the answer arrives, because the result depends on both: a
        // count with a missing or failed message gives 0.
        GameCenterSDK::MCallSDKData::getInstance().MutableTapTapInfo().SetMsg(msg);
        GameCenterSDK::MHandlerTapSDK::getInstance().From_FetchNotificationState(data);
        RunFrames(2);
        // The state must be back at 0 after an answer, which also lets the next row fetch again
        // through the same controller.
        EXPECT_EQ(controller.FetchNotificationStates()->NetState(), 0);
        return answered;
    }
};

TEST_F(CommunityTest, AnswersTheCountOrZero) {
    // 4294967296 is 2 to the power of 32 and does not fit an int, and 12a is not a number to its
    // end, so both give 0. A negative count such as -3 is passed on unchanged.
    struct Case {
        std::optional<std::string> msg;
        std::string data;
        int expected;
    } cases[] = {
        {"ok", "12", 12},
        {"", "12", 0},            // no message
        {std::nullopt, "12", 0},  // no message
        {"Fetch Error", "12", 0},
        {"ok", "-3", -3},
        {"ok", "4294967296", 0},  // beyond 32 bits: answered, not left waiting
        {"ok", "12a", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data + " / " + c.msg.value_or("<null>"));
        EXPECT_EQ(Fetch(c.msg, c.data), c.expected);
    }
}

TEST_F(CommunityTest, ErrorAnswerAndTimeOutAnswerZero) {
    // The stored message is fine here, so the zero comes from the answer text, whatever its letter
    // case.
    EXPECT_EQ(Fetch("ok", "eRRor"), 0);

    Platform();
    // No answer is sent in this part. The clock stands at 0 when the fetch starts and then jumps
    // to 1000, so the wait runs out without real time passing.
    GameCenterSDK::MRequestClock::SetSource([] { return 0.0; });
    int answered = -1;
    GameCenterSDK::TapTapSDKController::mInstance()->FetchNotification([&](int n) { answered = n; });
    GameCenterSDK::MRequestClock::SetSource([] { return 1000.0; });
    RunFrames(2);
    EXPECT_EQ(answered, 0);
}

}  // namespace
