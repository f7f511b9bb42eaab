// The loader on the fixture module packed by pellorin-pack: reference counts
// along a dependency chain and a shared dependency, the limit of ten file
// loads, repairs from the loopback server, scene loads, joined requests of
// equal names in two packages, and UIAsset's asynchronous clone through the
// module's manager.
#include <gtest/gtest.h>

#include "framework/BBKeys.h"
#include "framework/Blackboard.h"
#include "framework/UIAsset.h"
#include "resources/LoaderFixture.h"
#include "resources/LuaHelper.h"
#include "resources/LuaManager.h"
#include "resources/Managers.h"
#include "runtime/assets/Resources.h"
#include "runtime/engine/Prefab.h"
#include "runtime/engine/SceneManager.h"
#include "runtime/mvc/Facade.h"
#include "runtime/ui/Root.h"

namespace loader_test {
namespace {

using Counts = std::map<std::string, int>;

class PackedLoader : public PackedLoaderTest {
protected:
    // Asks for the fixture's five bundles by their lower-case names. Maps are compared whole, so
    // an expected value has to list the closed bundles too, with 0.
    Counts CountsOf() const {
        Counts counts;
        for (const char* name : {"scenes", "ui", "hud", "common", "base"}) counts[name] = rm_->GetReferencedCount(name);
        return counts;
    }
    // Both numbers have to be zero: a load that waits in the queue is not yet among the downloads,
    // but it will still change the counts.
    bool Settled() const { return rm_->GetDownloadingCount() == 0 && rm_->GetWaitingCount() == 0; }

