#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/bridge/MInterfaceAndroid.h"
#include "platform/PlatformTest.h"

using engine::HostMap;
using engine::HostValue;
using GameCenterSDK::MInterfaceAndroid;
using GameCenterSDK::MInterfaceDefault;
using GameCenterSDK::TextMap;
using GameCenterSDK::ValueMap;

namespace {

class AndroidBridge : public testing_support::PlatformTest {
protected:
    MInterfaceDefault& android() { return MInterfaceDefault::mInstance(); }
};

HostMap Map(std::vector<std::pair<std::string, HostValue>> entries) {
    HostMap map;
    for (auto& [k, v] : entries) map.put(k, v);
    return map;
}

struct CallCase {
    const char* name;
    std::function<void(MInterfaceDefault&)> invoke;
    const char* method;
    bool isStatic;
    std::vector<HostValue> args;
};

TEST_F(AndroidBridge, EachOperationCallsItsHostMethodWithItsArguments) {
    host->AcceptUnscripted();
    const TextMap texts{{"k", "v"}};
    const ValueMap values{{"n", std::any(std::int32_t{7})}};
    const HostMap hostTexts = Map({{"k", HostValue("v")}});
    const HostMap hostValues = Map({{"n", HostValue(std::int32_t{7})}});
    const std::vector<CallCase> cases = {
        {"version code", [](auto& p) { (void)p.GetAppVersionCode(); }, "GetSysVersionCode", false, {}},
        {"version name", [](auto& p) { (void)p.GetAppVersionName(); }, "GetSysVersionName", false, {}},
        {"update", [](auto& p) { p.ExecuteUpdateApp("http://u", std::nullopt, 1); }, "RunCheckUpdate", false,
         {HostValue("Download"), HostValue("http://u"), HostValue(1), HostValue(1), HostValue(0), HostValue(""),
          HostValue(""), HostValue(), HostValue("1.修改广告显示BUG\n2.修改下载更新无显示的问题")}},
        {"copy", [](auto& p) { p.CopyToClipboard("t"); }, "CopyTextToClipboard", false, {HostValue("t")}},
        {"paste", [](auto& p) { (void)p.GetClipboardContent(); }, "GetTextFromClipboard", false, {}},
        {"share", [](auto& p) { p.ExecuteNativeShare(2, "f.png"); }, "CallNativeShare", false,
         {HostValue(2), HostValue("f.png")}},
        {"login", [](auto& p) { p.ExecuteSDKLogin(); }, "CallUserLogin", false, {HostValue(0)}},
        {"logout", [](auto& p) { p.ExecuteSDKLogout(); }, "CallUserLogout", false, {HostValue(0)}},
        {"exit", [](auto& p) { p.ExecuteSDKExit(); }, "CallExitGame", false, {HostValue(0)}},
        {"switch", [](auto& p) { p.ExecuteSwichState("s"); }, "GetSwichState", false, {HostValue("s")}},
        {"market", [](auto& p) { p.ExecuteGotoMarket(); }, "GotoMarket", false, {}},
        {"channel", [](auto& p) { (void)p.ExecuteGetChannelName(); }, "GetChannelName", false, {}},
        {"leisure", [](auto& p) { p.ExecuteLeisureGameSubject(); }, "LeisureGameSubject", false, {}},
        {"privacy", [](auto& p) { p.ShowPrivacyPolicyDetail(); }, "ShowPrivacyPolicyDetail", false, {}},
        {"load ads", [&](auto& p) { p.ExecuteLoadAds(1, texts); }, "CallLoadAds", false,
         {HostValue(1), HostValue(hostTexts)}},
        {"show ads", [&](auto& p) { p.ExecuteShowAds(0, texts); }, "CallShowAds", false,
         {HostValue(0), HostValue(hostTexts)}},
        {"close ads", [](auto& p) { p.ExecuteCloseAds(3); }, "CallCloseAds", false, {HostValue(3)}},
        {"unlock", [](auto& p) { p.OnUnlockLevel("12"); }, "OnUnlockLevel", false, {HostValue("12")}},
        {"start", [](auto& p) { p.OnLevelStart("12", "map"); }, "OnLevelStart", false,
         {HostValue("12"), HostValue("map")}},
        {"give up", [](auto& p) { p.OnLevelGiveUp("12"); }, "OnLevelGiveUp", false, {HostValue("12")}},
        {"failed", [](auto& p) { p.OnLevelFailed("12"); }, "OnLevelFailed", false, {HostValue("12")}},
        {"finish", [](auto& p) { p.OnLevelFinish("12"); }, "OnLevelFinish", false, {HostValue("12")}},
        {"event", [](auto& p) { p.CustomEvent("e"); }, "CustomEvent", false, {HostValue("e")}},
        {"event params", [&](auto& p) { p.CustomEventParams("e", texts); }, "CustomEventParams", false,
         {HostValue("e"), HostValue(hostTexts)}},
        {"event object", [&](auto& p) { p.CustomEventObject("e", values); }, "CustomEventObject", false,
         {HostValue("e"), HostValue(hostValues)}},
        {"event value", [&](auto& p) { p.CustomEventValue("e", texts, 9); }, "CustomEventValue", false,
         {HostValue("e"), HostValue(hostTexts), HostValue(9)}},
        {"fetch", [](auto& p) { p.TapSDKFetchNotification(); }, "FetchNotification", false, {}},
        {"moment", [](auto& p) { p.TapSDKOpenMoment(); }, "OpenMoment", false, {}},
        {"register", [](auto& p) { p.ByteDanceRegister("wx", true); }, "ByteDanceRegister", true,
         {HostValue("wx"), HostValue(true)}},
        {"purchase", [](auto& p) { p.ByteDancePurchase("t", "n", "i", 2, "c", "cny", false, 6); }, "ByteDancePurchase",
         true,
         {HostValue("t"), HostValue("n"), HostValue("i"), HostValue(2), HostValue("c"), HostValue("cny"),
          HostValue(false), HostValue(6)}},
        {"ad click", [&](auto& p) { p.ByteDanceAdClick("a", "b", "c", values); }, "ByteDanceAdClick", true,
         {HostValue("a"), HostValue("b"), HostValue("c"), HostValue(hostValues)}},
        {"ad show", [&](auto& p) { p.ByteDanceAdShow("a", "b", "c", values); }, "ByteDanceAdShow", true,
         {HostValue("a"), HostValue("b"), HostValue("c"), HostValue(hostValues)}},
        {"ad show end", [&](auto& p) { p.ByteDanceAdShowEnd("a", "b", "c", "ok", values); }, "ByteDanceAdShowEnd", true,
         {HostValue("a"), HostValue("b"), HostValue("c"), HostValue("ok"), HostValue(hostValues)}},
        {"level up", [&](auto& p) { p.ByteDanceLevelUp(3, 40, "m", 2, values); }, "ByteDanceLevelUp", true,
         {HostValue(3), HostValue(40), HostValue("m"), HostValue(2), HostValue(hostValues)}},
        {"start play", [&](auto& p) { p.ByteDanceStartPlay("lv", values); }, "ByteDanceStartPlay", true,
         {HostValue("lv"), HostValue(hostValues)}},
        {"end play", [&](auto& p) { p.ByteDanceEndPlay("lv", 1, 30, values); }, "ByteDanceEndPlay", true,
         {HostValue("lv"), HostValue(1), HostValue(30), HostValue(hostValues)}},
        {"get coins", [&](auto& p) { p.ByteDanceGetCoins("gold", "m", 5, values); }, "ByteDanceGetCoins", true,
         {HostValue("gold"), HostValue("m"), HostValue(5), HostValue(hostValues)}},
        {"cost coins", [&](auto& p) { p.ByteDanceCostCoins("gold", "m", 5, values); }, "ByteDanceCostCoins", true,
         {HostValue("gold"), HostValue("m"), HostValue(5), HostValue(hostValues)}},
        {"init info", [&](auto& p) { p.ByteDanceGameInitInfo(4, "gold", 9, values); }, "ByteDanceGameInitInfo", true,
         {HostValue(4), HostValue("gold"), HostValue(9), HostValue(hostValues)}},
        {"on event", [&](auto& p) { p.ByteDanceOnEvent("e", texts); }, "ByteDanceOnEvent", true,
         {HostValue("e"), HostValue(hostTexts)}},
        {"bd login", [](auto& p) { p.ByteDanceLogin("wx", false); }, "ByteDanceLogin", true,
         {HostValue("wx"), HostValue(false)}},
        {"update level", [](auto& p) { p.ByteDanceUpdateLevel(8); }, "ByteDanceUpdateLevel", true, {HostValue(8)}},
        {"user id", [](auto& p) { p.ByteDanceSetUserID("u"); }, "ByteDanceSetUserID", true, {HostValue("u")}},
    };
    for (const auto& c : cases) {
        const auto before = host->Calls().size();
        c.invoke(android());
        const auto calls = host->Calls();
        ASSERT_EQ(calls.size(), before + 1) << c.name;
        EXPECT_EQ(calls.back().method, c.method) << c.name;
        EXPECT_EQ(calls.back().isStatic, c.isStatic) << c.name;
        EXPECT_EQ(calls.back().args, c.args) << c.name;
    }
}

TEST_F(AndroidBridge, HostResultsAreHandedBack) {
    host->On("GetSysVersionCode").Returns(HostValue(37));
    host->On("GetSysVersionName").Returns(HostValue("2.4.1"));
    host->On("GotoMarket").Returns(HostValue(true));
    host->On("GetChannelName").Returns(HostValue());
    host->SetPackageVersionCode(40);
    EXPECT_EQ(android().GetAppVersionCode(), 37);
    EXPECT_EQ(android().GetAppVersionName(), "2.4.1");
    EXPECT_TRUE(android().ExecuteGotoMarket());
    EXPECT_FALSE(android().ExecuteGetChannelName().has_value());
    EXPECT_EQ(android().GetVersionCode(), 40);
    EXPECT_EQ(android().SDKTestGetNum(), 0);
}

TEST_F(AndroidBridge, FailedHostCallsAnswerTheirDefaultsAndAreLogged) {
    host->On("GetSysVersionCode").Returns(HostValue("37"));  // a result that does not convert
    EXPECT_EQ(android().GetAppVersionCode(), 0);
    EXPECT_FALSE(android().GetAppVersionName().has_value());
    EXPECT_FALSE(android().IsDebugEnv());
    EXPECT_FALSE(android().ExecuteShowAds(0, TextMap{{"adScene", "rewardPlay"}}));
    // the calls that start a request answer false, so nothing waits for them
    EXPECT_FALSE(android().ExecuteNativeShare(0, "f.png"));
    EXPECT_FALSE(android().ExecuteSDKLogin());
    EXPECT_FALSE(android().ExecuteSDKLogout());
    EXPECT_FALSE(android().ExecuteSDKExit());
    EXPECT_TRUE(log.Has(engine::LogType::Log, "[PellorinSDK]Android ExecuteShowAds AdType:0"));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "[PellorinSDK]HostException(NoSuchMethod): no method CallShowAds"));
    EXPECT_TRUE(log.Has(engine::LogType::Error,
                        "[PellorinSDK]HostException(ClassCast): GetSysVersionCode answered String, expected Integer"));
    host->SetPackageVersionCode(std::nullopt);
    EXPECT_THROW((void)android().GetVersionCode(), engine::HostException);
}

