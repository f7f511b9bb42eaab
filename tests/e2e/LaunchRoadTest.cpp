// The whole start-up road on the packed sample content, in this process:
// line settings, first install from the streaming assets, later updates from
// the resource server (file:// and a loopback HTTP server), the scene of the
// launch module, the scripts' Main, their loading stages and "InitAppComplete".
#include <cmath>

#include <fmt/format.h>

#include "LaunchRoad.h"
#include "framework/FlatTable.h"
#include "framework/ModuleRecords.h"
#include "framework/commands/CommandSupport.h"
#include "framework/dialogs/UpdateAppDialog.h"
#include "platform/bridge/MInterfaceAndroid.h"
#include "resources/AssetBundleValidationOperation.h"
#include "runtime/engine/Time.h"
#include "support/HttpServer.h"
#include "framework/UIAsset.h"
#include "runtime/ui/Label.h"
#include "runtime/ui/Root.h"

using namespace launch_road;
using Pellorin::Notifications;

namespace {

// Path of the garden module below the server root, the same for URL and disk: the served folder
// holds it as garden/pe2026/android. Tests append a file path to it to count or fail requests for
// a single file.
const std::string kModulePath = "/garden/pe2026/android";

// A platform whose anti-addiction check keeps the player out.
class GateSaysNo : public GameCenterSDK::MInterfaceAndroid {
public:
    // Answers inside the call itself, so the refusal is known before this returns. The question is
    // counted first, which means a call with an empty callback counts too.
    void CheckAntiIndulged(GameCenterSDK::BoolCallback callback) override {
        ++asked;
        if (callback) callback(false);
    }
    int asked = 0;
};

// Adds a readiness check and log helpers to the shared fixture. The tests drive the road with
// StartRun and then pump frames until a condition holds. A second StartRun in the same test finds
// what the first one installed, and several tests build on that.
class LaunchRoad : public LaunchRoadTest {
protected:
    // Runs until the scripts said the first module is ready.
    // Runs until the scripts said the first module is ready; the road logs no error unless the test provokes one.
    void ExpectReady(bool errorsProvoked = false) {
        // ASSERT_TRUE leaves this helper but not the calling test, so a test whose road never got
        // ready still runs its remaining lines. The dumped log then shows how far the road came.
        ASSERT_TRUE(RunUntil([] { return AppReady(); })) << Dump();
        EXPECT_FALSE(LoadingDialogShown());
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Garden");
        if (!errorsProvoked) {
            EXPECT_FALSE(log.HasErrorsOrExceptions()) << Dump();
        }
    }
    [[nodiscard]] int CountStartingWith(const std::string& prefix) const {
        int count = 0;
        // rfind with start position 0 can match at the very beginning only, which makes it a
        // prefix test. A line that merely contains the text further on adds 0.
        for (const auto& line : log.Lines()) count += line.message.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }
    // The platform interface is handed over as a raw pointer, so the fixture owns the object and
    // keeps it alive after the beforeLaunch hook that creates it has returned.
    std::unique_ptr<GateSaysNo> gateSaysNo;
    [[nodiscard]] std::string Dump() const {
        std::string text;
        for (const auto& line : log.Lines()) text += line.message + "\n";
        return text;
    }
};

}  // namespace

