#include <gtest/gtest.h>

#include "platform/PlatformTest.h"
#include "runtime/engine/Scene.h"

using GameCenterSDK::MCallbackManager;
using GameCenterSDK::MCallSDKData;
using GameCenterSDK::MHandlerNativeShare;
using GameCenterSDK::MHandlerTalmorSDK;
using GameCenterSDK::MHandlerUserInfo;

namespace {

class AnswerChannel : public testing_support::PlatformTest {
protected:
    AnswerChannel() {
        host->AcceptUnscripted();
        Platform();
    }
    // What the host sends reaches the answer object at the start of the next frame.
    void HostSays(const std::string& text) {
        host->Answer(text);
        RunFrames(1);
    }
};

TEST_F(AnswerChannel, OneReceivingObjectKeptAcrossScenes) {
    auto first = MCallbackManager::InitCallback();
    EXPECT_EQ(MCallbackManager::InitCallback(), first);
    EXPECT_EQ(first->gameObject()->name(), "Callback_Object");
    EXPECT_GT(MCallbackManager::startTime(), -1);
    int objects = 0;
    for (auto& root : engine::AllRootObjects())
        if (root->name() == "Callback_Object") ++objects;
    EXPECT_EQ(objects, 1);
    EXPECT_EQ(first->gameObject()->scene().name(), "DontDestroyOnLoad");
}

TEST_F(AnswerChannel, LoginAnswerReachesTheHandlerWithItsInfo) {
    ASSERT_TRUE(MHandlerUserInfo::getInstance().Call_SDKLogin());
    HostSays("code=12&msg=ok&info=unionid={u1};nickname={n}");
    EXPECT_TRUE(log.Has(engine::LogType::Log, "[PellorinSDK] From_GetSDKLoginState ok:unionid={u1};nickname={n}"));
    EXPECT_EQ(MCallSDKData::getInstance().PlayerInfo().unionid, "u1");
    EXPECT_EQ(MHandlerUserInfo::getInstance().StateSDKLogin()->NetState(), 1);
}

TEST_F(AnswerChannel, AnswersThatDoNotParseOrAreNotActedOnChangeNothing) {
    ASSERT_TRUE(MHandlerUserInfo::getInstance().Call_SDKLogin());
    for (const char* text : {"code=12&msg=a&msg=b&info=c", "code=27&msg=shop", "code=x&msg=ok", "garbage",
                             "code=12&msg=&info=unionid={u}", "code=12&msg=a\nb&info=unionid={u}"})
        HostSays(text);
    EXPECT_EQ(MHandlerUserInfo::getInstance().StateSDKLogin()->RunState(), 1);
    EXPECT_EQ(MCallSDKData::getInstance().PlayerInfo().unionid, "");
    EXPECT_FALSE(log.HasContaining("From_GetSDKLoginState"));
}

TEST_F(AnswerChannel, LogoutAndShareAnswersCompleteTheirRequests) {
    ASSERT_TRUE(MHandlerUserInfo::getInstance().Call_SDKLogout());
    ASSERT_TRUE(MHandlerNativeShare::getInstance().Call_NativeShare(0, "f.png"));
    HostSays("code=17&msg=ok");
    HostSays("code=46&msg=code={46};msg={shared};data={f.png}");
    EXPECT_EQ(MHandlerUserInfo::getInstance().StateSDKLogout()->NetState(), 1);
    EXPECT_EQ(MHandlerNativeShare::getInstance().StateNativeShare()->NetState(), 1);
    EXPECT_EQ(MCallSDKData::getInstance().ShareInfo().Data(), "f.png");
}

TEST_F(AnswerChannel, EmptyRewardedVideoMessageIsOnlyLogged) {
    host->On("CallShowAds").Returns(true);
    host->On("CallCloseAds").Returns(true);
    ASSERT_TRUE(MHandlerTalmorSDK::getInstance().Call_PlayVideoAds(0, "rewardPlay"));
    HostSays("code=51&msg=");
    EXPECT_TRUE(log.Has(engine::LogType::Log, "[PellorinSDK]OnPlayVideoAdsHandler "));
    EXPECT_FALSE(log.HasContaining("TALMORSDK"));
    EXPECT_EQ(MHandlerTalmorSDK::getInstance().StatePlayVideoAds()->RunState(), 1);
    HostSays("code=52&msg=closed");
    EXPECT_TRUE(log.Has(engine::LogType::Log, "[PellorinSDK]TALMORSDK OnPlayVideoAdsHandler closed"));
    EXPECT_TRUE(log.Has(engine::LogType::Log, "[PellorinSDK]From_GetPlayVideoAdsState Result:closed"));
    EXPECT_EQ(MCallSDKData::getInstance().TalmorInfo(), "closed");
}

class ForeignAnswerObject : public testing_support::PlatformTest {};

TEST_F(ForeignAnswerObject, AnExistingObjectIsUsedAndTheStartTimeStaysZero) {
    auto existing = engine::GameObject::Create("Callback_Object");
    auto component = existing->AddComponent<MCallbackManager>();
    EXPECT_EQ(MCallbackManager::InitCallback(), component);
    EXPECT_EQ(MCallbackManager::startTime(), 0);
}

}  // namespace
