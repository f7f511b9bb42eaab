// Bundle assets become engine assets: each stored kind, typed lookups and
// filters, broken assets, asynchronous requests and scenes through the
// SceneManager.
#include "runtime/assets/BundleAssetLoader.h"

#include <set>

#include <gtest/gtest.h>

#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/SceneManager.h"
#include "support/EngineTest.h"

namespace {

using engine::AssetFilter;
using engine::AssetType;
using engine::BundleAssetLoader;

// Stands for data assets whose type derives from ScriptableObject; PlainRecord below has no engine
// base, and both must load.
class TileSettings : public engine::ScriptableObject {
public:
    int size = 0;
};

struct PlainRecord {
    int level = 0;
};

// Width and height differ and the coloured pixel sits in a corner, so swapped axes or a flipped
// picture would show when the test reads pixel (1, 2) back.
std::vector<std::uint8_t> TinyPng() {
    engine::Texture2D picture(2, 3);
    picture.SetPixel(1, 2, {255, 0, 0, 255});
    return picture.EncodeToPNG();
}

class BundleAssetLoaderTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        // The data assets below name these types in "$type", so the types must be registered
        // before such an asset is loaded. Field ties the JSON key to the member.
        engine::ComponentRegistry::Register<TileSettings>("Pellorin.Test.TileSettings").Field("size", &TileSettings::size);
        engine::ComponentRegistry::Register<PlainRecord>("Pellorin.Test.PlainRecord").Field("level", &PlainRecord::level);
        engine::AssetBundleBuilder builder("common", "Common");
        builder.AddAsset("assets/common/Readme.txt", AssetType::Text, "hello");
        builder.AddAsset("assets/common/Leaf.png", AssetType::Picture, TinyPng());
        builder.AddAsset("assets/common/Tree.prefab", AssetType::Prefab, R"({"name":"Tree","children":[{"name":"Trunk"}]})");
        builder.AddAsset("assets/common/Tiles.asset", AssetType::Data, R"({"$type":"Pellorin.Test.TileSettings","size":3})");
        builder.AddAsset("assets/common/Record.asset", AssetType::Data, R"({"$type":"Pellorin.Test.PlainRecord","level":7})");
        builder.AddAsset("assets/common/Garden.scene", AssetType::Scene, R"({"objects":[{"name":"Camera"}]})");
        builder.AddAsset("assets/common/Click.ogg", AssetType::Audio, "OggS-bytes");
        // Invalid on purpose. Opening the bundle still succeeds, because the content of a prefab
        // is not looked at until it is loaded.
        builder.AddAsset("assets/common/Broken.prefab", AssetType::Prefab, "{ not json");
        // "common bundle" is the source that error messages name in front of the asset's path.
        bundle_ = engine::AssetBundle::LoadFromMemory(builder.Build(), "common bundle");
        ASSERT_TRUE(bundle_);
    }
    void TearDown() override {
        // The registry and the audio converter are static and would otherwise carry over into the
        // next test.
        engine::ComponentRegistry::Unregister("Pellorin.Test.TileSettings");
        engine::ComponentRegistry::Unregister("Pellorin.Test.PlainRecord");
        BundleAssetLoader::SetAudioConverter(nullptr);
    }

    std::shared_ptr<engine::AssetBundle> bundle_;
};

TEST_F(BundleAssetLoaderTest, EachStoredKindBecomesItsEngineAsset) {
    auto text = BundleAssetLoader::LoadAsset(*bundle_, "Readme");
    ASSERT_TRUE(text.As<engine::TextAsset>());
    EXPECT_EQ(text.As<engine::TextAsset>()->text(), "hello");
    // The object's name keeps its capitals, though lookups ignore case.
    EXPECT_EQ(text.name(), "Readme");

    auto picture = BundleAssetLoader::LoadAsset(*bundle_, "Leaf").As<engine::Texture2D>();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 2);
    EXPECT_EQ(picture->height(), 3);
    EXPECT_EQ(picture->GetPixel(1, 2), (engine::Color32{255, 0, 0, 255}));

    auto prefab = BundleAssetLoader::LoadAsset(*bundle_, "Tree").As<engine::Prefab>();
    ASSERT_TRUE(prefab);
    auto tree = engine::Object::Instantiate(prefab);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->name(), "Tree(Clone)");
    EXPECT_TRUE(tree->transform()->Find("Trunk"));

    auto tiles = BundleAssetLoader::LoadAsset(*bundle_, "Tiles");
    ASSERT_TRUE(tiles.As<TileSettings>());
    EXPECT_EQ(tiles.As<TileSettings>()->size, 3);
    // As also answers for a base class of the stored object.
    EXPECT_TRUE(tiles.As<engine::ScriptableObject>());
    EXPECT_EQ(tiles.kind(), AssetType::Data);

    auto record = BundleAssetLoader::LoadAsset(*bundle_, "Record").As<PlainRecord>();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->level, 7);

    // A scene has to be asked for by its type; the next test shows that the default filter does
    // not give it.
    auto scene = BundleAssetLoader::LoadAsset(*bundle_, "Garden", AssetFilter::Of<engine::SceneAsset>());
    ASSERT_TRUE(scene.As<engine::SceneAsset>());
    EXPECT_NE(scene.As<engine::SceneAsset>()->text.find("Camera"), std::string::npos);

    // With no audio converter set, the clip comes as AudioData with the bytes unchanged.
    auto audio = BundleAssetLoader::LoadAsset(*bundle_, "Click").As<engine::AudioData>();
    ASSERT_TRUE(audio);
    EXPECT_EQ(std::string(audio->bytes->begin(), audio->bytes->end()), "OggS-bytes");
}