TEST_F(LaunchRoad, FirstStartInstallsFromStreamingAssetsAndALaterStartFindsNothingToUpdate) {
    const std::string resUrl = FileUrl(server);
    StartRun(FileLineServer(LineSettingsText(resUrl)));
    // Checked before any further frames are pumped: the loading dialog must already be up when
    // StartRun returns.
    EXPECT_TRUE(LoadingDialogShown());
    ExpectReady();
    EXPECT_TRUE(Logged("[INFO] Game assets url is " + resUrl + "."));
    EXPECT_TRUE(Logged("<color=green>Use streaming assets. Garden, " + streamingAssets.string() + ".</color>"));
    for (const char* hook : {"OnStart", "OnEnd"})
        EXPECT_TRUE(Logged(std::string("[INFO] ") + hook + ", Module: Garden.")) << hook;
    EXPECT_TRUE(Logged("[Garden] module Garden (1) is ready"));
    EXPECT_TRUE(log.HasContaining("<color=green>App init take "));
    EXPECT_EQ(watcher->CountOf(Notifications::InitAppComplete), 1);
    // Stops the test here when no progress came, because back() on an empty vector is undefined
    // behaviour.
    ASSERT_FALSE(watcher->progress.empty());
    EXPECT_FLOAT_EQ(watcher->progress.back(), 1.0f) << "stage 5 fills the bar";
    // is_sorted accepts equal neighbours, so a repeated value passes while a bar that jumps back
    // fails.
    EXPECT_TRUE(std::is_sorted(watcher->progress.begin(), watcher->progress.end()));
    EXPECT_TRUE(AssetBundles::AssetBundleValidationOperation::CheckFirstPackage("Garden"));
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);

    // Without this the absence checks below would find the first run's lines and fail.
    log.Clear();
    StartRun(FileLineServer(LineSettingsText(resUrl)));
    ExpectReady();
    EXPECT_FALSE(log.HasContaining("Use streaming assets")) << "installed: the server tree is asked";
    EXPECT_FALSE(log.HasContaining("OnDownloadStart")) << "nothing changed, nothing to download";
    EXPECT_TRUE(Logged("[INFO] OnEnd, Module: Garden."));
}

TEST_F(LaunchRoad, AChangedBundleIsTheOneDownloadedOverHttp) {
    // The test rewrites a scene and repacks the bundles, so it works on copies and leaves the
    // sample content shared with other tests unchanged.
    const fs::path tree = temp / "server";
    const fs::path modules = temp / "modules";
    fs::copy(server, tree, fs::copy_options::recursive);
    fs::copy(kContent / "modules", modules, fs::copy_options::recursive);
    testing_support::HttpServer http;
    http.ServeFolder(tree);

    StartRun(FileLineServer(LineSettingsText(http.url())));
    ExpectReady();
    EXPECT_EQ(http.RequestCount(kModulePath + "/config/versioncode"), 0)
        << "the first start reads the streaming assets";

    // Only the scene file changes, not the scripts. That is why the update below must fetch the
    // scenes bundle once and leave the Lua bundle alone.
    WriteFile(
        modules / "Garden" / "scenes" / "Garden.scene",
        R"({"objects": [{"name": "Garden Camera", "tag": "MainCamera"}, {"name": "Garden"}, {"name": "New Bed"}]})");
    // Packs into the folder the HTTP server is already serving, so the next start meets the new
    // bundle under the same address.
    ASSERT_EQ(Pack(modules, tree, temp / "pack.log"), "");
    // Read after packing, since the expected log line quotes the size of the new bundle. An update
    // that also counted unchanged bundles would report a larger number.
    const auto scenesSize = fs::file_size(tree / "garden" / "pe2026" / "android" / "ab" / "scenes");

    log.Clear();
    StartRun(FileLineServer(LineSettingsText(http.url())));
    ExpectReady();
    EXPECT_TRUE(Logged(fmt::format("[INFO] OnDownloadStart, Module: Garden, NeedUpdateSize: {}.", scenesSize)))
        << Dump();
    EXPECT_TRUE(Logged("[INFO] OnDownloadStartFeedbackResult, Module: Garden, DownloadStartFeedbackResult: True."));
    EXPECT_TRUE(Logged("[INFO] OnDownloadFinish, Module: Garden."));
    EXPECT_EQ(http.RequestCount(kModulePath + "/ab/scenes"), 1);
    EXPECT_EQ(http.RequestCount(kModulePath + "/lua/garden_lua"), 0);
    EXPECT_TRUE(engine::GameObject::Find("New Bed")) << "the scene of the new bundle is the one loaded";
}

TEST_F(LaunchRoad, ALineServerFailingTwiceIsAskedAgainWithTheSameAddress) {
    testing_support::HttpServer http;
    http.Serve("/line/line.json", LineSettingsText(FileUrl(server)), "application/json");
    // Two answers of 503 and then the real body make three requests in all, and one warning for
    // each of the two failures.
    http.FailNext("/line/line.json", 503, 2);
    StartRun(http.url() + "/line");
    ExpectReady();
    const auto requests = http.Requests("/line/line.json");
    ASSERT_EQ(requests.size(), 3u);
    // The query starts with "t=". Comparing each request with the first shows that the value is
    // kept across the retries instead of being made anew per attempt.
    for (const auto& request : requests) {
        EXPECT_EQ(request.query, requests.front().query);
        EXPECT_EQ(request.query.rfind("t=", 0), 0u) << request.query;
    }
    EXPECT_EQ(CountStartingWith("[WARN] line settings " + http.url() + "/line/line.json?t="), 2) << Dump();
}

