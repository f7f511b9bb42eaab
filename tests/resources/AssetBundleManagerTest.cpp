// The bundle loader: reference counts across dependency chains, the limit of
// ten file loads, repairs of device bundles that do not open, scene loads,
// and the batch reports.
#include "resources/AssetBundleManager.h"

#include <gtest/gtest.h>

#include "resources/LoaderFixture.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Prefab.h"
#include "runtime/engine/SceneManager.h"

namespace loader_test {
namespace {

using engine::AssetType;

// Builds a bundle with a single text asset "readme" whose content is "bundle " plus the bundle's
// name, so a test can tell which bundle an asset came from. An empty main name, as for "common",
// gives a bundle that is asked for only by its bundle name. The name is read from the fixture
// afterwards because the parameter has been moved from.
FixtureBundle Plain(std::string name, std::string main, std::vector<std::string> deps = {}) {
    FixtureBundle fixture{std::move(name), std::move(main), std::move(deps), {}};
    fixture.assets.emplace_back("assets/" + fixture.name + "/readme.txt", AssetType::Text, "bundle " + fixture.name);
    return fixture;
}

class AssetBundleManagerTest : public LoaderTest {
protected:
    // scenes -> common -> base, ui -> common: a chain and a shared dependency.
    void InstallChain() {
        Install({Plain("scenes", "Scenes", {"common"}), Plain("ui", "UI", {"common"}), Plain("common", "", {"base"}),
                 Plain("base", "")});
    }

