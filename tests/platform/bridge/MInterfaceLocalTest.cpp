#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "platform/PlatformTest.h"
#include "platform/bridge/MInterfaceIOS.h"
#include "platform/bridge/MInterfaceWindows.h"
#include "runtime/engine/Time.h"

using GameCenterSDK::MInterfaceDefault;
using GameCenterSDK::MText;

namespace {

std::string PlatformName(engine::RuntimePlatform platform) {
    return platform == engine::RuntimePlatform::IPhonePlayer ? "IPhonePlayer" : "WindowsPlayer";
}

}  // namespace

namespace engine {
// Found by the test framework next to the enum.
void PrintTo(RuntimePlatform platform, std::ostream* out) { *out << PlatformName(platform); }
}  // namespace engine

namespace {

struct Platforms : testing_support::PlatformTest, ::testing::WithParamInterface<engine::RuntimePlatform> {
    Platforms() { engine::Application::SetPlatform(GetParam()); }
};

TEST_P(Platforms, SignInCompletesAtOnceAsAFailureAtTheEndOfTheFrame) {
    auto& platform = Platform();
    MText error;
    int calls = 0;
    int frame = -1;
    RunFrames(1);
    Pellorin::MUtilities::GetInstance().Call_SDKLogin(
        [&](const MText& e, const std::optional<GameCenterSDK::MDataPlayerInfo>& player) {
            ++calls;
            error = e;
            frame = engine::Time::frameCount();
            EXPECT_FALSE(player.has_value());
        });
    RunFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(error, "error!");
    EXPECT_EQ(frame, 2);
    int loggedOut = 0;
    Pellorin::MUtilities::GetInstance().Call_SDKLogout([&](int r) { loggedOut = r; });
    RunFrames(1);
    EXPECT_EQ(loggedOut, 1);
    EXPECT_TRUE(host->Calls().empty());  // no host application is reached
    (void)platform;
}

TEST_P(Platforms, ShowIsReportedStartedButOnlyTheTimeOutEndsIt) {
    auto& platform = Platform();
    EXPECT_TRUE(platform.ExecuteShowAds(0, GameCenterSDK::TextMap{}));
    MText error;
    int calls = 0;
    Pellorin::MUtilities::GetInstance().Call_SDKPlayAds([&](const MText& e, int) {
        ++calls;
        error = e;
    }, 0, "rewardPlay");
    RunFrames(30, 1.0f);
    EXPECT_EQ(calls, 0);
    RunFrames(6, 1.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(error, "error!");
}

TEST_P(Platforms, InitOnceAndAnswerTheGateAtOnce) {
    auto& platform = MInterfaceDefault::mInstance();
    int calls = 0;
    EXPECT_TRUE(platform.InitInterface([&](bool) { ++calls; }));
    EXPECT_TRUE(platform.InitInterface([&](bool) { ++calls; }));
    EXPECT_EQ(calls, 1);
    bool passed = false;
    platform.CheckAntiIndulged([&](bool ok) { passed = ok; });
    EXPECT_TRUE(passed);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("A39FKU26WCXY5MJE"));
}

TEST_P(Platforms, UpdateOpensTheLinkAndAnswersFalse) {
    std::string opened;
    engine::HostBridge::SetUrlHandler([&](const std::string& url) { opened = url; });
    EXPECT_FALSE(Platform().ExecuteUpdateApp("http://h/app", std::nullopt, 1));
    EXPECT_EQ(opened, "http://h/app");
}

INSTANTIATE_TEST_SUITE_P(IOSAndDesktop, Platforms,
                         ::testing::Values(engine::RuntimePlatform::IPhonePlayer,
                                           engine::RuntimePlatform::WindowsPlayer),
                         [](const ::testing::TestParamInfo<engine::RuntimePlatform>& info) {
                             return PlatformName(info.param);
                         });

class LocalPlatforms : public testing_support::PlatformTest {};

TEST_F(LocalPlatforms, FixedAnswersOfEachPlatform) {
    GameCenterSDK::MInterfaceIOS ios;
    GameCenterSDK::MInterfaceWindows desktop;
    EXPECT_FALSE(ios.GetAppVersionName().has_value());  // the loading screen shows "V" alone
    EXPECT_EQ(desktop.GetAppVersionName(), "1.0.0");
    EXPECT_EQ(ios.GetAppVersionCode(), 0);
    EXPECT_EQ(desktop.GetAppVersionCode(), 100);
    EXPECT_FALSE(ios.CheckSDKLogin());
    EXPECT_TRUE(desktop.CheckSDKLogin());
    EXPECT_FALSE(ios.ExecuteNativeShare(0, "f"));
    EXPECT_TRUE(desktop.ExecuteNativeShare(0, "f"));
    EXPECT_EQ(ios.ExecuteGetChannelName(), "");
    EXPECT_TRUE(ios.ExecuteIsIncludeAd());
    EXPECT_EQ(ios.SDKTestGetNum(), 1);
    EXPECT_EQ(desktop.SDKTestGetNum(), 0);
    EXPECT_TRUE(log.Has(engine::LogType::Log, "[PellorinSDK]>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>"));
    EXPECT_FALSE(ios.GetClipboardContent().has_value());
    EXPECT_TRUE(log.Has(engine::LogType::Log, "[PellorinSDK]OnClickEvent >>>>>>> GetClipboardContent"));
    EXPECT_TRUE(ios.ExecuteCloseAds(3));
    EXPECT_TRUE(log.Has(engine::LogType::Log, "[PellorinSDK]ExecuteCloseAds AdType:3"));
}

}  // namespace