TEST_F(LaunchRoad, LineSettingsThatDoNotReadCountAsAFailedAttempt) {
    testing_support::HttpServer http;
    http.Serve("/line/line.json", "{ this is no JSON", "application/json");
    StartRun(http.url() + "/line");
    // The second request is the proof: the first was answered with a body, so asking again means
    // that an unreadable body is treated like a failed request.
    ASSERT_TRUE(RunUntil([&] { return http.RequestCount("/line/line.json") >= 2; }));
    EXPECT_TRUE(log.HasContaining("the body is no line-settings JSON"));
    EXPECT_FALSE(log.HasErrorsOrExceptions());
    EXPECT_EQ(watcher->CountOf(Notifications::CheckResUpdate), 0);

    // Replaces the body while the same run is still retrying. There is no new StartRun, so
    // readiness must come from the retry loop itself.
    http.Serve("/line/line.json", LineSettingsText(FileUrl(server)), "application/json");
    ExpectReady();
}

TEST_F(LaunchRoad, ANewerAppOnTheLineEndsStartUpInTheUpdateDialog) {
    StartRun(FileLineServer(LineSettingsText(FileUrl(server), [](Pellorin::LineSettings& line) {
        line.version = "1.0.1";
        line.versionCode = 101;
    })));
    ASSERT_TRUE(RunUntil([] { return Facade() && Facade()->HasMediator("UpdateAppMediator"); }));
    // The dialog is already up. These extra frames give a road that wrongly went on time to send
    // CheckResUpdate before the count is taken.
    RunFrames(60);
    EXPECT_EQ(watcher->CountOf(Notifications::CheckResUpdate), 0);
    EXPECT_TRUE(LoadingDialogShown());

    // A newer version text with the same code is no newer app.
    StartRun(FileLineServer(
        LineSettingsText(FileUrl(server), [](Pellorin::LineSettings& line) { line.version = "1.0.1"; })));
    ExpectReady();
    EXPECT_FALSE(Facade()->HasMediator("UpdateAppMediator"));
}

TEST_F(LaunchRoad, TheAntiAddictionGateDecidesWhetherTheModuleLoads) {
    // Switches the check on in the line settings. The first run passes it with the fixture's usual
    // platform, the second is refused by GateSaysNo, so the answer is what differs between them.
    const auto gated = [](Pellorin::LineSettings& line) { line.enableNppa = 1; };
    StartRun(FileLineServer(LineSettingsText(FileUrl(server), gated)));
    ExpectReady();

    beforeLaunch = [this] {
        gateSaysNo = std::make_unique<GateSaysNo>();
        Pellorin::PostPrepCommand::SetPlatformInterfaceForTests(gateSaysNo.get());
    };
    StartRun(FileLineServer(LineSettingsText(FileUrl(server), gated)));
    // The settings on the blackboard show that the run got as far as reading its line. Without
    // this wait, a run that had simply not started its work would also show no CheckResUpdate.
    ASSERT_TRUE(RunUntil([] { return Pellorin::Blackboard::Get(Pellorin::BBKeys::LineSettings).has_value(); }));
    RunFrames(60);
    ASSERT_TRUE(gateSaysNo);
    EXPECT_EQ(gateSaysNo->asked, 1);
    EXPECT_EQ(watcher->CountOf(Notifications::CheckResUpdate), 0);
    EXPECT_TRUE(LoadingDialogShown()) << "the application stays on the loading screen";
}