TEST_F(AndroidBridge, AbsentMapsSendNothing) {
    host->AcceptUnscripted();
    EXPECT_FALSE(android().ExecuteLoadAds(0, std::nullopt));
    EXPECT_FALSE(android().ExecuteShowAds(0, std::nullopt));
    android().CustomEventParams("e", std::nullopt);
    android().ByteDanceStartPlay("lv", std::nullopt);
    EXPECT_TRUE(host->Calls().empty());
    EXPECT_TRUE(log.Has(engine::LogType::Log, "[PellorinSDK]Android ExecuteShowAds AdType:0"));
}

TEST_F(AndroidBridge, ValueMapConvertsByExactType) {
    struct Date {
        int day;
    };
    host->AcceptUnscripted();
    android().CustomEventObject("e", ValueMap{{"a", std::any(std::int32_t{3})},
                                              {"b", std::any(std::int64_t{4})},
                                              {"c", std::any(1.5f)},
                                              {"d", std::any(std::string("a"))},
                                              {"e", std::any(true)},
                                              {"f", std::any(Date{5})},
                                              {"g", std::any()}});
    const auto calls = host->CallsOf("CustomEventObject");
    ASSERT_EQ(calls.size(), 1u);
    const HostMap* sent = calls[0].args[1].AsMap();
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(*sent, Map({{"a", HostValue(std::int32_t{3})},
                          {"b", HostValue(std::int64_t{4})},
                          {"c", HostValue(1.5f)},
                          {"d", HostValue("a")},
                          {"e", HostValue(std::int32_t{1})}}));
    int dropped = 0;
    for (const auto& line : log.Lines())
        if (line.message.starts_with("不支持加入") && line.message.ends_with("类型,此kv对被丢弃")) ++dropped;
    EXPECT_EQ(dropped, 1);
}