    // Bundles that are not open count as 0, so the map has all four names and can be compared as a
    // whole.
    std::map<std::string, int> Counts() const {
        std::map<std::string, int> counts;
        for (const char* name : {"scenes", "ui", "common", "base"}) counts[name] = rm_->GetReferencedCount(name);
        return counts;
    }
};

// A bundle is counted once for each request and once for each open bundle that depends on it,
// directly or through others. Repeated requests for one holder do not raise the counts below it.
TEST_F(AssetBundleManagerTest, DependencyChainsAndSharedDependenciesCountEveryHolder) {
    InstallChain();
    struct Step {
        const char* what;
        std::function<void(Probe&)> act;
        std::map<std::string, int> expected;
    };
    // The steps build on each other and cannot be reordered. Opening UI lifts common from 1 to 2
    // and also base from 1 to 2, because the count goes down the whole chain. The second request
    // for Scenes lifts scenes alone. Its dependencies are given back only when scenes itself falls
    // to 0.
    const std::vector<Step> steps = {
        {"open Scenes", [](Probe& rm) { rm.LoadMainAssetBundle("Scenes"); },
         {{"scenes", 1}, {"ui", 0}, {"common", 1}, {"base", 1}}},
        {"open UI", [](Probe& rm) { rm.LoadMainAssetBundle("UI"); },
         {{"scenes", 1}, {"ui", 1}, {"common", 2}, {"base", 2}}},
        {"open Scenes again", [](Probe& rm) { rm.LoadMainAssetBundle("Scenes"); },
         {{"scenes", 2}, {"ui", 1}, {"common", 2}, {"base", 2}}},
        {"release Scenes once: its dependencies stay while it is open",
         [](Probe& rm) { rm.UnloadAssetMainAssetBundle("Scenes"); },
         {{"scenes", 1}, {"ui", 1}, {"common", 2}, {"base", 2}}},
        {"release Scenes for good", [](Probe& rm) { rm.UnloadAssetMainAssetBundle("Scenes"); },
         {{"scenes", 0}, {"ui", 1}, {"common", 1}, {"base", 1}}},
        {"ask for common itself: it now holds base too", [](Probe& rm) { rm.LoadAssetBundle("common"); },
         {{"scenes", 0}, {"ui", 1}, {"common", 2}, {"base", 2}}},
        {"release UI: common stays open with base under it", [](Probe& rm) { rm.UnloadAssetMainAssetBundle("UI"); },
         {{"scenes", 0}, {"ui", 0}, {"common", 1}, {"base", 1}}},
        {"release common", [](Probe& rm) { rm.UnloadAssetBundleInternal("common"); },
         {{"scenes", 0}, {"ui", 0}, {"common", 0}, {"base", 0}}},
    };
    for (const auto& step : steps) {
        step.act(*rm_);
        // Both the running and the queued loads must be finished before the counts mean anything;
        // the extra frame lets the manager settle.
        ASSERT_TRUE(RunUntilReal([&] { return rm_->GetDownloadingCount() == 0 && rm_->GetWaitingCount() == 0; }));
        RunFrames(1);
        EXPECT_EQ(Counts(), step.expected) << step.what;
    }
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(AssetBundleManagerTest, RequestWaitsForItsDependenciesBeforeItIsAnswered) {
    InstallChain();
    rm_->LoadMainAssetBundle("Scenes");
    // Asking only starts the loads, so right after the call there is nothing to hand out.
    EXPECT_EQ(rm_->GetLoadedAssetBundle("scenes"), nullptr);
    ASSERT_TRUE(RunUntilReal([&] { return rm_->GetLoadedAssetBundle("scenes") != nullptr; }));
    // The bundle is handed out only after its dependencies are open; otherwise its assets could
    // miss what they refer to.
    EXPECT_GT(rm_->GetReferencedCount("common"), 0);
    EXPECT_GT(rm_->GetReferencedCount("base"), 0);
}

TEST_F(AssetBundleManagerTest, ElevenLoadsAtOnceTenInFlightOneQueued) {
    std::vector<FixtureBundle> fixtures;
    std::vector<std::string> names;
    for (int i = 0; i < 11; ++i) {
        names.push_back("b" + std::to_string(i));
        fixtures.push_back(Plain(names.back(), "B" + std::to_string(i)));
    }
    Install(fixtures);
    for (const auto& name : names) rm_->LoadAssetBundle(name);
    // No frame has run since the requests, so none of the loads has been taken in yet and the
    // numbers are exact: 10 in flight and 1 waiting.
    EXPECT_EQ(rm_->GetDownloadingCount(), 10);
    EXPECT_EQ(rm_->GetWaitingCount(), 1);
    // The limit is filled in the order of asking, so the eleventh name is the one that waits.
    EXPECT_TRUE(rm_->IsWaiting("b10"));
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(rm_->IsDownloading(names[i])) << names[i];

    // The queued bundle can open only if a finished load passes its place on.
    ASSERT_TRUE(RunUntilReal([&] { return AllOpen(names); }));
    for (const auto& name : names) EXPECT_EQ(rm_->GetReferencedCount(name), 1) << name;
}

TEST_F(AssetBundleManagerTest, SameBundleThreeTimesIsOneFileLoadWithThreeReferences) {
    Install({Plain("ui", "UI")});
    for (int i = 0; i < 3; ++i) rm_->LoadMainAssetBundle("UI");
    // The second and third request join the load that is already running; they are remembered as
    // references and not as new file loads.
    EXPECT_EQ(rm_->GetDownloadingCount(), 1);
    ASSERT_TRUE(RunUntilReal([&] { return AllOpen({"ui"}); }));
    EXPECT_EQ(rm_->GetReferencedCount("ui"), 3);
    // Each release gives back one reference, and only the third brings the count to 0.
    for (int expected : {2, 1, 0}) {
        rm_->UnloadAssetMainAssetBundle("UI");
        EXPECT_EQ(rm_->GetReferencedCount("ui"), expected);
    }
}

TEST_F(AssetBundleManagerTest, UnloadOfANameThatIsNoMainAssetLogsAndReleasesNothing) {
    Install({Plain("ui", "UI")});
    rm_->LoadMainAssetBundle("UI");
    ASSERT_TRUE(RunUntilReal([&] { return AllOpen({"ui"}); }));
    rm_->UnloadAssetMainAssetBundle("Nothing");
    // The whole list is compared, so a second error line would fail the test as well.
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"[ERROR] Nothing is not a main asset !"});
    EXPECT_EQ(rm_->GetReferencedCount("ui"), 1);
}

TEST_F(AssetBundleManagerTest, NothingIsPolledWhileAnUpdateRunIsBusy) {
    Install({Plain("ui", "UI")});
    rm_->Reset();  // busy, as during a run; it keeps the tables this test set
    Install({Plain("ui", "UI")});
    rm_->LoadMainAssetBundle("UI");
    // The file load itself ends on its worker; the busy manager must not take it in.
    ASSERT_TRUE(rm_->IsDownloading("ui"));
    // The test keeps its own handle to the file load, so it can see the load end without the
    // manager's help.
    auto fileLoad = rm_->m_DownloadingWWWs.at("ui");
    ASSERT_TRUE(RunUntilReal([&] { return fileLoad->isDone(); }));
    // In three frames an idle manager would have taken in the finished load; this one must leave
    // it listed as downloading, with no reference.
    RunFrames(3);
    EXPECT_EQ(rm_->GetReferencedCount("ui"), 0);
    EXPECT_TRUE(rm_->IsDownloading("ui"));
}

TEST_F(AssetBundleManagerTest, CorruptDeviceBundleIsRepairedFromTheServerAndReplaced) {
    FixtureBundle ui{"ui", "UI", {}, {{"ui/Panel.prefab", AssetType::Prefab, R"({"name":"Panel"})"}}};
    Install({ui});
    // Only the copy on the device is damaged. The server still has the right bytes, so the repair
    // can succeed.
    Corrupt("ui");

    engine::LoadedAsset panel;
    bool answered = false;
    rm_->LoadObjectAsync("UI", "Panel", [&](engine::LoadedAsset asset) {
        panel = asset;
        answered = true;
    });
    // The repair may end in the very frame the error is found, so only the outcome is awaited.
    ASSERT_TRUE(RunUntilReal([&] { return answered; }));
    EXPECT_EQ(rm_->GetDownloadingCount(), 0);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel.As<engine::Prefab>()->name(), "Panel");
    // The failed opening is logged once, although the request itself goes on to succeed through
    // the repair.
    EXPECT_EQ(ErrorsWith("Local loading sucess but asset bunlde is null! asset name: UI, asset bundle name: ui"), 1);
    // One download is enough: its bytes serve the waiting request and also replace the device
    // file.
    EXPECT_EQ(server_.RequestCount(ServerPath("ui")), 1);
    // The file may be written after the answer has been given, so the test waits for it instead of
    // comparing at once.
    ASSERT_TRUE(RunUntilReal([&] { return DeviceBytes("ui") == bytes_["ui"]; }));
    EXPECT_FALSE(rm_->IsInError("ui"));
    EXPECT_EQ(rm_->GetReferencedCount("ui"), 0);  // released after the load
}