TEST_F(LaunchRoad, StartModuleAndExitModuleGoToTheMatch3SceneAndBack) {
    StartRun(FileLineServer(LineSettingsText(FileUrl(server))));
    ExpectReady();
    auto lua = Kestrune::LuaHelper::GetLuaManager();
    ASSERT_TRUE(lua);
    auto play = lua->GetFunction("Garden.App.PlayMatch3");
    ASSERT_TRUE(play.IsValid());
    ASSERT_TRUE(play.Call());
    // The scene is called Match3Game although the module is called Match3.
    ASSERT_TRUE(RunUntil([] { return engine::SceneManager::GetActiveScene().name() == "Match3Game"; }));

    // The match-3 leaves with "ExitLuaModule"; the garden's scripts answer with "ExitModule".
    lua::LuaTable exit = Pellorin::MakeScriptTable(Pellorin::FlatTable{{"id", 4}, {"name", "Match3"}, {"state", 1}});
    ASSERT_TRUE(exit.IsValid());
    Facade()->SendNotification(Notifications::ExitLuaModule, exit);
    // Leaving the level ends in the Launch scene, not in Garden, so this waits for a different
    // name than ExpectReady checks.
    ASSERT_TRUE(RunUntil([] { return engine::SceneManager::GetActiveScene().name() == "Launch"; }));
    EXPECT_TRUE(Kestrune::LuaHelper::GetLuaManager()) << "the managers survive the scene change";
    EXPECT_TRUE(engine::GameObject::Find("Main")) << "the shell survives the scene change";
    EXPECT_FALSE(log.HasErrorsOrExceptions()) << Dump();
}

TEST_F(LaunchRoad, ShutdownQuitsTheApplication) {
    StartRun(FileLineServer(LineSettingsText(FileUrl(server))));
    ExpectReady();
    // No frames run between the notification and the checks, so the command must do its work,
    // including its own removal, within the send.
    Facade()->SendNotification(Notifications::Shutdown);
    EXPECT_TRUE(engine::Application::quitRequested());
    EXPECT_FALSE(Facade()->HasCommand(Notifications::Shutdown));
}

TEST_F(LaunchRoad, AFatalUpdateErrorStartsANewRunAfterAPause) {
    testing_support::HttpServer http;
    // The first run installs from the streaming assets and does not ask for versioncode. The
    // failures set up further down therefore all fall on the second run, and its request count
    // starts at 0.
    http.ServeFolder(server);
    StartRun(FileLineServer(LineSettingsText(http.url())));
    ExpectReady();

    log.Clear();
    const std::string version = kModulePath + "/config/versioncode";
    http.FailNext(version, 500, 2);
    StartRun(FileLineServer(LineSettingsText(http.url())));
    ASSERT_TRUE(RunUntil([&] { return http.RequestCount(version) >= 2; }));
    // Taken once the second request has been seen, so the difference measured below covers the
    // pause before the third. The limit of 0.99 leaves a little room below one full second.
    const float firstRetry = engine::Time::unscaledTime();
    ExpectReady(true);
    EXPECT_GE(engine::Time::unscaledTime() - firstRetry, 0.99f) << "the next run waits for the pause";
    // Two failed requests and the one that got through. Just one run reaches its end, hence the
    // single OnEnd line below.
    EXPECT_EQ(http.RequestCount(version), 3);
    EXPECT_EQ(CountStartingWith("[INFO] OnFatalError, Module: Garden."), 2);
    EXPECT_EQ(CountStartingWith("[INFO] OnEnd, Module: Garden."), 1);
}

