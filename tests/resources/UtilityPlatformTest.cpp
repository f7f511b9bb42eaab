// Kestrune.Utility's SDK* forwards from Lua scripts in the real host, down
// to the scripted host activity, and their callbacks back in Lua.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/util/MCaptureHelper.h"
#include "resources/UtilityTestHost.h"
#include "runtime/host/HostValue.h"

namespace {

using engine::HostValue;
using Args = std::vector<HostValue>;

// Calls the SDK functions from Lua and checks both ends: which host method was reached with which
// arguments, and what came back to the script. Results for host methods are scripted with On, and
// later replies are fed in as text with Answer, after which frames are run before looking. Lua
// callbacks go through the global `record`, which adds one comma-joined entry per call;
// TakeAnswers returns the entries joined by spaces and empties the list. Answers and recorded host
// calls are therefore read differently: the first only since the last take, the second since the
// test began.
class UtilityPlatform : public utility_test::UtilityTest {
protected:
    UtilityPlatform() {
        Platform();
        // Many tests reach host methods for which they set no result, such as
        // ShowPrivacyPolicyDetail.
        host->AcceptUnscripted();
        // `select('#', ...)` counts nil arguments too, so a callback given true and nil is
        // recorded as "true,nil". The extra parentheses around `select(i, ...)` keep just the one
        // value.
        Run(R"lua(
            U = Kestrune.Utility
            answers = {}
            function record(...)
                local parts = {}
                for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
                answers[#answers + 1] = table.concat(parts, ",")
            end
            function takeAnswers() local a = table.concat(answers, " ") answers = {} return a end
        )lua");
    }
    // Taking clears the list, so a second call without a new callback gives an empty text.
    std::string TakeAnswers() { return Eval<std::string>("return takeAnswers()").value_or("(none)"); }

    void AttachScreen() {
        // The reader stands in for a real screen: it paints the given picture in one opaque colour
        // and reports success.
        GameCenterSDK::MCaptureHelper::SetScreenReader([](float, float, float, float, engine::Texture2D& picture) {
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) picture.SetPixel(x, y, {10, 20, 30, 255});
            return true;
        });
    }
};

TEST_F(UtilityPlatform, ForwardsReachTheHostWithTheirArguments) {
    host->On("GetSwichState").Returns(true);
    host->On("GotoMarket").Returns(true);
    host->On("GetChannelName").Returns(HostValue("tapstore"));
    host->On("IsIncludeAd").Returns(true);
    host->On("GetTextFromClipboard").Returns(HostValue("copied"));
    struct Case {
        const char* code;       // a Lua expression; its value is compared as text
        const char* answer;
        const char* method;     // the host method it reaches, "" for none
        Args args;
    } cases[] = {
        {"U.SDKSwitchState('music')", "true", "GetSwichState", {HostValue("music")}},
        {"U.SDKGotoMarket()", "true", "GotoMarket", {}},
        {"U.SDKGetChannelName()", "tapstore", "GetChannelName", {}},
        {"U.SDKLeisureGameSubject()", "nil", "LeisureGameSubject", {}},
        {"U.SDKShowPrivacyPolicy()", "nil", "ShowPrivacyPolicyDetail", {}},
        {"U.SDKIsIncludeAd()", "true", "IsIncludeAd", {}},
        {"U.SDKCopyToClipboard('code 42')", "nil", "CopyTextToClipboard", {HostValue("code 42")}},
        {"U.SDKGetFromClipboard()", "copied", "GetTextFromClipboard", {}},
        {"U.SDKCheckLogin()", "false", "", {}},
        {"U.SDKOpenMoment()", "nil", "", {}},
        {"U.SDKUnlockLevel('12')", "nil", "OnUnlockLevel", {HostValue("12")}},
        {"U.SDKLevelStart('12', 'garden')", "nil", "OnLevelStart", {HostValue("12"), HostValue("garden")}},
        {"U.SDKLevelGiveUp('12')", "nil", "OnLevelGiveUp", {HostValue("12")}},
        {"U.SDKLevelFailed('12')", "nil", "OnLevelFailed", {HostValue("12")}},
        {"U.SDKLevelFinish('12')", "nil", "OnLevelFinish", {HostValue("12")}},
        {"U.SDKEventParams('open', '', 'x', 1)", "nil", "CustomEvent", {HostValue("open")}},
    };
    for (const Case& c : cases) {
        // Calls pile up over the cases, so a new one can only be recognised against the count from
        // before.
        const std::size_t before = host->Calls().size();
        // The double parentheses turn a function without a result into nil; tostring called with
        // no argument at all would raise an error.
        EXPECT_EQ(Eval<std::string>(std::string("return tostring((") + c.code + "))"), c.answer) << c.code;
        const auto calls = host->Calls();
        if (std::string(c.method).empty()) {
            // These functions answer by themselves and must not touch the host.
            EXPECT_EQ(calls.size(), before) << c.code;
            continue;
        }
        ASSERT_GT(calls.size(), before) << c.code;
        // Only the last call is compared, so a forward may make other host calls before it.
        EXPECT_EQ(calls.back().method, c.method) << c.code;
        EXPECT_EQ(calls.back().args, c.args) << c.code;
    }
}

TEST_F(UtilityPlatform, EventParametersGoInTheirOrder) {
    // With a non-empty second argument the event goes to CustomEventParams with a map. With an
    // empty one, as in the 'open' case of the forwards test, it goes to CustomEvent with the name
    // alone.
    Run("U.SDKEventParams('win', 'level', 'Level 3', 7)");
    const auto calls = host->CallsOf("CustomEventParams");
    ASSERT_EQ(calls.size(), 1u);
    engine::HostMap map;
    map.put("eventType", HostValue("level"));
    map.put("eventName", HostValue("Level 3"));
    // The Lua number 7 reaches the host as text.
    map.put("eventValue", HostValue("7"));
    EXPECT_EQ(calls[0].args, (Args{HostValue("win"), HostValue(map)}));
}

TEST_F(UtilityPlatform, OneShotCallbacksAnswerOnceWithTheirValues) {
    Run(R"lua(
        U.SDKFetchNotification(record)
        U.SDKExit(record)
        ctx = { tag = "ctx" }
        U.SDKLogout(function(self, code) record(self.tag, code) end, ctx)
    )lua");
    // Fetching notifications answers 0 and exiting answers 1 at once, without a frame. Logout adds
    // nothing yet, as it waits for the host's reply.
    EXPECT_EQ(TakeAnswers(), "0 1");
    EXPECT_EQ(host->CountOf("CallExitGame"), 1);
    EXPECT_EQ(host->CountOf("CallUserLogout"), 1);
    host->Answer("code=18&msg=logout done");
    RunFrames(2);
    // The context table passed after the function comes back as its first argument, so `self.tag`
    // is "ctx". The host's code=18 is handed to Lua as 1.
    EXPECT_EQ(TakeAnswers(), "ctx,1");
}

TEST_F(UtilityPlatform, LoginGivesATableAlsoWhenItFails) {
    Run(R"lua(
        function onLogin(t) record(type(t), t.unionid, t.nickname, t.sex, t.headimgurl) end
        U.SDKLogin(onLogin)
    )lua");
    // The reply nests its fields: `info` holds key={value} pairs parted by semicolons, and each
    // becomes a field of the Lua table.
    host->Answer("code=12&msg=ok&info=unionid={u1};nickname={Ann};sex={2};headimgurl={h.png}");
    RunFrames(2);
    EXPECT_EQ(TakeAnswers(), "table,u1,Ann,2,h.png");

    Run("U.SDKLogin(onLogin)");
    host->Answer("code=16&msg=login error&info=");
    RunFrames(2);
    // A failed login still passes a table, so scripts can index it without a nil check. The texts
    // are empty and sex is 0, which gives "table", two empty parts, 0 and a last empty part.
    EXPECT_EQ(TakeAnswers(), "table,,,0,");
    EXPECT_EQ(host->CountOf("CallUserLogin"), 2);
}

TEST_F(UtilityPlatform, AdsReadTheirTableAndKeepTheirCallback) {
    host->On("CallShowAds").Returns(true);
    host->On("CallCloseAds").Returns(true);
    Run(R"lua(
        U.SDKLoadAds(record, { adType = "2" })
        U.SDKCloseAds(record, 3)
        -- no adType: kind 0
        U.SDKPlayAds(record, { adEvent = "rewardPlay" })
    )lua");
    // Loading and closing have answered. Playing has not, although CallShowAds returned true: its
    // callback waits for the host's reply.
    EXPECT_EQ(TakeAnswers(), "true true");
    EXPECT_EQ(host->CallsOf("CallCloseAds").front().args, Args{HostValue(3)});
    const auto shows = host->CallsOf("CallShowAds");
    ASSERT_EQ(shows.size(), 1u);
    engine::HostMap scene;
    // The script's `adEvent` travels to the host under the key "adScene".
    scene.put("adScene", HostValue("rewardPlay"));
    EXPECT_EQ(shows[0].args, (Args{HostValue(0), HostValue(scene)}));
    host->Answer("code=51&msg=ok");
    RunFrames(2);
    // code=51 becomes success with 1; further down, code=52 becomes false with 0.
    EXPECT_EQ(TakeAnswers(), "true,1");

    // The same Lua function serves a second show: ad callbacks are not released.
    Run("U.SDKPlayAds(record, { adType = 1, adEvent = '' })");
    // `adType` may be a number, as here, or numeric text, as in the load call above.
    EXPECT_EQ(host->CallsOf("CallShowAds").back().args[0], HostValue(1));
    host->Answer("code=52&msg=ERROR no fill");
    RunFrames(2);
    EXPECT_EQ(TakeAnswers(), "false,0");
}

TEST_F(UtilityPlatform, AdsTableWithANonNumberKindPlaysKindZeroAndSaysWhy) {
    host->On("CallShowAds").Returns(true);
    Run("U.SDKPlayAds(record, { adType = 'many' })");
    // The ad is still shown, with kind 0, so a bad table costs the script its kind but not the
    // call.
    EXPECT_EQ(host->CallsOf("CallShowAds").at(0).args[0], HostValue(0));
    EXPECT_TRUE(log.HasContaining("\"adType\" is \"many\", not an integer"));
}

TEST_F(UtilityPlatform, AdsAreLoggedOnlyWhenInformationLogsAreOn) {
    host->On("CallShowAds").Returns(true);
    // Other log lines may appear as well, so only those with the Utility prefix are compared.
    auto utilityLines = [&] {
        std::vector<std::string> lines;
        for (const auto& line : log.Messages(engine::LogType::Log))
            if (line.starts_with("[PellorinSDK]Utility")) lines.push_back(line);
        return lines;
    };
    Run("U.SDKLoadAds(nil, { adType = 4 }) U.SDKPlayAds(nil, { adType = 4, adEvent = 'rewardRevive' })");
    EXPECT_TRUE(utilityLines().empty());
    // The same chunk runs before and after this switch, so the setting alone accounts for the two
    // lines. The nil callbacks are accepted in both runs.
    engine::Application::SetIsEditor(true);
    Run("U.SDKLoadAds(nil, { adType = 4 }) U.SDKPlayAds(nil, { adType = 4, adEvent = 'rewardRevive' })");
    EXPECT_EQ(utilityLines(),
              (std::vector<std::string>{"[PellorinSDK]Utility Load Ads AdType:4",
                                        "[PellorinSDK]Utility Play Ads AdType:4 AdScene:rewardRevive"}));
}

TEST_F(UtilityPlatform, ScreenshotAndShareAnswerTheirPictureAndOutcome) {
    AttachScreen();
    Run(R"lua(
        U.SDKScreenshot(function(texture, name) record(texture.width, texture.height, name ~= nil) end, 0, 0, 8, 4)
    )lua");
    // TakeAnswers empties the list at every poll, so the comparison has to happen inside the
    // condition; after the wait the answer is already gone. Width 8 and height 4 are the last two
    // arguments of the call.
    ASSERT_TRUE(RunUntil([&] { return TakeAnswers() == "8,4,true"; }, 60));

    Run("U.SDKShare(function(ok, texture) record(ok, texture) end, 0, 0, 2, 'u', 't', 'c', 'g', 'r', 0, 0, 8, 4)");
    // The share reaches the host only some frames later, and the reply must not be given before
    // that.
    ASSERT_TRUE(RunUntil([&] { return host->CountOf("CallNativeShare") == 1; }, 60));
    EXPECT_EQ(host->CallsOf("CallNativeShare")[0].args[0], HostValue(2));
    // Here `msg` itself holds a nested list in the key={value} form, with its own code, message
    // and data.
    host->Answer("code=45&msg=code={45};msg={ok};data={x.png}");
    RunFrames(2);
    // The share callback gets its outcome but no texture in this case.
    EXPECT_EQ(TakeAnswers(), "true,nil");

    Run("U.SDKShare(function(ok) record(ok) end, 1, 0, 2, 'u', 't', 'c', 'g', 'r', 0, 0, 8, 4)");
    // The only changed number is the first one, 1 instead of 0. The callback then gets false
    // although the test gives no host reply.
    ASSERT_TRUE(RunUntil([&] { return TakeAnswers() == "false"; }, 60));
}

TEST_F(UtilityPlatform, GetTableValueAnswersTextOrNull) {
    Run("t = { n = 5, s = 'x', e = '', b = true }");
    lua::LuaTable table = Lua().GetTable("t");
    EXPECT_EQ(Kestrune::Utility::GetTableValue("n", table), "5");
    EXPECT_EQ(Kestrune::Utility::GetTableValue("s", table), "x");
    // An empty text counts as no value, the same as a missing key, so callers cannot tell the two
    // apart.
    EXPECT_EQ(Kestrune::Utility::GetTableValue("e", table), std::nullopt);
    EXPECT_EQ(Kestrune::Utility::GetTableValue("missing", table), std::nullopt);
    // Numbers and texts are converted, but a boolean gives no value, not "true".
    EXPECT_EQ(Kestrune::Utility::GetTableValue("b", table), std::nullopt);
    // A default-made LuaTable, tied to no Lua table, is accepted and gives no value.
    EXPECT_EQ(Kestrune::Utility::GetTableValue("n", lua::LuaTable{}), std::nullopt);
}

}  // namespace