TEST_F(AssetBundleManagerTest, RepairThatAlsoFailsAnswersNullAndKeepsTrying) {
    Install({Plain("ui", "UI")});
    Corrupt("ui");
    // 1000 failures are far more than the test can use up, so the repairs go on failing until the
    // fault is removed below.
    server_.FailNext(ServerPath("ui"), 500, 1000);

    bool answered = false;
    engine::LoadedAsset result;
    rm_->LoadObjectAsync("UI", "readme", [&](engine::LoadedAsset asset) {
        result = asset;
        answered = true;
    });
    ASSERT_TRUE(RunUntilReal([&] { return answered; }));
    // The caller gets an empty result after the failed repair and is not kept waiting for a later
    // one.
    EXPECT_FALSE(result);
    EXPECT_GE(ErrorsWith("[ERROR] Remote loading failure! asset name: UI, asset bundle name: ui"), 1);
    // A third request to the server shows that the repairs go on after the caller has been
    // answered.
    ASSERT_TRUE(RunUntilReal([&] { return server_.RequestCount(ServerPath("ui")) >= 3; }));
    EXPECT_TRUE(rm_->IsInError("ui"));

    // Once the server answers again the bundle opens and later requests succeed.
    server_.ClearFaults(ServerPath("ui"));
    // No new request is made here: the bundle has to leave the error state through the repairs
    // that are still running.
    ASSERT_TRUE(RunUntilReal([&] { return !rm_->IsInError("ui"); }));
    answered = false;
    // This is the same request as before. It must load anew and not be given the earlier empty
    // result.
    rm_->LoadObjectAsync("UI", "readme", [&](engine::LoadedAsset asset) {
        result = asset;
        answered = true;
    });
    ASSERT_TRUE(RunUntilReal([&] { return answered; }));
    EXPECT_TRUE(result);
}