TEST_F(BundleAssetLoaderTest, FiltersAnswerOnlyTheirTypeAndAnyLeavesScenesOut) {
    EXPECT_FALSE(BundleAssetLoader::LoadAsset(*bundle_, "Readme", AssetFilter::Of<engine::Prefab>()));
    EXPECT_TRUE(BundleAssetLoader::LoadAsset(*bundle_, "Tiles", AssetFilter::Of<TileSettings>()));
    // Both are stored as Data, so the filter has to look at the type of the object made, not just
    // at the stored kind.
    EXPECT_FALSE(BundleAssetLoader::LoadAsset(*bundle_, "Record", AssetFilter::Of<TileSettings>()));
    EXPECT_FALSE(BundleAssetLoader::LoadAsset(*bundle_, "Garden"));  // a scene is no object

    // Loading all assets runs into the broken prefab, and this log takes the resulting error.
    testing_support::CapturedLog quiet;
    auto all = BundleAssetLoader::LoadAllAssets(*bundle_);
    // A multiset, because two of the assets are of the kind Data.
    std::multiset<AssetType> kinds;
    for (const auto& asset : all) kinds.insert(asset.kind());
    // The broken prefab and the scene are left out.
    EXPECT_EQ(kinds, (std::multiset<AssetType>{AssetType::Text, AssetType::Picture, AssetType::Prefab, AssetType::Data,
                                               AssetType::Data, AssetType::Audio}));
    EXPECT_EQ(BundleAssetLoader::LoadAllAssets(*bundle_, AssetFilter::Of<engine::Texture2D>()).size(), 1u);
}

TEST_F(BundleAssetLoaderTest, BrokenAssetIsLoggedAndAnswersNothing) {
    EXPECT_FALSE(BundleAssetLoader::LoadAsset(*bundle_, "Broken"));
    ASSERT_EQ(log.Errors().size(), 1u);
    // The message joins the bundle's source and the asset's full name with a colon.
    EXPECT_NE(log.Errors()[0].find("common bundle:assets/common/Broken.prefab"), std::string::npos) << log.Errors()[0];
}

TEST_F(BundleAssetLoaderTest, AudioConverterMakesTheClips) {
    // The converter gets the stored asset and the object name and decides which object comes out.
    // A TextAsset stands in for a clip here, yet the result is of kind Audio, as passed to Make.
    BundleAssetLoader::SetAudioConverter([](const engine::BundleAsset& asset, const std::string& name) {
        auto clip = std::make_shared<engine::TextAsset>(name, std::string("clip of ") + std::string(asset.text()));
        return engine::LoadedAsset::Make(clip, AssetType::Audio);
    });
    auto clip = BundleAssetLoader::LoadAsset(*bundle_, "Click");
    EXPECT_EQ(clip.kind(), AssetType::Audio);
    ASSERT_TRUE(clip.As<engine::TextAsset>());
    EXPECT_EQ(clip.As<engine::TextAsset>()->text(), "clip of OggS-bytes");
    // The new name reaches the object itself, as reading it back through As shows.
    clip.SetName("renamed");
    EXPECT_EQ(clip.As<engine::TextAsset>()->name, "renamed");
}

TEST_F(BundleAssetLoaderTest, AsyncRequestFinishesInALaterFrame) {
    auto request = BundleAssetLoader::LoadAssetAsync(bundle_, "Tree", AssetFilter::Of<engine::Prefab>());
    // Not done before a frame has run, even though the bundle is already in memory.
    EXPECT_FALSE(request->isDone());
    RunFrames(1);
    ASSERT_TRUE(request->isDone());
    EXPECT_TRUE(request->asset().As<engine::Prefab>());
    EXPECT_EQ(request->progress(), 1.0f);
}

TEST_F(BundleAssetLoaderTest, SceneLoadsThroughTheSceneManagerAndOutlivesTheBundle) {
    auto operation = BundleAssetLoader::LoadSceneAsync(*bundle_, "Garden", engine::LoadSceneMode::Single);
    // Unloads before the scene has finished loading, so whatever the scene needs must have been
    // taken from the bundle by the time LoadSceneAsync returned.
    bundle_->Unload(false);
    ASSERT_TRUE(RunUntil([&] { return operation->isDone(); }));
    EXPECT_FALSE(operation->failed());
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Garden");
    EXPECT_TRUE(engine::GameObject::Find("Camera"));
}

TEST_F(BundleAssetLoaderTest, SceneMissingFromTheBundleFailsAtOnce) {
    auto operation = BundleAssetLoader::LoadSceneAsync(*bundle_, "Nowhere", engine::LoadSceneMode::Additive);
    // No frame has run in between: a missing scene gives an operation that is already done and
    // failed, not a null pointer.
    EXPECT_TRUE(operation->isDone());
    EXPECT_TRUE(operation->failed());
    EXPECT_EQ(log.Errors().size(), 1u);
    // The synchronous call reports the same failure by its return value.
    EXPECT_FALSE(BundleAssetLoader::LoadScene(*bundle_, "Nowhere", engine::LoadSceneMode::Single));
}

TEST_F(BundleAssetLoaderTest, ObjectNameIsTheFileNameWithoutFolderAndExtension) {
    EXPECT_EQ(BundleAssetLoader::AssetObjectName("assets/a/b/Panel.prefab"), "Panel");
    // Just the last extension goes, and a leading dot counts as part of the name. In contrast to
    // AssetShortName, capitals are kept.
    EXPECT_EQ(BundleAssetLoader::AssetObjectName("x.lua.bytes"), "x.lua");
    EXPECT_EQ(BundleAssetLoader::AssetObjectName("plain"), "plain");
    EXPECT_EQ(BundleAssetLoader::AssetObjectName(".hidden"), ".hidden");
}

}  // namespace
