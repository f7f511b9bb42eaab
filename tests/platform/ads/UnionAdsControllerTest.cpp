/*
 * Checks loading, showing and closing of ads by numeric type, against an ad client whose failures,
 * delays and rewards can be set. Each test goes through the controller, runs frames until the
 * callback fires, and then looks at the error, the result and the stored state. A show needs an ad
 * loaded earlier for the same type. The client, the API object and its settings are shared by the
 * whole process, so the fixture resets them around each test and initialises only after the
 * settings are in place.
 */
#include "platform/ads/UnionAdsController.h"

#include <gtest/gtest.h>

#include "platform/PlatformTest.h"
#include "runtime/services/AdNetworkClient.h"

namespace {

using GameCenterSDK::MText;
using GameCenterSDK::UnionAdsApi;
using GameCenterSDK::UnionAdsController;
using services::AdNetworkClient;

class UnionAdsTest : public testing_support::PlatformTest {
protected:
    UnionAdsTest() {
        AdNetworkClient::Instance().ResetForTests();
        UnionAdsApi::ResetForTests();
        // The first list holds two slot ids, and a rewarded load may use either, which is why the
        // test below accepts both.
        UnionAdsApi::Instance()->SetSettings({"5000001", "Pellorin", {"900000001", "900000002"}, {"900000011"},
                                              {"900000021"}, {"900000031"}, {"900000041"}});
        controller().UnionSDKInit();
    }
    ~UnionAdsTest() override {
        AdNetworkClient::Instance().ResetForTests();
        UnionAdsApi::ResetForTests();
    }

    UnionAdsController& controller() { return *UnionAdsController::mInstance(); }

    // The called flag is needed because a missing answer and a successful one both leave the error
    // empty.
    struct Loaded {
        bool called = false;
        MText error;
    };
    // The result starts at -1 to stand apart from the real answers, 1 for a completed show and 0
    // for a failed one.
    struct Shown {
        bool called = false;
        MText error;
        int result = -1;
    };