TEST_F(AndroidBridge, IncludeAdAsksTheHostOnlyOutsideItsTestEnvironment) {
    host->On("IsTestEnv").Returns(HostValue(true));
    EXPECT_TRUE(android().ExecuteIsIncludeAd());
    EXPECT_EQ(host->CountOf("IsIncludeAd"), 0);
    host->On("IsTestEnv").Returns(HostValue(false));
    host->On("IsIncludeAd").Returns(HostValue(false));
    EXPECT_FALSE(android().ExecuteIsIncludeAd());
    EXPECT_EQ(host->CountOf("IsIncludeAd"), 1);
    EXPECT_FALSE(android().CheckSDKLogin());
    EXPECT_EQ(host->Calls().size(), 3u);  // CheckSDKLogin asks nothing
}

TEST_F(AndroidBridge, InitInterfaceRunsOnce) {
    int answered = 0;
    EXPECT_TRUE(android().InitInterface([&](bool ok) { answered += ok ? 1 : 100; }));
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("A39FKU26WCXY5MJE"), 1);
    EXPECT_NE(engine::GameObject::Find("Callback_Object"), nullptr);
    EXPECT_NE(engine::GameObject::Find("GameCenterSDK.TalmorSDKController(singleton)"), nullptr);
    engine::PlayerPrefs::SetInt("A39FKU26WCXY5MJE", 5);
    EXPECT_TRUE(android().InitInterface([&](bool) { answered += 10; }));
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("A39FKU26WCXY5MJE"), 5);
    EXPECT_EQ(engine::HostBridge::sleepTimeout(), engine::HostBridge::NeverSleep);
}