TEST_F(AssetBundleManagerTest, RepairBytesThatDoNotMatchTheEntryAreNeitherOpenedNorWritten) {
    Install({Plain("ui", "UI")});
    Corrupt("ui");
    // Now the server's copy is damaged too. The download succeeds as a transfer, so only a
    // comparison with the bundle's entry can refuse the bytes.
    server_.Corrupt(ServerPath("ui"));
    // The damaged device bytes are kept, to prove at the end that the refused download was not
    // written over them.
    const auto damaged = DeviceBytes("ui");

    rm_->LoadMainAssetBundle("UI");
    // Waiting for two errors shows that a refused repair is tried again, not just reported.
    ASSERT_TRUE(RunUntilReal([&] { return ErrorsWith("[ERROR] Repair error!") >= 2; }));
    EXPECT_EQ(rm_->GetReferencedCount("ui"), 0);
    EXPECT_TRUE(rm_->IsInError("ui"));
    EXPECT_EQ(DeviceBytes("ui"), damaged);
}

TEST_F(AssetBundleManagerTest, CorruptBundlesDoNotStarveTheLoader) {
    std::vector<FixtureBundle> fixtures;
    for (int i = 0; i < 10; ++i) fixtures.push_back(Plain("bad" + std::to_string(i), "Bad" + std::to_string(i)));
    fixtures.push_back(Plain("good", "Good"));
    Install(fixtures);
    // Ten bundles that can neither be opened nor repaired are enough to fill all ten places of the
    // loader.
    for (int i = 0; i < 10; ++i) {
        Corrupt("bad" + std::to_string(i));
        server_.FailNext(ServerPath("bad" + std::to_string(i)), 404, 1000);
    }
    for (const auto& fixture : fixtures) rm_->LoadAssetBundle(fixture.name);
    EXPECT_TRUE(rm_->IsWaiting("good"));
    // The good bundle opens only if bundles in error give up their places while their repairs go
    // on.
    ASSERT_TRUE(RunUntilReal([&] { return AllOpen({"good"}); }));
}

TEST_F(AssetBundleManagerTest, ReferencesTakenDuringARepairAreKeptWhenItOpens) {
    Install({Plain("ui", "UI")});
    Corrupt("ui");
    // The repair is answered late, so the bundle is surely still in error when it is asked for again.
    server_.Delay(ServerPath("ui"), 1500);
    rm_->LoadMainAssetBundle("UI");
    ASSERT_TRUE(RunUntilReal([&] { return rm_->IsInError("ui"); }));
    // The second request arrives while the repair is running. One reference from before the error
    // and one from during it must make 2 when the bundle opens.
    rm_->LoadMainAssetBundle("UI");
    ASSERT_TRUE(RunUntilReal([&] { return AllOpen({"ui"}); }));
    EXPECT_EQ(rm_->GetReferencedCount("ui"), 2);
}

// --- scenes ---------------------------------------------------------------------------------------

class SceneLoadTest : public AssetBundleManagerTest {
protected:
    void SetUp() override {
        // The base set-up goes first, because Install works on the manager and the server that it
        // prepares.
        AssetBundleManagerTest::SetUp();
        // Both scenes share one bundle, so they can be loaded one after the other. The dependency
        // is there to show that a scene load also gives back what lies below its bundle.
        Install({FixtureBundle{"scenes",
                            "Scenes",
                            {"common"},
                            {{"scenes/Garden.scene", AssetType::Scene, R"({"objects":[{"name":"Camera"},{"name":"Map"}]})"},
                             {"scenes/Extra.scene", AssetType::Scene, R"({"objects":[{"name":"Overlay"}]})"}}},
                 Plain("common", "")});
    }
};