    Loaded Load(int type) {
        Loaded out;
        controller().LoadUnionAds([&out](const MText& e) { out = {true, e}; }, type);
        // The callback writes into a local through a reference, so the client's answer has to
        // arrive within these five frames.
        RunFrames(5);
        return out;
    }
    Shown Show(int type) {
        Shown out;
        controller().ShowUnionAds([&out](const MText& e, int r) { out = {true, e, r}; }, type, MText("rewardLife"));
        RunFrames(5);
        return out;
    }
};

TEST_F(UnionAdsTest, InitLogsTheClientAnswer) {
    EXPECT_TRUE(AdNetworkClient::Instance().Initialised());
    EXPECT_TRUE(log.Has(engine::LogType::Log, "[PellorinSDK]UnionSDKInit Callback Success:True Msg:init ok"));
}

TEST_F(UnionAdsTest, RewardedLoadAndShowCountThePlay) {
    const Loaded loaded = Load(0);
    ASSERT_TRUE(loaded.called);
    EXPECT_FALSE(loaded.error.has_value());
    // Asserted and not just expected, because the next line reads the first element.
    ASSERT_EQ(AdNetworkClient::Instance().Requests().size(), 1u);
    const auto& request = AdNetworkClient::Instance().Requests()[0];
    EXPECT_EQ(request.userId, "user123");
    EXPECT_TRUE(request.slotId == "900000001" || request.slotId == "900000002");

    // The amount is set after the load and before the show, so the 20 found in the stored data
    // below must come from the show.
    AdNetworkClient::Instance().rewardAmount = 20;
    const Shown shown = Show(0);
    ASSERT_TRUE(shown.called);
    EXPECT_FALSE(shown.error.has_value());
    EXPECT_EQ(shown.result, 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("PlayVideoAds_Count", 0), 1);
    const auto& info = GameCenterSDK::MCallSDKData::getInstance().UnionInfo();
    ASSERT_TRUE(info.mReturnData().has_value());
    EXPECT_EQ(info.mReturnData()->adType, 0);
    EXPECT_EQ(info.mReturnData()->adAward, 20);
}

TEST_F(UnionAdsTest, FailedLoadIsJudgedOnItsOwnAnswerNotTheStoredOne) {
    ASSERT_FALSE(Load(0).error.has_value());  // stores a code-49 result
    // A successful result from the first load is still stored at this point. The second load uses
    // another type and must report its own failure in spite of it.
    AdNetworkClient::Instance().failLoads = true;
    const Loaded failed = Load(1);
    ASSERT_TRUE(failed.called);
    EXPECT_EQ(failed.error, MText("error!"));
    // An unsupported type fails at once with its own text, whatever is stored.
    EXPECT_EQ(Load(4).error, MText("error!"));
}

TEST_F(UnionAdsTest, ShowWithoutLoadedAdFailsAtOnceForEveryType) {
    // Type 4 is left out because it is not supported at all. For the others the refusal comes
    // before the client is asked, so its show count stays at 0.
    for (int type : {0, 1, 2, 3, 5}) {
        SCOPED_TRACE(type);
        Shown shown;
        controller().ShowUnionAds([&shown](const MText& e, int r) { shown = {true, e, r}; }, type, std::nullopt);
        RunFrames(2);
        ASSERT_TRUE(shown.called);
        EXPECT_EQ(shown.error, MText("error!"));
        EXPECT_EQ(shown.result, 0);
    }
    EXPECT_EQ(AdNetworkClient::Instance().ShowCount(), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("PlayVideoAds_Count", 0), 0);
}

TEST_F(UnionAdsTest, FailedShowAndFeedAward) {
    ASSERT_FALSE(Load(3).error.has_value());
    // For type 3 the award is already stored by the load, before anything is shown.
    EXPECT_EQ(GameCenterSDK::MCallSDKData::getInstance().UnionInfo().mReturnData()->adAward, 3);
    // Switched on after the load, so an ad is present and the failure comes from the show itself.
    AdNetworkClient::Instance().failShows = true;
    const Shown shown = Show(3);
    EXPECT_EQ(shown.error, MText("error!"));
    EXPECT_EQ(shown.result, 0);
}

TEST_F(UnionAdsTest, FullScreenAdIsUsedUpByItsShow) {
    ASSERT_FALSE(Load(2).error.has_value());
    // The first show succeeds and gives up the ad, so a second one fails until something is loaded
    // again.
    EXPECT_EQ(Show(2).result, 1);
    EXPECT_EQ(UnionAdsApi::Instance()->LoadedAd(2), nullptr);
    EXPECT_EQ(Show(2).error, MText("error!"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("PlayVideoAds_Count", 0), 0);  // only rewarded plays count
}

TEST_F(UnionAdsTest, CloseReleasesTheLoadedBanner) {
    ASSERT_FALSE(Load(1).error.has_value());
    // Taken before the close, since LoadedAd returns null afterwards and the released flag could
    // no longer be read.
    auto banner = UnionAdsApi::Instance()->LoadedAd(1);
    ASSERT_TRUE(banner);
    bool closed = false;
    // No frame runs before the check, so the callback must fire inside this call.
    controller().CloseUnionAds([&closed](const MText& e) { closed = !e.has_value(); }, 1);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(banner->released);
    EXPECT_EQ(UnionAdsApi::Instance()->LoadedAd(1), nullptr);
}

TEST_F(UnionAdsTest, ShowTimesOutWhenTheClientNeverAnswers) {
    ASSERT_FALSE(Load(0).error.has_value());
    // Raised after the load, which needs a prompt answer. With 100000 frames to wait and six run
    // here, the client stays silent for the whole test.
    AdNetworkClient::Instance().answerFrames = 100000;
    // The clock is held at 0 during the first three frames, so the request is still waiting.
    // Moving it to 100 is what ends the wait with an error.
    GameCenterSDK::MRequestClock::SetSource([] { return 0.0; });
    Shown shown;
    controller().ShowUnionAds([&shown](const MText& e, int r) { shown = {true, e, r}; }, 0, std::nullopt);
    RunFrames(3);
    EXPECT_FALSE(shown.called);
    GameCenterSDK::MRequestClock::SetSource([] { return 100.0; });
    RunFrames(3);
    ASSERT_TRUE(shown.called);
    EXPECT_EQ(shown.error, MText("error!"));
}

TEST(UnionAdsSizes, BannerExpressViewFollowsScreenWidth) {
    // The height is 90 for each full 600 of width: 1199 / 600 gives 1 and so 90, 1200 gives 2 and
    // so 180, and 599 gives 0. The width is passed through unchanged.
    const std::pair<int, std::pair<int, int>> cases[] = {
        {1080, {1080, 90}}, {1199, {1199, 90}}, {1200, {1200, 180}}, {599, {599, 0}}};
    for (const auto& [width, size] : cases) EXPECT_EQ(UnionAdsApi::BannerExpressSize(width), size) << width;
}

}  // namespace