// A resource server that keeps failing: the player is told on the loading
// screen, the tries back off, the log names the failure once and counts it,
// and once the server answers again the warning goes and start-up goes on.
TEST_F(LaunchRoad, AFailingResourceServerWarnsThePlayerBacksOffAndLogsEachFailureOnce) {
    testing_support::HttpServer http;
    http.ServeFolder(server);
    StartRun(FileLineServer(LineSettingsText(http.url())));
    ExpectReady();

    log.Clear();
    const std::string version = kModulePath + "/config/versioncode";
    http.FailNext(version, 503, 6);
    StartRun(FileLineServer(LineSettingsText(http.url())));
    // Waits for both, because the request is counted by the server while the dialog opens only
    // after the failure has come back to the game.
    ASSERT_TRUE(RunUntil([&] { return http.RequestCount(version) >= 1 && Facade()->HasMediator("UpdateAppMediator"); }))
        << Dump();
    auto mediator = Facade()->RetrieveMediator<Pellorin::UIMediator>("UpdateAppMediator");
    ASSERT_TRUE(mediator);
    // The cast gives null for a view of another type, which the next line catches before the
    // labels are read. The shared pointer also keeps the view alive, so it can still be asked
    // after closing.
    auto warning = std::dynamic_pointer_cast<Pellorin::UpdateAppView>(mediator->ViewComponent());
    ASSERT_TRUE(warning && warning->isOpen());
    // The title says "network error" and the text "please check your network settings". The
    // newer-app case uses the same mediator name, so the wording is what tells the two apart.
    EXPECT_EQ(warning->titleLabel->text(), "网络异常");
    EXPECT_EQ(warning->contentLabel->text(), "请检查您的网络设置！");
    EXPECT_TRUE(LoadingDialogShown());

    // Six failed tries wait 1, 2, 4, 8 and 16 seconds between them (31 in all) before the seventh.
    const float firstTry = engine::Time::unscaledTime();
    // Six requests are answered with 503, so the seventh is the first that can succeed.
    ASSERT_TRUE(RunUntil([&] { return http.RequestCount(version) >= 7; })) << Dump();
    // One second less than the 31 of the pauses, because the clock was read after the first
    // request had already been seen.
    EXPECT_GE(engine::Time::unscaledTime() - firstTry, 30.0f);
    ExpectReady(true);
    EXPECT_FALSE(warning->isOpen()) << "the warning goes once the update got through";
    // Six failures leave two lines with this prefix: the first failure, and the summary that ends
    // in "(6 times in all)".
    EXPECT_EQ(CountStartingWith("[INFO] OnFatalError, Module: Garden."), 2) << Dump();
    EXPECT_TRUE(log.HasContaining("[INFO] OnFatalError, Module: Garden. (6 times in all)")) << Dump();
    int versionErrors = 0;
    // Counts error lines that name the versioncode file. The comparison yields a bool, so a
    // matching line adds 1 and any other 0.
    for (const auto& line : log.Lines())
        versionErrors += line.type == engine::LogType::Error && line.message.find("/config/versioncode") != std::string::npos;
    EXPECT_EQ(versionErrors, 2) << "the first failure, and its count once the failures stopped\n" << Dump();
    // In the summary of a message with several lines, the count closes the first line and the
    // address follows on the next.
    EXPECT_TRUE(log.HasContaining("times in all)\nhttp")) << Dump();
}

TEST_F(LaunchRoad, ADownloadReportBeforeItsSizeIsKnownShowsNoProgress) {
    StartRun(FileLineServer(LineSettingsText(FileUrl(server))));
    ExpectReady();
    // The second start is the one under test: the first installs the module and so has a size to
    // report, while this one finds nothing changed.
    StartRun(FileLineServer(LineSettingsText(FileUrl(server))));
    ExpectReady();  // nothing to download: the hooks never learnt a size
    auto rm = Kestrune::LuaHelper::GetResourceManager("Garden");
    ASSERT_TRUE(rm);
    watcher->progress.clear();
    // Calls the hook directly with 4096 bytes while the total is still unknown. Dividing by a
    // total of 0 would give infinity, which the finite check below rules out.
    rm->OnDownloading.Invoke(4096);
    ASSERT_EQ(watcher->progress.size(), 1u);
    EXPECT_TRUE(std::isfinite(watcher->progress.front()));
    EXPECT_FLOAT_EQ(watcher->progress.front(), 0.0f);
}

TEST_F(LaunchRoad, WithoutNetworkTheWarningOpensAndStartUpGoesOnBeneathIt) {
    // Set in the hook because the network state has to be in place when the launch looks at it;
    // the dialog is expected as soon as StartRun returns.
    beforeLaunch = [] { engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable); };
    StartRun(FileLineServer(LineSettingsText(FileUrl(server))));
    EXPECT_TRUE(Facade()->HasMediator("UpdateAppMediator"));
    ExpectReady();
    EXPECT_TRUE(Facade()->HasMediator("UpdateAppMediator")) << "the warning stays open";
}