TEST_F(AndroidBridge, ExistingFirstInitMarkIsLeftAlone) {
    engine::PlayerPrefs::SetInt("A39FKU26WCXY5MJE", 3);
    android().InitInterface(nullptr);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("A39FKU26WCXY5MJE"), 3);
}

TEST_F(AndroidBridge, AnswerBeforeInitInterfaceIsDropped) {
    auto& platform = android();
    platform.OnListenerCallBack("code=12&msg=ok&info=unionid={u}");
    EXPECT_EQ(GameCenterSDK::MCallSDKData::getInstance().PlayerInfo().unionid, "");
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

TEST_F(AndroidBridge, OneInstanceAndNoneWithoutAHost) {
    MInterfaceDefault* first = &MInterfaceDefault::mInstance();
    EXPECT_EQ(&MInterfaceDefault::mInstance(), first);
    EXPECT_NE(dynamic_cast<MInterfaceAndroid*>(first), nullptr);

    MInterfaceDefault::ResetForTests();
    engine::HostBridge::SetCurrentActivity(nullptr);
    EXPECT_THROW((void)MInterfaceDefault::mInstance(), std::runtime_error);
    EXPECT_FALSE(MInterfaceDefault::HasInstance());
    engine::HostBridge::SetCurrentActivity(host);  // the next access tries again
    EXPECT_NO_THROW((void)MInterfaceDefault::mInstance());
}

TEST(AndroidBridgeJson, DictionaryToJsonWritesPairsWithoutEscaping) {
    EXPECT_EQ(MInterfaceAndroid::DictionaryToJson({}), "{}");
    EXPECT_EQ(MInterfaceAndroid::DictionaryToJson({{"a", "1"}, {"b", "x\"y"}}), "{\"a\":\"1\",\"b\":\"x\"y\"}");
}

}  // namespace
