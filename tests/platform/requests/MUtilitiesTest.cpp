/*
 * Drives the services facade against a scripted host, covering sign-in and sign-out, rewarded
 * video, sharing, events and the verification steps. The usual path is a facade call that sends a
 * host request, a text handed in with host->Answer, and RunFrames to deliver it, after which a
 * callback fills a small answer record. Sign-in and video requests made while one is running join
 * it and share its outcome. Failed sign-ins, shows and shares reach the caller as "error!",
 * whatever the cause. The callbacks write into locals of the test by reference, so those must live
 * until the answer has come.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "framework/BBKeys.h"
#include "platform/PlatformTest.h"
#include "platform/requests/MCoroutineUtils.h"
#include "runtime/engine/Time.h"
#include "runtime/mvc/Facade.h"

using GameCenterSDK::MCallSDKData;
using GameCenterSDK::MDataPlayerInfo;
using GameCenterSDK::MText;
using Pellorin::MUtilities;
using InitStates = Pellorin::MUtilities::InitStates;

namespace {

// Counts "Garden.LoginStatusChange" on the facade.
class LoginWatcher : public mvc::Mediator {
public:
    LoginWatcher() : mvc::Mediator("LoginWatcher") {}
    std::vector<std::string> ListNotificationInterests() override { return {"Garden.LoginStatusChange"}; }
    void HandleNotification(mvc::INotification& notification) override {
        ++heard;
        // Copies the signed-in id at the moment of the announcement, which lets a test prove that
        // the player record was already replaced by then. A missing id is kept as empty text.
        signedInWhenHeard = MCallSDKData::getInstance().PlayerInfo().unionid.value_or("");
        (void)notification;
    }
    int heard = 0;
    std::string signedInWhenHeard;
};

// Counting calls tells a missing answer from a doubled one, and the frame number shows when it
// came. The -1 stands for not answered yet.
struct LoginAnswer {
    int calls = 0;
    MText error;
    std::optional<MDataPlayerInfo> player;
    int frame = -1;
};

class ServicesFacade : public testing_support::PlatformTest {
protected:
    ServicesFacade() {
        Platform();
        // The return value only says how the host took the request; the outcome comes later
        // through host->Answer. A test may script a method again to replace its entry here, for
        // example with Throws or with false for a refused show.
        host->On("CallUserLogin").Returns(HostNull());
        host->On("CallUserLogout").Returns(HostNull());
        host->On("CallNativeShare").Returns(HostNull());
        host->On("CallShowAds").Returns(true);
        host->On("CallCloseAds").Returns(true);
    }
    // The core is kept under its name outside the fixture, so it is removed here, or the watcher
    // of one test would still be registered in the next.
    ~ServicesFacade() override { mvc::Facade::RemoveCore("AppFacade"); }

    static engine::HostValue HostNull() { return engine::HostValue(); }

    MUtilities& facade() { return MUtilities::GetInstance(); }

    // Keeps a reference to the record, not a copy: the record must outlive the request.
    MUtilities::LoginCallback Record(LoginAnswer& answer) {
        return MUtilities::LoginCallback([&answer](const MText& error, const std::optional<MDataPlayerInfo>& player) {
            ++answer.calls;
            answer.error = error;
            answer.player = player;
            answer.frame = engine::Time::frameCount();
        });
    }

    // Call this before the sign-in, since only announcements made after the registration are
    // counted. The returned pointer is how the test reads the count.
    std::shared_ptr<LoginWatcher> WatchLogins() {
        auto appFacade = mvc::Facade::GetInstance("AppFacade");
        Pellorin::Blackboard::Set(Pellorin::BBKeys::AppFacade, appFacade);
        auto watcher = std::make_shared<LoginWatcher>();
        appFacade->RegisterMediator(watcher);
        return watcher;
    }
};

TEST_F(ServicesFacade, SignInAnsweredInTheNextFrameAnnouncesAndAnswersThePlayer) {
    auto watcher = WatchLogins();
    LoginAnswer answer;
    facade().Call_SDKLogin(Record(answer));
    // The outer fields are split by "&" and the player's own fields inside info are name={value}
    // pairs split by ";". Here that gives unionid "u1" and sex as the number 2.
    host->Answer("code=12&msg=ok&info=unionid={u1};nickname={Ann};sex={2};headimgurl={h}");
    RunFrames(1);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_FALSE(answer.error.has_value());
    ASSERT_TRUE(answer.player.has_value());
    EXPECT_EQ(answer.player->unionid, "u1");
    EXPECT_EQ(answer.player->sex, 2);
    EXPECT_EQ(answer.frame, 1);  // at the end of the frame the answer arrived in
    EXPECT_EQ(watcher->heard, 1);
    EXPECT_EQ(watcher->signedInWhenHeard, "u1");  // the record is replaced before the announcement
    EXPECT_EQ(host->CountOf("CallUserLogin"), 1);
    EXPECT_EQ(GameCenterSDK::MHandlerUserInfo::getInstance().StateSDKLogin()->NetState(), 0);  // consumed
}

TEST_F(ServicesFacade, TwoSignInsShareOneHostRequestAndOneAnswer) {
    LoginAnswer first, second;
    facade().Call_SDKLogin(Record(first));
    facade().Call_SDKLogin(Record(second));
    // The second sign-in found a request running and only added its callback, so one host answer
    // must satisfy both records.
    EXPECT_EQ(host->CountOf("CallUserLogin"), 1);
    host->Answer("code=12&msg=ok&info=unionid={u1}");
    RunFrames(1);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    ASSERT_TRUE(first.player && second.player);
    EXPECT_EQ(second.player->unionid, "u1");
}

TEST_F(ServicesFacade, SignInWithAnErrorAfterASuccessAnswersFailure) {
    auto watcher = WatchLogins();
    LoginAnswer ok, failed;
    facade().Call_SDKLogin(Record(ok));
    host->Answer("code=12&msg=ok&info=unionid={u1}");
    RunFrames(1);
    ASSERT_TRUE(ok.player.has_value());

    // The failed request must not hand out the player left from the first one. The error caller
    // gets no player, yet the stored record keeps "u1", and the watcher hears both the success and
    // the failure, hence 2.
    facade().Call_SDKLogin(Record(failed));
    host->Answer("code=16&msg=login error&info=");
    RunFrames(1);
    EXPECT_EQ(failed.calls, 1);
    EXPECT_EQ(failed.error, "error!");
    EXPECT_FALSE(failed.player.has_value());
    // the player who signed in before stays signed in for everyone else
    EXPECT_EQ(MCallSDKData::getInstance().PlayerInfo().unionid, "u1");
    EXPECT_EQ(watcher->heard, 2);
}

TEST_F(ServicesFacade, SignInWithoutUnionIdOrUnreadableRecordFails) {
    LoginAnswer noId, unreadable;
    facade().Call_SDKLogin(Record(noId));
    // Code 12 alone is not enough for success: without a unionid the sign-in counts as failed.
    host->Answer("code=12&msg=ok&info=nickname={Ann}");
    RunFrames(1);
    EXPECT_EQ(noId.error, "error!");

    facade().Call_SDKLogin(Record(unreadable));
    // The sex field is not a number, which rejects the whole record. The valid "u2" is not stored
    // either, so the id stays empty.
    host->Answer("code=12&msg=ok&info=unionid={u2};sex={x}");
    RunFrames(1);
    EXPECT_EQ(unreadable.error, "error!");
    EXPECT_EQ(MCallSDKData::getInstance().PlayerInfo().unionid, "");
}

TEST_F(ServicesFacade, TimedOutSignInAnswersFailureAndTheLateAnswerIsDropped) {
    LoginAnswer timedOut, next;
    facade().Call_SDKLogin(Record(timedOut));
    // At one second a frame, 34 frames stay just below the 35-second limit and two more make 36,
    // just past it. The exact boundary frame is left out, so the test does not depend on how the
    // limit itself is compared.
    RunFrames(34, 1.0f);
    EXPECT_EQ(timedOut.calls, 0);
    RunFrames(2, 1.0f);
    EXPECT_EQ(timedOut.calls, 1);
    EXPECT_EQ(timedOut.error, "error!");
    EXPECT_TRUE(log.Has(engine::LogType::Warning, "[PellorinSDK]SDKLogin request timed out after 35 s"));

    // the answer to the timed-out request arrives now: it is not the next caller's
    host->Answer("code=12&msg=ok&info=unionid={late}");
    RunFrames(1, 1.0f);
    EXPECT_TRUE(log.Has(engine::LogType::Warning, "[PellorinSDK]SDKLogin answer without a running request dropped"));
    EXPECT_EQ(MCallSDKData::getInstance().PlayerInfo().unionid, "");
    facade().Call_SDKLogin(Record(next));
    // A count of 2 shows that the timed-out request was really finished: had it still been
    // running, this caller would have joined it and no new host call would have gone out.
    EXPECT_EQ(host->CountOf("CallUserLogin"), 2);
    RunFrames(3, 1.0f);
    EXPECT_EQ(next.calls, 0);  // still waiting for its own answer
    host->Answer("code=12&msg=ok&info=unionid={u3}");
    RunFrames(1, 1.0f);
    ASSERT_TRUE(next.player.has_value());
    EXPECT_EQ(next.player->unionid, "u3");
}

TEST_F(ServicesFacade, HostWithoutTheLoginMethodFailsAtOnce) {
    // Replaces the script set by the fixture. The exception is caught and logged, and the caller
    // hears of it in the frame's delivery like any other failure, so code after the call can still
    // finish its setup before the callback runs.
    host->On("CallUserLogin").Throws("no such method in this build");
    LoginAnswer answer;
    facade().Call_SDKLogin(Record(answer));
    EXPECT_EQ(answer.calls, 0);  // answered at the end of the frame, not inside the call
    RunFrames(1);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.error, "error!");
    EXPECT_TRUE(log.HasContaining("[PellorinSDK]HostException(HostError): no such method in this build"));
    // The request has to go back to not running even though the host call threw, because a request
    // left running would be joined by the next sign-in and never reach the host.
    EXPECT_EQ(GameCenterSDK::MHandlerUserInfo::getInstance().StateSDKLogin()->RunState(), 0);
}

TEST_F(ServicesFacade, MissingCallbackIsLoggedNotCalled) {
    // A null callback does not stop the request. The answer is still processed, and the missing
    // callback shows up as a logged error at delivery.
    facade().Call_SDKLogin(nullptr);
    host->Answer("code=12&msg=ok&info=unionid={u1}");
    RunFrames(1);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "[PellorinSDK]Action is null"));
}

TEST_F(ServicesFacade, SignOutAlwaysAnswersOne) {
    std::vector<int> answers;
    facade().Call_SDKLogout([&](int result) { answers.push_back(result); });
    // The host reports a failure, yet the callback gets 1, so callers cannot learn from this
    // number whether the sign-out worked.
    host->Answer("code=18&msg=logout failed");
    RunFrames(1);
    EXPECT_EQ(answers, std::vector<int>{1});
}

TEST_F(ServicesFacade, ExitAnswersOneBeforeAskingTheHost) {
    int hostCallsWhenAnswered = -1;
    host->On("CallExitGame").Returns(HostNull());
    EXPECT_TRUE(facade().Call_SDKExit([&](int result) {
        EXPECT_EQ(result, 1);
        // Takes the host's call count inside the callback. It is 0 there and 1 after the call
        // returns, which proves the order: answer first, then the host request.
        hostCallsWhenAnswered = host->CountOf("CallExitGame");
    }));
    EXPECT_EQ(hostCallsWhenAnswered, 0);
    EXPECT_EQ(host->CountOf("CallExitGame"), 1);
}

// --- rewarded video ---------------------------------------------------------

struct PlayAnswer {
    int calls = 0;
    MText error;
    // Neither of the real outcomes, 1 for played and 0 for failed, so a callback that never ran
    // stands out.
    int result = -1;
};

class RewardedVideo : public ServicesFacade {
protected:
    // Makes one full round trip: show, host answer, one frame. The callback writes into a local of
    // this method, so the answer has to be delivered before the return.
    PlayAnswer Play(const std::string& answerText, int adType = 0) {
        PlayAnswer answer;
        facade().Call_SDKPlayAds(
            [&answer](const MText& error, int result) {
                ++answer.calls;
                answer.error = error;
                answer.result = result;
            },
            adType, "rewardJigsaw");
        host->Answer(answerText);
        RunFrames(1);
        return answer;
    }
    static int Count() { return engine::PlayerPrefs::GetInt("PlayVideoAds_Count", 0); }
};

// A show fails when its message contains "error" anywhere and in any letter case. So
// "TimeOutErRoR" and even "terrors" fail, while "user closed early" passes although its code is
// 52, and "play error" fails with code 51.
TEST_F(RewardedVideo, MessageDecidesWhateverTheCode) {
    struct Case {
        const char* answer;
        bool played;
    } cases[] = {
        {"code=51&msg=reward granted", true},  {"code=52&msg=user closed early", true},
        {"code=51&msg=ERROR: no fill", false}, {"code=51&msg=play error", false},
        {"code=52&msg=TimeOutErRoR", false},   {"code=51&msg=terrors", false},
    };
    int successes = 0;
    for (const auto& c : cases) {
        const PlayAnswer answer = Play(c.answer);
        ASSERT_EQ(answer.calls, 1) << c.answer;
        if (c.played) {
            ++successes;
            EXPECT_FALSE(answer.error.has_value()) << c.answer;
            EXPECT_EQ(answer.result, 1) << c.answer;
        } else {
            EXPECT_EQ(answer.error, "error!") << c.answer;
            EXPECT_EQ(answer.result, 0) << c.answer;
        }
    }
    // Only successful shows raise the stored count: the table has two of them, so six shows leave
    // it at 2.
    EXPECT_EQ(Count(), successes);
    const auto shows = host->CallsOf("CallShowAds");
    ASSERT_EQ(shows.size(), std::size(cases));
    // The host gets two arguments, the ad type as a number and a map that holds the scene name
    // under "adScene".
    engine::HostMap scene;
    scene.put("adScene", engine::HostValue("rewardJigsaw"));
    EXPECT_EQ(shows[0].args, (std::vector<engine::HostValue>{engine::HostValue(0), engine::HostValue(scene)}));
}

TEST_F(RewardedVideo, TwoShowsBeforeTheAnswerShareOneHostRequestAndItsResult) {
    PlayAnswer first, second;
    auto into = [](PlayAnswer& answer) {
        return [&answer](const MText& error, int result) {
            ++answer.calls;
            answer.error = error;
            answer.result = result;
        };
    };
    facade().Call_SDKPlayAds(into(first), 0, "rewardPlay");
    // Joins the running show, so its own scene name never reaches the host. Both callers get the
    // one result, and a failed show is not counted for either.
    facade().Call_SDKPlayAds(into(second), 0, "rewardRevive");
    EXPECT_EQ(host->CountOf("CallShowAds"), 1);
    host->Answer("code=52&msg=Ad Error: closed");
    RunFrames(1);
    for (const PlayAnswer* answer : {&first, &second}) {
        EXPECT_EQ(answer->calls, 1);
        EXPECT_EQ(answer->error, "error!");
        EXPECT_EQ(answer->result, 0);
    }
    EXPECT_EQ(Count(), 0);
}

TEST_F(RewardedVideo, OnlyTypeZeroIsCountedAndTheCountStopsAtTheTop) {
    (void)Play("code=51&msg=ok", 2);
    EXPECT_EQ(Count(), 0);
    // The count already holds the largest int, and adding one would overflow, which is undefined
    // for signed numbers. The stored value has to stay where it is.
    engine::PlayerPrefs::SetInt("PlayVideoAds_Count", std::numeric_limits<int>::max());
    (void)Play("code=51&msg=ok", 0);
    EXPECT_EQ(Count(), std::numeric_limits<int>::max());
}

TEST_F(RewardedVideo, AnswerClosesTheInformationFlowAdUnlessItStays) {
    (void)Play("code=51&msg=ok");
    ASSERT_EQ(host->CountOf("CallCloseAds"), 1);
    // The answer to a show makes the facade close ad type 3. Once the stored status is 1 that step
    // is left out, which is why the count is still 1 after a second show.
    EXPECT_EQ(host->CallsOf("CallCloseAds")[0].args, std::vector<engine::HostValue>{engine::HostValue(3)});
    engine::PlayerPrefs::SetInt("SDK.InfoFlowAdStatus", 1);
    (void)Play("code=51&msg=ok");
    EXPECT_EQ(host->CountOf("CallCloseAds"), 1);
}

TEST_F(RewardedVideo, HostThatNeverAnswersFailsTheShowAtTheTimeOut) {
    PlayAnswer answer;
    facade().Call_SDKPlayAds(
        [&](const MText& error, int result) {
            ++answer.calls;
            answer.error = error;
            answer.result = result;
        },
        0, "rewardPlay");
    // No answer is ever handed in. The frames add up to 36 seconds, by which time the request has
    // to end by itself and answer exactly once.
    RunFrames(36, 1.0f);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.error, "error!");
    EXPECT_EQ(answer.result, 0);
}

TEST_F(RewardedVideo, HostThatRefusesTheShowFailsItAtOnce) {
    // False means the host refused the show, so the caller fails without waiting. The success text
    // that Play hands in afterwards must change neither the result nor the count.
    host->On("CallShowAds").Returns(false);
    const PlayAnswer answer = Play("code=51&msg=too late anyway");
    EXPECT_EQ(answer.error, "error!");
    EXPECT_EQ(Count(), 0);
}

// No frame is run, so both callbacks must fire inside their calls. Loading never reaches the host,
// and closing answers without an error even when the host throws, because an empty text means
// success here.
TEST_F(RewardedVideo, LoadAndCloseAnswerNullAtOnce) {
    std::vector<MText> answers;
    facade().Call_SDKLoadAds([&](const MText& error) { answers.push_back(error); }, 0);
    EXPECT_EQ(answers.size(), 1u);
    host->On("CallCloseAds").Throws("host crashed");
    facade().Call_SDKCloseAds([&](const MText& error) { answers.push_back(error); }, 1);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[0].has_value());
    EXPECT_FALSE(answers[1].has_value());
    EXPECT_EQ(host->CountOf("CallLoadAds"), 0);
}

// --- share ----------------------------------------------------------------------

struct ShareAnswer {
    int calls = 0;
    // Starts as true, so a false afterwards proves that the callback ran and passed no picture.
    bool picture = true;
    MText error;
};

class Share : public ServicesFacade {
protected:
    // Installs a reader that paints every pixel in one colour and returns true for a successful
    // capture. Tests that leave it out get a capture that fails.
    void AttachScreen() {
        GameCenterSDK::MCaptureHelper::SetScreenReader(
            [](float, float, float, float, engine::Texture2D& picture) {
                for (int y = 0; y < picture.height(); ++y)
                    for (int x = 0; x < picture.width(); ++x) picture.SetPixel(x, y, {200, 100, 50, 0});
                return true;
            });
    }
    MUtilities::ShareCallback Record(ShareAnswer& answer) {
        return MUtilities::ShareCallback([&answer](const std::shared_ptr<engine::Texture2D>& picture, const MText& error) {
            ++answer.calls;
            answer.picture = picture != nullptr;
            answer.error = error;
        });
    }
    void ShareScreen(ShareAnswer& answer, int platform = 0) {
        // The 2 is what the host later receives as its first argument, ahead of the file name.
        facade().Call_SDKShare(Record(answer), platform, 0, 2, "u", "t", "c", 0, 0, 64, 32);
    }
};

TEST_F(Share, CapturedScreenIsSharedAndTheAnswerCounts) {
    AttachScreen();
    GameCenterSDK::MLocalClock::SetSource([] { return GameCenterSDK::MLocalDateTime{2024, 3, 5, 9, 3, 7}; });
    ShareAnswer answer;
    ShareScreen(answer);
    // The capture runs over several frames before the host is asked, so the test waits for the
    // request itself. Answering earlier would hand the host's reply to a share that was not sent
    // yet.
    ASSERT_TRUE(RunUntil([&] { return host->CountOf("CallNativeShare") == 1; }, 60));
    const auto share = host->CallsOf("CallNativeShare")[0];
    // The name is built from day, hour, minute and second: the 5th at 9:03:07 gives 05, 09, 03,
    // 07. Year and month are not part of it.
    EXPECT_EQ(share.args, (std::vector<engine::HostValue>{engine::HostValue(2), engine::HostValue("image05090307.png")}));
    EXPECT_TRUE(std::filesystem::exists(engine::Application::persistentDataPath() + "/Pictures/mime_image/image05090307.png"));
    // The message carries a second set of name={value} fields split by ";". Even on success the
    // callback gets no picture, only the absence of an error.
    host->Answer("code=45&msg=code={45};msg={ok};data={image05090307.png}");
    RunFrames(1);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_FALSE(answer.picture);
    EXPECT_FALSE(answer.error.has_value());
}

TEST_F(Share, FailedCaptureAnswersErrorWithoutAHostRequest) {
    ShareAnswer answer;  // no screen reader: nothing is rendered
    ShareScreen(answer);
    ASSERT_TRUE(RunUntil([&] { return answer.calls == 1; }, 60));
    // The share ends at the failed capture, so the caller has to be told here; no host answer will
    // come to do it.
    EXPECT_EQ(answer.error, "error!");
    EXPECT_EQ(host->CountOf("CallNativeShare"), 0);
}

TEST_F(Share, ShareErrorAfterASuccessAnswersFailure) {
    AttachScreen();
    ShareAnswer ok, failed;
    ShareScreen(ok);
    ASSERT_TRUE(RunUntil([&] { return host->CountOf("CallNativeShare") == 1; }, 60));
    host->Answer("code=45&msg=code={45};msg={ok};data={x.png}");
    RunFrames(1);
    ASSERT_EQ(ok.calls, 1);
    ASSERT_FALSE(ok.error.has_value());

    ShareScreen(failed);
    // The host's call list keeps growing within a test, so the second share is recognised by a
    // count of 2. Its failure must not be hidden by the success stored from the first.
    ASSERT_TRUE(RunUntil([&] { return host->CountOf("CallNativeShare") == 2; }, 60));
    host->Answer("code=46&msg=share error: cancelled");
    RunFrames(1);
    EXPECT_EQ(failed.calls, 1);
    EXPECT_EQ(failed.error, "error!");
}

TEST_F(Share, OtherPlatformsAnswerFailureInsteadOfNothing) {
    AttachScreen();
    ShareAnswer answer;
    ShareScreen(answer, 1);
    // The screen is attached, so the capture can succeed and the platform value 1 is what makes
    // the share fail. The host is not asked at all.
    ASSERT_TRUE(RunUntil([&] { return answer.calls == 1; }, 60));
    EXPECT_EQ(answer.error, "error!");
    EXPECT_EQ(host->CountOf("CallNativeShare"), 0);
}

// --- forwards and verification steps ---------------------------------------------------

TEST_F(ServicesFacade, EventsAreSentByTheirType) {
    // Lets the host take methods that no script names, so whatever the facade sends ends up in the
    // call list.
    host->AcceptUnscripted();
    // Four calls give two host requests. Without an "eventType" entry nothing is sent, an empty
    // type sends the name alone, and a filled type sends the name with a map of two entries.
    // Call_CustomEvent sends nothing even with a type.
    facade().Call_Event("level_12", GameCenterSDK::TextMap{{"eventName", "x"}});
    facade().Call_Event("open", GameCenterSDK::TextMap{{"eventType", ""}});
    facade().Call_Event("win", GameCenterSDK::TextMap{{"eventType", "level"}, {"eventValue", "3"}});
    facade().Call_CustomEvent("ignored", GameCenterSDK::TextMap{{"eventType", "x"}});
    const auto calls = host->Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "CustomEvent");
    EXPECT_EQ(calls[0].args, std::vector<engine::HostValue>{engine::HostValue("open")});
    EXPECT_EQ(calls[1].method, "CustomEventParams");
    EXPECT_EQ(calls[1].args[1].AsMap()->size(), 2u);
}

TEST_F(ServicesFacade, NotificationFetchAnswersZeroWithoutTheHost) {
    // Starts at -1 so that the answered 0 is visible. Neither this fetch nor opening the moment
    // page reaches the host.
    int answered = -1;
    facade().Call_SDKFetchNotification([&](int n) { answered = n; });
    facade().Call_SDKOpenMoment();
    EXPECT_EQ(answered, 0);
    EXPECT_TRUE(host->Calls().empty());
}

TEST_F(ServicesFacade, ChannelNameIsNeverNull) {
    // A null from the host is turned into empty text, so callers can use the name without a check
    // of their own.
    host->On("GetChannelName").Returns(engine::HostValue());
    EXPECT_EQ(facade().Call_SDKGetChannelName(), "");
    EXPECT_TRUE(log.Has(engine::LogType::Log, "[PellorinSDK] Call_SDKGetChannelName() ChannelName:"));
    host->On("GetChannelName").Returns(engine::HostValue("huawei"));
    EXPECT_EQ(facade().Call_SDKGetChannelName(), "huawei");
}

TEST_F(ServicesFacade, VerificationIsRememberedOnce) {
    EXPECT_FALSE(facade().IsInitParamDone());
    MUtilities::GotoStep(InitStates::STATE_END);
    EXPECT_EQ(facade().CurrentState(), InitStates::STATE_END);
    // Reaching the end step changes the current state but stores nothing; only the successful step
    // writes the key that IsInitParamDone relies on.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("M70Z9C4KNESO8325"));
    MUtilities::GotoStep(InitStates::STATE_ANTIADDICTION_SUCCESSFUL);
    EXPECT_TRUE(facade().IsInitParamDone());
    engine::PlayerPrefs::ResetForTests();  // the write was saved: it survives a reload
    EXPECT_TRUE(facade().IsInitParamDone());
    // The 7 is a marker. If a repeated success wrote the key again, the marker would be lost, so
    // finding it shows that an existing entry is left alone.
    engine::PlayerPrefs::SetInt("M70Z9C4KNESO8325", 7);
    MUtilities::GotoStep(InitStates::STATE_ANTIADDICTION_SUCCESSFUL);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("M70Z9C4KNESO8325"), 7);
}

TEST_F(ServicesFacade, TipsStepOpensTheRealNameDialog) {
    std::vector<std::string> opened;
    // With no opener installed the step is only logged and nothing opens. After one is set, the
    // same step passes it the dialog's name, so the list holds one entry and not two.
    MUtilities::GotoStep(InitStates::STATE_ANTIADDICTION_TIPS);
    EXPECT_TRUE(log.Has(engine::LogType::Log, "[PellorinSDK]Step : StepAntiIndulged()"));
    EXPECT_TRUE(log.HasContaining("no dialog opener is installed"));
    MUtilities::SetDialogOpener([&](const std::string& name) { opened.push_back(name); });
    MUtilities::GotoStep(InitStates::STATE_ANTIADDICTION_TIPS);
    EXPECT_EQ(opened, std::vector<std::string>{"AntiIndulgedMediator"});
}

TEST_F(ServicesFacade, CheckInitParameterWaitsForTheVerification) {
    bool passed = false;
    // The check is a routine that keeps waiting over frames. Five frames without verification must
    // not let it through, and after the successful step it gets three frames to notice and call
    // back with true.
    GameCenterSDK::MCoroutineUtils::StartCoroutine(facade().CheckInitParameter([&](bool ok) { passed = ok; }));
    RunFrames(5);
    EXPECT_FALSE(passed);
    MUtilities::GotoStep(InitStates::STATE_ANTIADDICTION_SUCCESSFUL);
    RunFrames(3);
    EXPECT_TRUE(passed);
}

TEST_F(ServicesFacade, AntiAddictionGateAnswersTrueAtOnce) {
    bool passed = false;
    // No frame runs before the check below, so the callback has to be called inside this call.
    GameCenterSDK::MInterfaceDefault::mInstance().CheckAntiIndulged([&](bool ok) { passed = ok; });
    EXPECT_TRUE(passed);
}

}  // namespace