TEST_F(LaunchRoad, LogTwoKeepsTheInformationLinesOut) {
    StartRun(FileLineServer(LineSettingsText(FileUrl(server), [](Pellorin::LineSettings& line) { line.log = 2; })));
    ExpectReady();
    // The first test finds these same texts in the log, so their absence here comes from the log
    // setting. Two of them carry no "[INFO]" prefix and are still held back.
    EXPECT_FALSE(log.HasContaining("Game assets url"));
    EXPECT_FALSE(log.HasContaining("Use streaming assets"));
    EXPECT_FALSE(log.HasContaining("[INFO] OnEnd"));
    EXPECT_FALSE(log.HasContaining("App init take"));
}

TEST_F(LaunchRoad, ALaterModuleFromAScriptTableIsAnnouncedToTheRunningScripts) {
    StartRun(FileLineServer(LineSettingsText(FileUrl(server))));
    ExpectReady();
    RunFrames(2);  // Main has returned: the host makes tables for the scripts from now on
    // Drops the forms recorded while the garden loaded, so the pairs checked below belong to
    // Match3 alone.
    watcher->progressForms.clear();
    lua::LuaTable check =
        Pellorin::MakeScriptTable(Pellorin::FlatTable{{"baseUrl", FileUrl(server)}, {"id", 4}, {"name", "Match3"}});
    ASSERT_TRUE(check.IsValid());
    Facade()->SendNotification(Notifications::CheckResUpdate, check);
    ASSERT_TRUE(RunUntil([&] { return watcher->CountOf(Notifications::StartLuaModule) == 1; })) << Dump();
    EXPECT_TRUE(Logged("[Garden] module Match3 started"));
    EXPECT_TRUE(Logged("[INFO] OnEnd, Module: Match3."));
    EXPECT_FALSE(log.HasContaining("Use streaming assets. Match3")) << "only the launch module comes from there";
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Match3");
    // Demands at least one pair, since the loop below would pass without checking anything on an
    // empty list.
    ASSERT_GE(watcher->progressForms.size(), 2u);
    // Walks the reports in pairs: with four entries it compares 0 and 1, then 2 and 3. The bound i
    // + 1 keeps the second index inside the vector.
    for (std::size_t i = 0; i + 1 < watcher->progressForms.size(); i += 2) {
        EXPECT_EQ(watcher->progressForms[i], "record");
        EXPECT_EQ(watcher->progressForms[i + 1], "table") << "the scripts run: both forms, record first";
    }
    EXPECT_FALSE(log.HasErrorsOrExceptions()) << Dump();
}

TEST_F(LaunchRoad, SwitchScreenSetsTheDesignSizeOfTheUIRoot) {
    StartRun(FileLineServer(LineSettingsText(FileUrl(server))));
    ExpectReady();
    auto root = Pellorin::UIAsset::uiRoot();
    ASSERT_TRUE(root);
    // True asks for landscape, 1280 by 720, and false for portrait, 720 by 1280. The root is read
    // straight after the send, so the size must change within it.
    Facade()->SendNotification(Notifications::SwitchScreen, true);
    EXPECT_EQ(root->manualWidth_, 1280);
    EXPECT_EQ(root->manualHeight_, 720);
    Facade()->SendNotification(Notifications::SwitchScreen, false);
    EXPECT_EQ(root->manualWidth_, 720);
    EXPECT_EQ(root->manualHeight_, 1280);
}

TEST_F(LaunchRoad, ASecondUpdateOfAModuleReportsWithTheFirstRunsRecord) {
    StartRun(FileLineServer(LineSettingsText(FileUrl(server))));
    ExpectReady();
    ASSERT_EQ(watcher->loadScenes.size(), 1u);
    EXPECT_EQ(watcher->loadScenes.front().moduleInfo, Pellorin::ModuleInfo(1, "Garden"));
    // Asks for Garden again under id 77. Were this record used for the report, the last loadScenes
    // entry would carry 77; the check below expects 1, the id from the first run.
    Facade()->SendNotification(Notifications::CheckResUpdate,
                               Pellorin::ModuleResSrvInfo(FileUrl(server), Pellorin::ModuleInfo(77, "Garden")));
    ASSERT_TRUE(RunUntil([&] { return watcher->loadScenes.size() == 2; }));
    EXPECT_EQ(watcher->loadScenes.back().moduleInfo, Pellorin::ModuleInfo(1, "Garden"))
        << "the hooks were bound with the first run's body";
}