TEST_F(SceneLoadTest, SceneReplacesTheOpenOnesWithProgressThenOneCompletion) {
    // This object belongs to what is open before the load, so it must be gone once the new scene
    // has replaced it.
    auto stale = engine::GameObject::Create("Stale");
    std::vector<std::pair<bool, float>> reports;
    // A lambda alone would not say clearly which overload is meant, so the callback type is
    // written out: this one takes progress, LevelCallback takes only the result.
    rm_->LoadLevelAsync("Scenes", "Garden", false, true,
                        AssetBundles::AssetBundleManager::LevelProgressCallback(
                            [&](bool done, float progress) { reports.emplace_back(done, progress); }));
    ASSERT_TRUE(RunUntilReal([&] { return !reports.empty() && reports.back().first; }));
    // Two more frames give a wrong second completion the chance to show up in the count.
    RunFrames(2);

    ASSERT_GE(reports.size(), 2u);
    int completions = 0;
    float last = 0;
    for (const auto& [done, progress] : reports) {
        if (done) {
            ++completions;
            EXPECT_EQ(progress, 1.0f);
        } else {
            // Progress may stand still but must not fall, and a report of 1.0 is allowed before
            // the completion.
            EXPECT_GE(progress, last);
            EXPECT_LE(progress, 1.0f);
            last = progress;
        }
    }
    EXPECT_EQ(completions, 1);
    // The first report comes with progress 0, before anything is loaded.
    EXPECT_EQ(reports.front(), std::make_pair(false, 0.0f));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Garden");
    EXPECT_TRUE(engine::GameObject::Find("Camera"));
    EXPECT_TRUE(engine::GameObject::Find("Map"));
    EXPECT_FALSE(engine::Alive(stale));
    EXPECT_TRUE(engine::Alive(rm_));  // kept across loads
    // The scene load gives its references back by itself: the scene stays open while the counts of
    // its bundle and the dependency are 0.
    EXPECT_EQ(rm_->GetReferencedCount("scenes"), 0);
    EXPECT_EQ(rm_->GetReferencedCount("common"), 0);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(SceneLoadTest, AdditiveLoadAddsTheSceneToTheOpenOnes) {
    bool garden = false;
    rm_->LoadLevelAsync("Scenes", "Garden", false, AssetBundles::AssetBundleManager::LevelCallback(
                                                            [&](bool done) { garden = done; }));
    ASSERT_TRUE(RunUntilReal([&] { return garden; }));
    bool extra = false;
    // The third argument is true here, so Garden and its objects must still be there after Extra
    // has been loaded.
    rm_->LoadLevelAsync("Scenes", "Extra", true, AssetBundles::AssetBundleManager::LevelCallback(
                                                         [&](bool done) { extra = done; }));
    ASSERT_TRUE(RunUntilReal([&] { return extra; }));
    RunFrames(1);
    EXPECT_TRUE(engine::SceneManager::GetSceneByName("Garden").IsValid());
    EXPECT_TRUE(engine::SceneManager::GetSceneByName("Extra").IsValid());
    EXPECT_TRUE(engine::GameObject::Find("Camera"));
    EXPECT_TRUE(engine::GameObject::Find("Overlay"));
}

TEST_F(SceneLoadTest, SceneWhoseBundleFailedReportsFailure) {
    Corrupt("scenes");
    server_.FailNext(ServerPath("scenes"), 404, 1000);
    std::vector<std::pair<bool, float>> reports;
    // This starts as true, so the false expected below can only have come from the callback.
    bool plain = true;
    bool plainAnswered = false;
    rm_->LoadLevelAsync("Scenes", "Garden", false, true,
                        AssetBundles::AssetBundleManager::LevelProgressCallback(
                            [&](bool done, float progress) { reports.emplace_back(done, progress); }));
    rm_->LoadLevelAsync("Scenes", "Garden", false, AssetBundles::AssetBundleManager::LevelCallback([&](bool done) {
                            plain = done;
                            plainAnswered = true;
                        }));
    // The first report is already (false, 0), the same pair as the report of a failure. Only a
    // second report ending in 0 shows that the load has failed, hence the test for more than one.
    ASSERT_TRUE(RunUntilReal([&] { return plainAnswered && !reports.empty() && reports.back().second == 0.0f &&
                                          reports.size() > 1; }));
    EXPECT_FALSE(plain);
    EXPECT_EQ(reports.back(), std::make_pair(false, 0.0f));
    for (const auto& [done, progress] : reports) EXPECT_FALSE(done);
    EXPECT_NE(engine::SceneManager::GetActiveScene().name(), "Garden");
}

TEST_F(SceneLoadTest, ALevelNameThatIsNoMainAssetFailsInTheSameFrame) {
    std::vector<std::pair<bool, float>> reports;
    rm_->LoadLevelAsync("Nowhere", false, AssetBundles::AssetBundleManager::LevelProgressCallback(
                                              [&](bool done, float progress) { reports.emplace_back(done, progress); }));
    // No frame has run, so the single failure report must have been made inside the call.
    EXPECT_EQ(reports, (std::vector<std::pair<bool, float>>{{false, 0.0f}}));
    EXPECT_EQ(ErrorsWith("[ERROR] Nowhere is not a main asset !"), 1);
}

TEST_F(SceneLoadTest, SceneMissingFromItsBundleReportsFailure) {
    bool answered = false;
    // This starts as true, so a callback that reports success would be noticed.
    bool loaded = true;
    rm_->LoadLevelAsync("Scenes", "Missing", false, AssetBundles::AssetBundleManager::LevelCallback([&](bool done) {
                            loaded = done;
                            answered = true;
                        }));
    ASSERT_TRUE(RunUntilReal([&] { return answered; }));
    EXPECT_FALSE(loaded);
    // The bundle itself opened here, so the message names the scene and the bundle, not a loading
    // error.
    EXPECT_EQ(ErrorsWith("Scene Missing is not in the asset bundle scenes"), 1);
}

// --- operations and batches -----------------------------------------------------------------------

TEST_F(AssetBundleManagerTest, SecondRequestUnderALiveKeyJoinsTheFirstOperation) {
    Install({Plain("ui", "UI")});
    // An operation is found again by main name, embedded name and asset filter together; while it
    // is alive, an equal request gets the same operation.
    auto first = rm_->LoadMainAssetAsync("UI", "readme", engine::AssetFilter::Any());
    auto second = rm_->LoadMainAssetAsync("UI", "readme", engine::AssetFilter::Any());
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    auto typed = rm_->LoadMainAssetAsync("UI", "readme", engine::AssetFilter::Of<engine::TextAsset>());
    // Only the filter differs, and that is enough for an operation of its own.
    EXPECT_NE(typed, first);
    ASSERT_TRUE(RunUntilReal([&] { return first->IsDone() && typed->IsDone(); }));
    EXPECT_EQ(first->GetAsset<engine::TextAsset>()->text(), "bundle ui");
    // The joined request takes a reference as well: two for the shared operation and one for the
    // typed one make 3, although only two operations ran.
    EXPECT_EQ(rm_->GetReferencedCount("ui"), 3);  // one per requester, released by each
}

TEST_F(AssetBundleManagerTest, MissingObjectLogsBothLinesAndReleasesTheBundle) {
    Install({Plain("ui", "UI")});
    bool answered = false;
    engine::LoadedAsset result;
    rm_->LoadObjectAsync("UI", "Missing", [&](engine::LoadedAsset asset) {
        result = asset;
        answered = true;
    });
    ASSERT_TRUE(RunUntilReal([&] { return answered; }));
    EXPECT_FALSE(result);
    // The failure is logged twice, by the batch step with the embedded name alone and by the
    // request with the main name in front.
    EXPECT_EQ(ErrorsWith("[ERROR] Batch Loading, prefab == null, This embedded asset name Missing"), 1);
    EXPECT_EQ(ErrorsWith("[ERROR] prefab == null, This asset name UI -> Missing"), 1);
    // The reference is given back even though nothing was found; otherwise the bundle would stay
    // open with no one to release it.
    EXPECT_EQ(rm_->GetReferencedCount("ui"), 0);
}

TEST_F(AssetBundleManagerTest, AllObjectsOfABundleReachTheCallbackAndTheBundleIsReleased) {
    FixtureBundle ui{"ui", "UI", {}, {{"ui/a.txt", AssetType::Text, "a"}, {"ui/b.txt", AssetType::Text, "b"},
                                    {"ui/Panel.prefab", AssetType::Prefab, R"({"name":"Panel"})"}}};
    Install({ui});
    // The outer optional tells whether the callback has come; the inner one is empty when the load
    // failed. A single optional could not tell "not yet" from "failed".
    std::optional<std::optional<AssetBundles::AssetBundleManager::AssetList>> texts, nothing;
    rm_->LoadAllObjectsAsync("UI", engine::AssetFilter::Of<engine::TextAsset>(),
                             [&](const std::optional<AssetBundles::AssetBundleManager::AssetList>& list) { texts = list; });
    rm_->LoadAllObjectsAsync("Nowhere", engine::AssetFilter::Any(),
                             [&](const std::optional<AssetBundles::AssetBundleManager::AssetList>& list) { nothing = list; });
    ASSERT_TRUE(nothing.has_value());  // answered at once
    EXPECT_FALSE(nothing->has_value());
    EXPECT_EQ(ErrorsWith("[ERROR] Nowhere -> (load all assets) is not a main asset !"), 1);
    ASSERT_TRUE(RunUntilReal([&] { return texts.has_value(); }));
    ASSERT_TRUE(texts->has_value());
    std::vector<std::string> names;
    // The filter lets only text assets through, so the prefab in the same bundle must not appear
    // in the list.
    for (const auto& each : **texts) names.push_back(each.As<engine::TextAsset>()->text());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(rm_->GetReferencedCount("ui"), 0);
}

TEST_F(AssetBundleManagerTest, AudioClipNamesDifferBetweenTheAsyncAndTheSyncForm) {
    // The clip's name serves as the main name too, so "Click" alone is enough to find the bundle
    // "sound".
    FixtureBundle sound{"sound", "Click", {}, {{"audio/Click.wav", AssetType::Audio, "RIFF....WAVE"}}};
    Install({sound});
    engine::LoadedAsset async;
    rm_->LoadAudioClipAsync("Click", [&](engine::LoadedAsset clip) { async = clip; });
    ASSERT_TRUE(RunUntilReal([&] { return static_cast<bool>(async); }));
    // The async form looks for the digest of "Click.Click", the sync form for the digest of
    // "Click". The same clip must be found under both names.
    EXPECT_EQ(async.name(), AssetBundles::Utility::MD5Encrypt("Click.Click"));
    engine::LoadedAsset sync = rm_->LoadAudioClip("Click");
    ASSERT_TRUE(sync);
    EXPECT_EQ(sync.name(), AssetBundles::Utility::MD5Encrypt("Click"));
    // Both forms give their reference back after loading, so the clip does not keep its bundle
    // open.
    EXPECT_EQ(rm_->GetReferencedCount("sound"), 0);
}

TEST_F(AssetBundleManagerTest, SyncMainAssetLoadOpensDependenciesAndReleasesThem) {
    InstallChain();
    // No frames are run here: the call itself has to open ui, common and base before it can return
    // the asset.
    auto text = rm_->LoadMainAssetSync<engine::TextAsset>("UI", "readme");
    ASSERT_TRUE(text) << ::testing::PrintToString(log.Errors());
    EXPECT_EQ(text->text(), "bundle ui");
    // A sync load leaves nothing behind: the dependencies it opened are released together with the
    // bundle.
    EXPECT_EQ(Counts(), (std::map<std::string, int>{{"scenes", 0}, {"ui", 0}, {"common", 0}, {"base", 0}}));
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(AssetBundleManagerTest, BatchCountsASharedDependencyOnceAndEndsAfterTheLastAsset) {
    InstallChain();
    std::vector<std::pair<float, float>> progress;
    std::vector<std::string> steps;
    int ends = 0;
    // The batch is declared before any load. Its three names shrink to two steps, because "readme"
    // of UI has the same embedded name as that of Scenes and is not counted again.
    rm_->InitializeBatchLoadingSetUp(
        {{"Scenes", {"readme"}}, {"UI", {"readme", "Other"}}},
        [&](float bundles, float assets) { progress.emplace_back(bundles, assets); },
        [&](const std::string& main, const std::string& embedded, engine::LoadedAsset) {
            steps.push_back(main + "/" + embedded);
        },
        [&] {
            ++ends;
            // The end callback runs when every asset is counted, so the progress is 1 by then. It
            // resets the batch from inside the callback, which the manager must be able to bear.
            EXPECT_EQ(rm_->GetEmbeddedAssetBatchLoadingProgress(), 1.0f);
            rm_->ResetBatchLoadingSetUp();
        });
    std::int64_t expected = 0;
    // Scenes and UI both need common and base, yet each of the four sizes goes into the sum once.
    for (const char* name : {"scenes", "ui", "common", "base"}) expected += rm_->GetAssetBundleByteSize(name);
    EXPECT_EQ(rm_->GetBatchLoadingAssetBundleSize(), expected);
    // "readme" of UI repeats a name of the batch: one warning, counted once.
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_NE(log.Warnings()[0].find("This asset \"UI/readme\" has the same embedded name \"Scenes/readme\""),
              std::string::npos);

    auto scenes = rm_->LoadMainAssetAsync("Scenes", "readme", engine::AssetFilter::Any());
    ASSERT_TRUE(RunUntilReal([&] { return rm_->GetProgressiveOperationCount() == 0; }));
    // One of the two steps is done, so the batch must still be open although no operation is
    // running.
    EXPECT_EQ(ends, 0);
    // The bundle holds no asset called "Other". The step counts all the same; if it did not, a
    // missing asset would keep the batch from ending.
    auto other = rm_->LoadMainAssetAsync("UI", "Other", engine::AssetFilter::Any());
    ASSERT_TRUE(RunUntilReal([&] { return ends == 1; }));
    EXPECT_EQ(steps, (std::vector<std::string>{"Scenes/readme", "UI/Other"}));
    ASSERT_FALSE(progress.empty());
    for (const auto& [bundles, assets] : progress) {
        EXPECT_GE(bundles, 0.0f);
        EXPECT_LE(bundles, 1.0f);
    }
    // The reset made inside the end callback has taken effect, so later loads no longer report to
    // this batch.
    EXPECT_FALSE(rm_->IsBatchLoadingSetted());
}

TEST_F(AssetBundleManagerTest, BatchOfBundlesWithoutSizeReportsProgressWithoutDividingByZero) {
    Install({Plain("ui", "UI")});
    // The size is set to 0 after Install has filled the table, so the total by which the progress
    // is divided becomes 0.
    rm_->AssetBundleInfoDic["ui"].byteSize = 0;
    std::vector<float> bundleProgress;
    // The step and end callbacks are null, which the batch must accept and skip.
    rm_->InitializeBatchLoadingSetUp(
        {{"UI", {"readme"}}}, [&](float bundles, float) { bundleProgress.push_back(bundles); }, nullptr, nullptr);
    EXPECT_EQ(rm_->GetAssetBundleBatchLoadingProgress(), 0.0f);
    auto op = rm_->LoadMainAssetAsync("UI", "readme", engine::AssetFilter::Any());
    ASSERT_TRUE(RunUntilReal([&] { return rm_->GetProgressiveOperationCount() == 0; }));
    ASSERT_FALSE(bundleProgress.empty());
    // With no bytes to measure there is nothing between 0 and 1. A division of 0 by 0 would give
    // NaN, which equals neither and would fail here.
    for (float value : bundleProgress) EXPECT_TRUE(value == 0.0f || value == 1.0f) << value;
    EXPECT_EQ(bundleProgress.back(), 1.0f);
}

TEST_F(AssetBundleManagerTest, EmptyBatchSetsNothingAndCallsNothing) {
    Install({Plain("ui", "UI")});
    int calls = 0;
    // The main name is given with an empty list of assets, so there is no step to wait for and no
    // batch is set up.
    rm_->InitializeBatchLoadingSetUp({{"UI", {}}}, [&](float, float) { ++calls; },
                                     [&](const std::string&, const std::string&, engine::LoadedAsset) { ++calls; },
                                     [&] { ++calls; });
    EXPECT_FALSE(rm_->IsBatchLoadingSetted());
    // An ordinary load afterwards shows that none of the three callbacks has been kept.
    auto op = rm_->LoadMainAssetAsync("UI", "readme", engine::AssetFilter::Any());
    ASSERT_TRUE(RunUntilReal([&] { return rm_->GetProgressiveOperationCount() == 0; }));
    EXPECT_EQ(calls, 0);
}

TEST_F(AssetBundleManagerTest, RequestsWithoutAManifestFinishAtOnce) {
    Install({Plain("ui", "UI")});
    // Without the manifest the dependencies cannot be looked up, so a request cannot start.
    rm_->m_AssetABManifest.reset();
    bool answered = false;
    engine::LoadedAsset result;
    rm_->LoadObjectAsync("UI", [&](engine::LoadedAsset asset) {
        result = asset;
        answered = true;
    });
    // This is checked before a frame runs: the callback must come inside the call, with an empty
    // result and no file load started.
    EXPECT_TRUE(answered);
    EXPECT_FALSE(result);
    EXPECT_EQ(rm_->GetDownloadingCount(), 0);
}

TEST_F(AssetBundleManagerTest, DestroyingTheManagerClosesEveryBundle) {
    Install({Plain("ui", "UI")});
    rm_->LoadMainAssetBundle("UI");
    ASSERT_TRUE(RunUntilReal([&] { return AllOpen({"ui"}); }));
    // The handle to the bundle is taken first, because the manager's own record cannot be asked
    // once the manager is gone.
    auto bundle = rm_->GetLoadedAssetBundle("ui")->m_AssetBundle;
    engine::Object::Destroy(managerObject_);
    // A frame is run so that the destruction is carried out. The reference is still held at that
    // point, so the bundle closes because of the destruction and not because its count fell to 0.
    RunFrames(1);
    EXPECT_TRUE(bundle->isUnloaded());
}

}  // namespace
}  // namespace loader_test
