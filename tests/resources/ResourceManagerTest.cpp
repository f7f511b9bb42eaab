// The per-module resource manager: the object cache, joined requests (keyed
// by package and name together), package releases, batches for hosts and the
// adapters for script callbacks.
#include "resources/ResourceManager.h"

#include <gtest/gtest.h>

#include "resources/LoaderFixture.h"

namespace loader_test {
namespace {

using engine::AssetType;

// Every test starts from the same three packages and reads results back through the manager, so a
// test can tell which package an answer came from by the text inside the asset.
class ResourceManagerTest : public LoaderTest {
protected:
    void SetUp() override {
        LoaderTest::SetUp();
        // ui and hud each own an asset called Panel, but with different texts, so an answer taken
        // from the wrong package shows up at once. Both also list common, which lets the tests
        // watch the reference count of a shared dependency.
        Install({FixtureBundle{"ui", "UI", {"common"},
                            {{"ui/Panel.txt", AssetType::Text, "ui panel"}, {"ui/Button.txt", AssetType::Text, "ui button"}}},
                 FixtureBundle{"hud", "HUD", {"common"}, {{"hud/Panel.txt", AssetType::Text, "hud panel"}}},
                 FixtureBundle{"common", "", {}, {{"common/Shared.txt", AssetType::Text, "shared"}}}});
    }