    static std::string FirstChild(const engine::LoadedAsset& asset) {
        auto prefab = asset.As<engine::Prefab>();
        if (!prefab) return "<null>";
        auto copy = engine::Object::Instantiate(prefab);
        if (!copy || copy->transform()->childCount() == 0) return "<none>";
        std::string name = copy->transform()->GetChild(0)->gameObject()->name();
        engine::Object::DestroyImmediate(copy);
        return name;
    }
};

TEST_F(PackedLoader, ChainAndSharedDependencyAreCountedAfterEveryLoadAndUnload) {
    // The text names the step in failure messages, act starts the load or the unload, and expected
    // holds the counts once the loader is idle again.
    struct Step {
        const char* what;
        std::function<void(Probe&)> act;
        Counts expected;
    };
    // The rows build on one another and cannot be reordered alone. With Scenes, UI and HUD open,
    // common stands at 3, one for each open package. Opening UI a second time raises ui to 2 but
    // leaves common at 3. The first release of UI takes ui back to 1 and common stays at 3; the
    // second takes ui to 0, and only then does common fall to 2. The count of base follows that of
    // common throughout.
    const std::vector<Step> steps = {
        {"open Scenes: common and base come along", [](Probe& rm) { rm.LoadMainAssetBundle("Scenes"); },
         {{"scenes", 1}, {"ui", 0}, {"hud", 0}, {"common", 1}, {"base", 1}}},
        {"open UI: the shared dependency is held twice", [](Probe& rm) { rm.LoadMainAssetBundle("UI"); },
         {{"scenes", 1}, {"ui", 1}, {"hud", 0}, {"common", 2}, {"base", 2}}},
        {"open HUD", [](Probe& rm) { rm.LoadMainAssetBundle("HUD"); },
         {{"scenes", 1}, {"ui", 1}, {"hud", 1}, {"common", 3}, {"base", 3}}},
        {"open UI again: its dependencies are held once per open bundle",
         [](Probe& rm) { rm.LoadMainAssetBundle("UI"); },
         {{"scenes", 1}, {"ui", 2}, {"hud", 1}, {"common", 3}, {"base", 3}}},
        {"release UI once: a holder is left, so are its dependencies",
         [](Probe& rm) { rm.UnloadAssetMainAssetBundle("UI"); },
         {{"scenes", 1}, {"ui", 1}, {"hud", 1}, {"common", 3}, {"base", 3}}},
        {"release UI's last holder", [](Probe& rm) { rm.UnloadAssetMainAssetBundle("UI"); },
         {{"scenes", 1}, {"ui", 0}, {"hud", 1}, {"common", 2}, {"base", 2}}},
        {"release Scenes", [](Probe& rm) { rm.UnloadAssetMainAssetBundle("Scenes"); },
         {{"scenes", 0}, {"ui", 0}, {"hud", 1}, {"common", 1}, {"base", 1}}},
        {"release HUD: everything is closed", [](Probe& rm) { rm.UnloadAssetMainAssetBundle("HUD"); },
         {{"scenes", 0}, {"ui", 0}, {"hud", 0}, {"common", 0}, {"base", 0}}},
    };
    for (const auto& step : steps) {
        step.act(*rm_);
        // Loads finish over several frames, so the counts are compared after the loader has come
        // to rest and one more frame has run. A timeout ends the test here, because the later rows
        // start from the state this one leaves.
        ASSERT_TRUE(RunUntilReal([&] { return Settled(); })) << step.what;
        RunFrames(1);
        EXPECT_EQ(CountsOf(), step.expected) << step.what;
    }
    // With the last package released, the dependency records have to be gone as well as the
    // counts.
    EXPECT_TRUE(rm_->m_Dependencies.empty());
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

TEST_F(PackedLoader, ElevenLoadsAtOnceAreTenInFlightAndOneQueued) {
    // The order matters: the requests fill the ten places from the front, so the eleventh name,
    // extra6, is the one left waiting.
    const std::vector<std::string> names = {"scenes", "ui",     "hud",    "common", "base",  "extra1",
                                            "extra2", "extra3", "extra4", "extra5", "extra6"};
    for (const auto& name : names) rm_->LoadAssetBundle(name, true);  // without dependencies: one load each
    // Read before a frame has run, so these are the numbers right after the requests: eleven asked
    // for, ten started, one queued.
    EXPECT_EQ(rm_->GetDownloadingCount(), 10);
    EXPECT_EQ(rm_->GetWaitingCount(), 1);
    EXPECT_TRUE(rm_->IsWaiting("extra6"));
    // A request for a queued bundle adds a reference, not a second load.
    rm_->LoadAssetBundle("extra6", true);
    EXPECT_EQ(rm_->GetWaitingCount(), 1);

    ASSERT_TRUE(RunUntilReal([&] { return AllOpen(names); }));
    // The bundle asked for twice ends with two references though it was queued once; the other ten
    // have one each.
    for (const auto& name : names) EXPECT_EQ(rm_->GetReferencedCount(name), name == "extra6" ? 2 : 1) << name;
    EXPECT_EQ(rm_->GetDownloadingCount(), 0);
}

TEST_F(PackedLoader, CorruptDeviceBundleIsRepairedFromTheLoopbackServer) {
    Corrupt("ui");
    engine::LoadedAsset panel;
    bool answered = false;
    rm_->LoadAsset("UI", "Panel", [&](engine::LoadedAsset asset) {
        panel = asset;
        answered = true;
    });
    // The wait is on a flag and not on the asset, because a failed load answers as well, with
    // null.
    ASSERT_TRUE(RunUntilReal([&] { return answered; }));
    EXPECT_EQ(FirstChild(panel), "Close");
    // One failed local read and one request to the server: the damaged file is tried once, then a
    // single download repairs it.
    EXPECT_EQ(ErrorsWith("Local loading sucess but asset bunlde is null! asset name: UI, asset bundle name: ui"), 1);
    EXPECT_EQ(server_.RequestCount(ServerPath("ui")), 1);
    // The asset may be answered before the repaired file is in place, so the device copy is polled
    // until it equals the packed one.
    ASSERT_TRUE(RunUntilReal([&] { return DeviceBytes("ui") == PackedBytes("ui"); }));
    EXPECT_FALSE(rm_->IsInError("ui"));
    // This form of LoadAsset lets go of its package after the answer, so the repair leaves no
    // reference behind, neither on ui nor on its dependencies.
    EXPECT_EQ(CountsOf(), (Counts{{"scenes", 0}, {"ui", 0}, {"hud", 0}, {"common", 0}, {"base", 0}}));
}

TEST_F(PackedLoader, RepairThatAlsoFailsAnswersNullAndLeavesTheDeviceFile) {
    Corrupt("common");
    // Taken before the load, to show later that the failed repair did not touch the file.
    const auto damaged = DeviceBytes("common");
    // Far more failures than the test can use up, so the server does not recover while it runs.
    server_.FailNext(ServerPath("common"), 503, 1000000);
    int answers = 0;
    bool anyObject = false;
    // UI and HUD both depend on common, so one broken file has to fail two loads of different
    // packages.
    for (const char* main : {"UI", "HUD"})
        rm_->LoadAsset(main, "Panel", [&](engine::LoadedAsset asset) {
            ++answers;
            anyObject = anyObject || static_cast<bool>(asset);
        });
    // Both wait for the broken dependency and hear of its failed repair.
    ASSERT_TRUE(RunUntilReal([&] { return answers == 2; }));
    EXPECT_FALSE(anyObject);
    // At least one and no exact number, since the repair may go on and log further failures while
    // the test looks.
    EXPECT_GE(ErrorsWith("[ERROR] Remote loading failure! asset name: common, asset bundle name: common"), 1);
    EXPECT_TRUE(rm_->IsInError("common"));
    EXPECT_EQ(DeviceBytes("common"), damaged);
    // The failed file load gives its slot back while its repair goes on.
    ASSERT_TRUE(RunUntilReal([&] { return rm_->GetDownloadingCount() == 0; }));
    EXPECT_TRUE(rm_->IsInError("common"));
}

TEST_F(PackedLoader, SceneLoadReplacesTheOpenScenesAndAnAdditiveLoadAddsOne) {
    // Lives in the scene that is open before the load, so its end shows that a load which is not
    // additive closes what was there.
    auto stale = engine::GameObject::Create("Stale");
    std::vector<std::pair<bool, float>> reports;
    // Naming the callback type picks the form that reports progress along with completion; the
    // additive load below names the type that takes the completion flag alone.
    rm_->LoadScene("Scenes", "Garden", false, AssetBundles::AssetBundleManager::LevelProgressCallback(
                                                  [&](bool done, float p) { reports.emplace_back(done, p); }));
    // The emptiness check comes first because back() on an empty vector is undefined. Reports may
    // arrive with false before the one that says done.
    ASSERT_TRUE(RunUntilReal([&] { return !reports.empty() && reports.back().first; }));
    RunFrames(1);
    EXPECT_EQ(reports.back(), std::make_pair(true, 1.0f));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Garden");
    EXPECT_TRUE(engine::GameObject::Find("Map/Tree"));
    EXPECT_FALSE(engine::Alive(stale));

    bool added = false;
    rm_->LoadLevelAsync("Scenes", "Extra", true, AssetBundles::AssetBundleManager::LevelCallback(
                                                     [&](bool done) { added = done; }));
    ASSERT_TRUE(RunUntilReal([&] { return added; }));
    RunFrames(1);
    // Both scenes have to be valid now: the additive load adds Extra and leaves Garden open.
    EXPECT_TRUE(engine::SceneManager::GetSceneByName("Garden").IsValid());
    EXPECT_TRUE(engine::SceneManager::GetSceneByName("Extra").IsValid());
    EXPECT_TRUE(engine::GameObject::Find("Overlay"));
    EXPECT_TRUE(engine::GameObject::Find("Camera"));
    // Neither scene load keeps its package: the scenes stay open while the bundles they came from
    // are back at zero.
    EXPECT_EQ(CountsOf(), (Counts{{"scenes", 0}, {"ui", 0}, {"hud", 0}, {"common", 0}, {"base", 0}}));
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

TEST_F(PackedLoader, JoinedRequestsOfEqualNamesInTwoPackagesStayApart) {
    std::vector<std::string> answers;
    // Four requests go out before a frame runs, two for each package, all for an asset named
    // Panel.
    for (int i = 0; i < 2; ++i) {
        rm_->LoadAsset("UI", "Panel", [&](engine::LoadedAsset a) { answers.push_back("UI:" + FirstChild(a)); });
        rm_->LoadAsset("HUD", "Panel", [&](engine::LoadedAsset a) { answers.push_back("HUD:" + FirstChild(a)); });
    }
    EXPECT_EQ(rm_->GetWaitingRequestCount("UI", "Panel"), 2);
    EXPECT_EQ(rm_->GetWaitingRequestCount("HUD", "Panel"), 2);
    // Requests are joined by package and asset name together, so four requests make two
    // operations. Joining by asset name alone would make one, and HUD's callers would be handed
    // UI's panel.
    EXPECT_EQ(rm_->GetProgressiveOperationCount(), 2);
    ASSERT_TRUE(RunUntilReal([&] { return answers.size() == 4; }));
    // The two packages may finish in either order, so the answers are sorted before they are
    // compared.
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers, (std::vector<std::string>{"HUD:Score", "HUD:Score", "UI:Close", "UI:Close"}));
    // The loaded objects are kept apart by package as well, not just the requests that brought
    // them in.
    EXPECT_EQ(FirstChild(rm_->GetAssetObject("UI", "Panel")), "Close");
    EXPECT_EQ(FirstChild(rm_->GetAssetObject("HUD", "Panel")), "Score");
}

// --- UIAsset's asynchronous clone through the module's manager in Managers ----------------------

class ModuleAssetSourceTest : public PackedLoaderTest {
protected:
    // The state set here is global, so what an earlier test left is reset first. The UI Root
    // prefab has to be on disk and the resources path set before Initialize, which sets up the
    // root that the clones are placed under. The lookup installed last is what lets UIAsset find a
    // module's resource manager.
    void SetUp() override {
        PackedLoaderTest::SetUp();
        Pellorin::Blackboard::ResetForTests();
        Pellorin::UIAsset::ResetForTests();
        const fs::path resources = tempDir() / "resources";
        fs::create_directories(resources / "UI");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the path is handed to the engine.
        std::ofstream(resources / "UI" / "UI Root.prefab.json") << R"({"name": "UI Root",
            "components": [{"$type": "ui.Root"}],
            "children": [{"name": "Camera", "components": [{"$type": "ui.Camera"}]}]})";
        engine::Application::SetResourcesPath(resources.string());
        Pellorin::Blackboard::Set(Pellorin::BBKeys::AppFacade, mvc::Facade::GetInstance(Pellorin::BBKeys::AppFacade));
        Pellorin::UIAsset::Initialize();
        AssetBundles::ResourceManager::InstallModuleAssetSourceLookup();
    }
    void TearDown() override {
        // A test that stops early may leave no managers, hence the check. The host is closed
        // before the managers are cleared, since it is reached through them.
        if (const auto& managers = Kestrune::LuaHelper::managers())
            if (auto host = managers->GetLuaManager()) host->Close();
        Kestrune::LuaHelper::SetManagers(nullptr);
        Pellorin::UIAsset::SetModuleAssetSourceLookup(nullptr);
        // Undoes the registration made in SetUp under the same key.
        mvc::Facade::RemoveCore(Pellorin::BBKeys::AppFacade);
        Pellorin::Blackboard::ResetForTests();
        Pellorin::UIAsset::ResetForTests();
        engine::Resources::UnloadUnusedAssets();
    }
};

TEST_F(ModuleAssetSourceTest, CloneLoadsTheTemplateThroughTheModulesManagerAndKeepsItLoaded) {
    std::vector<std::shared_ptr<engine::GameObject>> answers;
    // A failed clone answers too, with null, so the list counts the successes and the failures.
    auto answer = [&](std::shared_ptr<engine::GameObject> copy) { answers.push_back(std::move(copy)); };
    Pellorin::UIAsset::Clone("Panel", "UI", "Garden", answer);  // no Managers yet: nothing happens
    RunFrames(2);
    EXPECT_TRUE(answers.empty());

    Kestrune::LuaHelper::SetManagers(std::make_shared<Kestrune::Managers>());
    auto manager = Kestrune::LuaHelper::managers()->AddResourceManager("Garden");
    // The manager that Managers creates is a new one, not the fixture's rm_, and has to be
    // prepared before it can load.
    ASSERT_TRUE(Prepare(*manager));
    Pellorin::UIAsset::Clone("Panel", "UI", "Match3", answer);  // a module without a manager: nothing either
    Pellorin::UIAsset::Clone("Panel", "UI", "Garden", answer);
    Pellorin::UIAsset::Clone("Missing", "UI", "Garden", answer);
    // Three clones were asked for since the managers exist, but the one for Match3 finds no
    // manager and does not answer, which leaves the panel and the missing asset. The further
    // frames and the second size check would show a late third answer.
    ASSERT_TRUE(RunUntilReal([&] { return answers.size() == 2; }));
    RunFrames(2);
    ASSERT_EQ(answers.size(), 2u);
    // The order of the two answers is not fixed, so the copy is taken to be the one that is not
    // null.
    const auto& copy = answers[0] ? answers[0] : answers[1];
    const auto& none = answers[0] ? answers[1] : answers[0];
    ASSERT_TRUE(copy);
    EXPECT_FALSE(none);
    EXPECT_EQ(copy->transform()->parent(), Pellorin::UIAsset::uiRoot()->transform());
    EXPECT_TRUE(copy->transform()->Find("Close"));
    // No automatic unload: the package stays held for the template.
    EXPECT_GE(manager->GetReferencedCount("ui"), 1);
    // The template itself stays in the manager's cache, where a later request can find it.
    EXPECT_TRUE(manager->GetAssetObject("UI", "Panel"));
}

}  // namespace
}  // namespace loader_test
