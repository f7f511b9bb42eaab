// The road of a module command on content packed by pellorin-pack: the
// module's copy on the device, the loader prepared from it, the scene named
// after the module loaded from the bundle whose main asset is "Scenes", and
// a panel and a data asset loaded through the resource manager.
#include <gtest/gtest.h>

#include "resources/LoaderFixture.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/Prefab.h"
#include "runtime/engine/SceneManager.h"

namespace loader_test {
namespace {

// A data asset type known to this test alone. The field starts at 0, so the 9 checked later can
// come only from the packed file.
class TileData : public engine::ScriptableObject {
public:
    int size = 0;
};

// Creates missing parent folders first, since an output stream does not. The temporary stream
// closes at the end of its statement, so the file is complete before the packer reads it.
void WriteText(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

class PackedModuleLoadTest : public LoaderTest {
protected:
    // Takes the way of real content: sources are written, packed to a server folder, copied to the
    // device folder, and the loader is prepared from that copy. Each step reads what the one
    // before it wrote, so the order is fixed.
    void SetUp() override {
        LoaderTest::SetUp();
        // The name has to equal the $type in Tiles.asset, or the loaded data could not be turned
        // into a TileData.
        engine::ComponentRegistry::Register<TileData>("Pellorin.Test.TileData").Field("size", &TileData::size);
        const fs::path garden = tempDir() / "content" / "Garden";
        // Both scenes and ui depend on common, which has no main asset of its own and is therefore
        // reached as a dependency.
        WriteText(garden / "module.json", R"({
  "bundles": [
    {"name": "scenes", "mainAsset": "Scenes", "files": ["scenes/"], "dependencies": ["common"]},
    {"name": "ui", "mainAsset": "UI", "files": ["ui/"], "dependencies": ["common"]},
    {"name": "common", "files": ["data/"]}
  ]
})");
        WriteText(garden / "lua" / "Main.lua", "function Main(id, name, bytes) end\n");
        WriteText(garden / "scenes" / "Garden.scene", R"({"objects":[{"name":"Camera"},{"name":"Map"}]})");
        WriteText(garden / "ui" / "Panel.prefab", R"({"name":"Panel","children":[{"name":"Close"}]})");
        WriteText(garden / "data" / "Tiles.asset", R"({"$type":"Pellorin.Test.TileData","size":9})");
        Pack(tempDir() / "content", tempDir() / "server");
        // The device copy of a finished update: the module's server folder under the persistent data folder.
        fs::copy(tempDir() / "server" / "garden" / "pe2026" / "android", tempDir() / "garden",
                 fs::copy_options::recursive);

        bool prepared = false;
        // The environment is set by a coroutine, which advances as frames run, so the test has to
        // wait for its callback. The manifest is there from then on, and the loads below need it
        // to find dependencies.
        rm_->StartCoroutine(rm_->ManualSetEnvironment("Garden", engine::Delegate<void()>([&] { prepared = true; })));
        ASSERT_TRUE(RunUntilReal([&] { return prepared; }));
        ASSERT_TRUE(rm_->m_AssetABManifest);
    }
    // The registry outlives the test, so the type is taken out again.
    void TearDown() override { engine::ComponentRegistry::Unregister("Pellorin.Test.TileData"); }

    // A separate void function, as ASSERT_TRUE returns from the function it stands in without a
    // value.
    void Pack(const fs::path& content, const fs::path& out) {
        ASSERT_TRUE(PackModules(content, out, tempDir() / "pack.log"));
    }
};

TEST_F(PackedModuleLoadTest, ModuleSceneLoadsFromTheScenesBundleAndIsReleased) {
    std::vector<std::pair<bool, float>> reports;
    rm_->LoadLevelAsync("Scenes", "Garden", false, true,
                        AssetBundles::AssetBundleManager::LevelProgressCallback(
                            [&](bool done, float progress) { reports.emplace_back(done, progress); }));
    ASSERT_TRUE(RunUntilReal([&] { return !reports.empty() && reports.back().first; }));
    EXPECT_EQ(reports.back(), std::make_pair(true, 1.0f));
    RunFrames(1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Garden");
    EXPECT_TRUE(engine::GameObject::Find("Map"));
    // Completion also releases the package: the scene stays open while its bundle and the
    // dependency are both back at zero.
    EXPECT_EQ(rm_->GetReferencedCount("scenes"), 0);
    EXPECT_EQ(rm_->GetReferencedCount("common"), 0);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(PackedModuleLoadTest, PanelAndDataAssetLoadThroughTheResourceManager) {
    engine::LoadedAsset panel;
    rm_->LoadAsset("UI", "Panel", [&](engine::LoadedAsset asset) { panel = asset; });
    // Waits for an object and not just for an answer, so a null answer ends in a timeout.
    ASSERT_TRUE(RunUntilReal([&] { return static_cast<bool>(panel); }));
    auto instance = engine::Object::Instantiate(panel.As<engine::Prefab>());
    ASSERT_TRUE(instance);
    EXPECT_TRUE(instance->transform()->Find("Close"));

    auto tiles = rm_->LoadMainAssetSync<TileData>("UI", "tiles");
    EXPECT_FALSE(tiles);  // the data asset lives in the dependency, not in the UI bundle
    const std::vector<std::string> dependencies = rm_->GetAssetAllDependencies("UI");
    EXPECT_EQ(dependencies, std::vector<std::string>{"common"});
    // Unlike the LoadAsset above, this holds the package until it is unloaded, so common stays
    // open with it and can be examined below.
    rm_->LoadMainAssetBundle("UI");
    ASSERT_TRUE(RunUntilReal([&] { return rm_->GetLoadedAssetBundle("ui") != nullptr; }));
    // No further wait is needed: a main bundle is reported as loaded once its dependencies are.
    auto common = rm_->GetLoadedAssetBundle("common");
    ASSERT_TRUE(common);
    // Reads from the dependency's bundle directly, past the manager's lookup by main asset. The
    // filter restricts the match to the registered type.
    auto data = engine::BundleAssetLoader::LoadAsset(*common->m_AssetBundle, "Tiles", engine::AssetFilter::Of<TileData>());
    ASSERT_TRUE(data.As<TileData>());
    EXPECT_EQ(data.As<TileData>()->size, 9);
    EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
}  // namespace loader_test