    static std::string Text(const engine::LoadedAsset& asset) {
        // A null or non-text asset becomes "<null>", so a failed load ends as a readable mismatch
        // instead of a null dereference.
        auto text = asset.As<engine::TextAsset>();
        return text ? text->text() : "<null>";
    }
};

TEST_F(ResourceManagerTest, EqualRequestsInOneFrameShareOneLoadFirstRequesterFirst) {
    std::vector<std::string> answers;
    engine::LoadedAsset first, second;
    rm_->LoadAsset("UI", "Panel", [&](engine::LoadedAsset a) {
        answers.push_back("first");
        first = a;
    });
    rm_->LoadAsset("UI", "Panel", [&](engine::LoadedAsset a) {
        answers.push_back("second");
        second = a;
    });
    // No frame has run yet, so both requests must still be waiting: two waiters, but one operation
    // behind them.
    EXPECT_EQ(rm_->GetWaitingRequestCount("UI", "Panel"), 2);
    EXPECT_EQ(rm_->GetProgressiveOperationCount(), 1);
    ASSERT_TRUE(RunUntilReal([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(first, second);
    EXPECT_EQ(Text(first), "ui panel");
    // This form of LoadAsset gives the package back after the answer, so the counts of ui and its
    // dependency are both 0 again. The form with false, used further down, keeps them.
    EXPECT_EQ(rm_->GetReferencedCount("ui"), 0);
    EXPECT_EQ(rm_->GetReferencedCount("common"), 0);

    // Cached now: answered at once without touching the package.
    engine::LoadedAsset cached;
    rm_->LoadAsset("UI", "Panel", [&](engine::LoadedAsset a) { cached = a; });
    // No frame runs between the request and this check, so it holds only if the callback ran
    // inside LoadAsset itself.
    EXPECT_EQ(cached, first);
    EXPECT_EQ(rm_->GetDownloadingCount(), 0);
}

// Both requests are open at the same time under the name Panel. If they were joined by name alone,
// one of the two would receive the other package's text.
TEST_F(ResourceManagerTest, JoinedRequestsNeverMixEqualNamesOfTwoPackages) {
    engine::LoadedAsset ui, hud;
    rm_->LoadAsset("UI", "Panel", [&](engine::LoadedAsset a) { ui = a; });
    rm_->LoadAsset("HUD", "Panel", [&](engine::LoadedAsset a) { hud = a; });
    ASSERT_TRUE(RunUntilReal([&] { return ui && hud; }));
    EXPECT_EQ(Text(ui), "ui panel");
    EXPECT_EQ(Text(hud), "hud panel");
    EXPECT_EQ(rm_->GetAssetObject("UI", "Panel"), ui);
    EXPECT_EQ(rm_->GetAssetObject("HUD", "Panel"), hud);
}

TEST_F(ResourceManagerTest, WithoutAMainAssetANameFindsThePackageItWasFirstCachedUnder) {
    engine::LoadedAsset ui, hud;
    rm_->LoadAsset("UI", "Panel", [&](engine::LoadedAsset a) { ui = a; });
    ASSERT_TRUE(RunUntilReal([&] { return static_cast<bool>(ui); }));
    // HUD is requested only after UI has answered, which fixes the caching order that the lookups
    // below depend on.
    rm_->LoadAsset("HUD", "Panel", [&](engine::LoadedAsset a) { hud = a; });
    ASSERT_TRUE(RunUntilReal([&] { return static_cast<bool>(hud); }));
    EXPECT_EQ(rm_->GetAssetObject("", "Panel"), ui);
    EXPECT_EQ(rm_->GetAssetObject("Panel"), ui);
    EXPECT_FALSE(rm_->GetAssetObject("", "Nothing"));
}

TEST_F(ResourceManagerTest, FailedLoadAnswersEveryWaiterWithNullAndARetryStartsAfresh) {
    int nulls = 0;
    for (int i = 0; i < 2; ++i)
        rm_->LoadAsset("UI", "Missing", [&](engine::LoadedAsset a) { nulls += a ? 0 : 1; });
    // Each callback adds 1 only for an empty asset, so reaching 2 means that both waiters were
    // answered, and both with null.
    ASSERT_TRUE(RunUntilReal([&] { return nulls == 2; }));
    EXPECT_EQ(rm_->GetWaitingRequestCount("UI", "Missing"), 0);
    // The failure is logged once for the load, not once for each of its two waiters.
    EXPECT_EQ(ErrorsWith("[ERROR] prefab == null, This asset name UI -> Missing"), 1);

    bool again = false;
    rm_->LoadAsset("UI", "Missing", [&](engine::LoadedAsset) { again = true; });
    // One running operation shows that the earlier failure was not remembered as an answer: the
    // name is really loaded again.
    EXPECT_EQ(rm_->GetProgressiveOperationCount(), 1);
    ASSERT_TRUE(RunUntilReal([&] { return again; }));
}

TEST_F(ResourceManagerTest, KeptPackageIsReleasedOncePerCachedObject) {
    int loaded = 0;
    // The false keeps the package loaded after the answer, so its references stay until
    // UnloadAssetBundle.
    rm_->LoadAsset("UI", "Panel", false, [&](engine::LoadedAsset) { ++loaded; });
    rm_->LoadAsset("UI", "Button", false, [&](engine::LoadedAsset) { ++loaded; });
    ASSERT_TRUE(RunUntilReal([&] { return loaded == 2; }));
    // Two kept loads leave two references on ui, while common is held once, however often ui
    // itself is referenced.
    EXPECT_EQ(rm_->GetReferencedCount("ui"), 2);
    EXPECT_EQ(rm_->GetReferencedCount("common"), 1);
    // One call takes ui from 2 to 0, one release for each of Panel and Button, and the hold on
    // common goes with the last of them.
    rm_->UnloadAssetBundle("UI");
    EXPECT_EQ(rm_->GetReferencedCount("ui"), 0);
    EXPECT_EQ(rm_->GetReferencedCount("common"), 0);
    EXPECT_TRUE(rm_->GetAssetObject("UI", "Panel"));  // the objects stay cached
    // Unloading a package that was never loaded has to return quietly.
    rm_->UnloadAssetBundle("Nothing");
}

TEST_F(ResourceManagerTest, AllAssetsCachesOnlyNamesNotCachedYet) {
    engine::LoadedAsset panel;
    rm_->LoadAsset("UI", "Panel", [&](engine::LoadedAsset a) { panel = a; });
    ASSERT_TRUE(RunUntilReal([&] { return static_cast<bool>(panel); }));
    std::optional<AssetBundles::AssetBundleManager::AssetList> all;
    rm_->LoadAllAssets("UI", engine::AssetFilter::Any(),
                       [&](std::optional<AssetBundles::AssetBundleManager::AssetList> list) { all = list; });
    ASSERT_TRUE(RunUntilReal([&] { return all.has_value(); }));
    // The list covers the whole package, including Panel, which was cached before; only the cache
    // skips names it already has.
    EXPECT_EQ(all->size(), 2u);
    EXPECT_EQ(rm_->GetAssetObject("UI", "Panel"), panel);  // not replaced by the second load
    EXPECT_TRUE(rm_->GetAssetObject("UI", "Button"));
}

TEST_F(ResourceManagerTest, BatchForAHostMixesRatiosCachesStepsAndResetsBeforeItsEnd) {
    std::vector<float> progress;
    std::vector<std::string> steps;
    bool endSawReset = false;
    // The batch is described before its loads are requested. Its last two arguments are the
    // ratios, 0.25 and 0.75, which add up to the full progress of 1 expected at the end.
    rm_->InitializeBatchLoadSetUp(
        {{"UI", {"Panel", "Button"}}}, [&](float p) { progress.push_back(p); },
        [&](const std::string& main, const std::string& embedded, engine::LoadedAsset) {
            steps.push_back(main + "/" + embedded);
            // Reading the asset back inside the step callback proves that it was cached before the
            // step was reported.
            EXPECT_TRUE(rm_->GetAssetObject(main, embedded));
        },
        [&] { endSawReset = !rm_->IsBatchLoadingSetted(); }, 0.25f, 0.75f);
    auto panel = rm_->LoadMainAssetAsync("UI", "Panel", engine::AssetFilter::Any());
    auto button = rm_->LoadMainAssetAsync("UI", "Button", engine::AssetFilter::Any());
    // The flag turns true only if the batch was already reset when the end callback ran, so a
    // reset that came later would make this wait fail.
    ASSERT_TRUE(RunUntilReal([&] { return endSawReset; }));
    // The steps are expected with Button first, although Panel was requested first.
    EXPECT_EQ(steps, (std::vector<std::string>{"UI/Button", "UI/Panel"}));
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    for (float p : progress) EXPECT_LE(p, 1.0f);
}

TEST_F(ResourceManagerTest, ScriptCallbacksHearOnlySuccessOnce) {
    int calls = 0;
    auto callback = AssetBundles::ABManager::OnlyOnSuccess([&](engine::LoadedAsset) { ++calls; });
    callback(engine::LoadedAsset());
    EXPECT_EQ(calls, 0);
    rm_->LoadAsset("UI", "Panel", callback);
    rm_->LoadAsset("UI", "Missing", AssetBundles::ABManager::OnlyOnSuccess([&](engine::LoadedAsset) { ++calls; }));
    // Waiting for calls alone could end before the load of Missing has failed, so the operations
    // must have drained as well.
    ASSERT_TRUE(RunUntilReal([&] { return rm_->GetProgressiveOperationCount() == 0 && calls == 1; }));
    // A few more frames give a wrong second call the chance to show itself.
    RunFrames(2);
    EXPECT_EQ(calls, 1);

    std::vector<std::pair<bool, float>> scene;
    auto completion = AssetBundles::ABManager::OnlyOnCompletion([&](bool done, float p) { scene.emplace_back(done, p); });
    completion(false, 0.5f);
    completion(true, 1.0f);
    completion(true, 1.0f);
    // Of the three reports only the first finished one gets through: (false, 0.5) is swallowed as
    // unfinished and the second (true, 1) as a repeat.
    EXPECT_EQ(scene, (std::vector<std::pair<bool, float>>{{true, 1.0f}}));
}

}  // namespace
}  // namespace loader_test

namespace loader_test {
namespace {

TEST_F(ResourceManagerTest, LaterRequestForABundleThatStaysBrokenIsAnsweredToo) {
    Corrupt("ui");
    // With the local copy corrupted and the server answering 404, neither the disk nor a download
    // can supply the bundle.
    server_.FailNext(ServerPath("ui"), 404, 1000);
    rm_->SetRepairRetryDelays(std::chrono::hours(1), std::chrono::hours(1));  // no new attempt meanwhile
    int nulls = 0;
    rm_->LoadAsset("UI", "Panel", [&](engine::LoadedAsset a) { nulls += a ? 0 : 1; });
    ASSERT_TRUE(RunUntilReal([&] { return nulls == 1; }));
    // The first request has already failed and no repair is due for an hour, so this one must be
    // answered from the known broken state instead of waiting for a new attempt.
    rm_->LoadAsset("UI", "Panel", [&](engine::LoadedAsset a) { nulls += a ? 0 : 1; });
    ASSERT_TRUE(RunUntilReal([&] { return nulls == 2; }));
}

}  // namespace
}  // namespace loader_test
