/*
 * Writes small files into a temporary resources folder and loads them back through the static
 * Resources functions by a path without extension, which fixes the file name that belongs to an
 * asset kind. The fixture registers the types named in the JSON and points Application at the
 * folder before a test body runs; Write then fills that folder. The cache, the path, the registry
 * and the asset resolver are reached through static calls and can outlive a test, so the
 * destructor unloads and the resolver test resets what it installed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/assets/Resources.h"
#include "runtime/assets/TextAsset.h"
#include "runtime/assets/Texture2D.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/ScriptableObject.h"
#include "runtime/ui/Atlas.h"
#include "runtime/ui/Registration.h"
#include "runtime/ui/Sprite.h"
#include "support/EngineTest.h"

namespace {

using engine::Resources;

struct TestRecord {
    int count = 0;
    std::string title;
};

class ResourcesTest : public testing_support::EngineTest {
protected:
    ResourcesTest() {
        ui::RegisterTypes();
        // GoogleTest builds a new fixture for each test, so this flag limits the registration of
        // TestRecord to the first one in the process.
        static bool registered = false;
        if (!registered) {
            registered = true;
            engine::ComponentRegistry::Register<TestRecord>("Tests.ResourcesRecord")
                .Field("count", &TestRecord::count)
                .Field("title", &TestRecord::title);
        }
        folder = tempDir() / "resources";
        engine::Application::SetResourcesPath(folder.string());
    }
    // Runs before the EngineTest destructor, so cached assets are dropped while the base fixture
    // still exists and do not reach the next test.
    ~ResourcesTest() override { Resources::UnloadUnusedAssets(); }

    void Write(const std::string& path, const std::string& bytes) {
        const auto file = folder / path;
        // An ofstream creates no folders, so nested paths such as "UI/Atlas/Main.asset.json" need
        // their parents made first.
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before a following load. Binary mode keeps newlines and zero bytes as given.
        std::ofstream(file, std::ios::binary) << bytes;
    }

    std::filesystem::path folder;
};

TEST_F(ResourcesTest, EachKindHasItsFileName) {
    Write("UI/UI Root.prefab.json", R"({"name": "UI Root"})");
    Write("LocalSettings.asset.json", R"({"$type": "Tests.ResourcesRecord", "count": 3, "title": "local"})");
    Write("UI/Atlas/Main.asset.json", R"({"$type": "ui.Atlas", "sprites": [{"name": "FB_v", "width": 4, "height": 4}]})");
    Write("Localization/English.txt", "1: Hello\n");
    Write("Levels/Level_1.json", R"({"squares": []})");
    // The length is explicit because the third byte is zero; without it the string would end after
    // two bytes and the size check of 4 below would fail.
    Write("Data/blob.bytes", std::string("\x01\x02\x00\x03", 4));
    engine::Texture2D picture(3, 2);
    const auto png = picture.EncodeToPNG();
    Write("Textures/Logo.png", std::string(png.begin(), png.end()));

    auto prefab = Resources::LoadPrefab("UI/UI Root");
    ASSERT_NE(prefab, nullptr);
    EXPECT_EQ(engine::Object::Instantiate(prefab)->name(), "UI Root(Clone)");
    auto record = Resources::Load<TestRecord>("LocalSettings");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->count, 3);
    EXPECT_EQ(record->title, "local");
    auto atlas = Resources::Load<ui::Atlas>("UI/Atlas/Main");
    ASSERT_NE(atlas, nullptr);
    EXPECT_NE(atlas->GetSprite("FB_v"), nullptr);
    EXPECT_EQ(Resources::Load<engine::TextAsset>("Localization/English")->text(), "1: Hello\n");
    EXPECT_EQ(Resources::LoadText("Levels/Level_1")->text(), R"({"squares": []})");
    EXPECT_EQ(Resources::LoadText("Data/blob")->bytes().size(), 4u);
    auto texture = Resources::LoadTexture("Textures/Logo");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->height(), 2);
    // A path holds no asset of another kind.
    EXPECT_EQ(Resources::LoadPrefab("LocalSettings"), nullptr);
    // The file exists, but its $type is Tests.ResourcesRecord, so asking for an atlas gives null.
    // The log check below shows that such a mismatch counts as a quiet miss and not as an error.
    EXPECT_EQ(Resources::Load<ui::Atlas>("LocalSettings"), nullptr);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(ResourcesTest, LoadsAreCachedUntilUnloaded) {
    Write("Texts/A.txt", "first");
    auto a = Resources::LoadText("Texts/A");
    Write("Texts/A.txt", "second");
    // The file now says "second", yet the same object comes back, so a cached load does not look
    // at the file again.
    EXPECT_EQ(Resources::LoadText("Texts/A"), a);
    Resources::UnloadUnusedAssets();
    // The unload dropped the entry although the variable a is still in scope, so this load reads
    // the file anew.
    EXPECT_EQ(Resources::LoadText("Texts/A")->text(), "second");
    // Another folder is another cache.
    engine::Application::SetResourcesPath((tempDir() / "other").string());
    EXPECT_EQ(Resources::LoadText("Texts/A"), nullptr);
}

TEST_F(ResourcesTest, MissingIsQuietBrokenIsLogged) {
    EXPECT_EQ(Resources::LoadPrefab("Nothing/Here"), nullptr);
    EXPECT_FALSE(Resources::LoadData("Nothing"));
    EXPECT_EQ(Resources::LoadTexture("Nothing"), nullptr);
    EXPECT_EQ(Resources::LoadAudioClip("Nothing"), nullptr);
    EXPECT_TRUE(log.Errors().empty());
    // These files have the right names but unreadable contents, which separates them from the
    // missing ones above: a load still gives null, but now logs one error, three in total.
    Write("Broken.prefab.json", "{ not json");
    Write("Broken.png", "not a picture");
    Write("Broken.wav", "not a sound");
    EXPECT_EQ(Resources::LoadPrefab("Broken"), nullptr);
    EXPECT_EQ(Resources::LoadTexture("Broken"), nullptr);
    EXPECT_EQ(Resources::LoadAudioClip("Broken"), nullptr);
    EXPECT_EQ(log.Errors().size(), 3u);
    EXPECT_TRUE(log.HasContaining("Broken.wav\" is not a sound that can be read: "));
}

TEST_F(ResourcesTest, PathsThatLeaveTheFolderAreRefused) {
    Write("Secret.txt", "inside");
    // This file really exists one level above the resources folder, so a null for "../outside"
    // must come from the refusal and not from a missing file. Likewise "./Secret" leads to an
    // existing file but is refused for its form.
    std::ofstream(tempDir() / "outside.txt") << "outside";
    for (const char* path : {"../outside", "/etc/passwd", "UI/../../outside", "UI\\..\\outside", "", "UI//X", "./Secret", "UI/"}) {
        EXPECT_FALSE(Resources::IsSafePath(path)) << path;
        EXPECT_EQ(Resources::LoadText(path), nullptr) << path;
    }
    // Eight paths go through two calls apiece, yet eight errors result, so a refused path is
    // reported once and not twice.
    EXPECT_EQ(log.Errors().size(), 8u);
    EXPECT_EQ(log.Errors().front(),
              "[ERROR] Resources: the path \"../outside\" is not inside the resources folder, it is refused.");
    EXPECT_TRUE(Resources::IsSafePath("UI/UI Root"));
    EXPECT_EQ(Resources::LoadText("Secret")->text(), "inside");
}

TEST_F(ResourcesTest, FilesReferToResourcesByPathThroughTheResolver) {
    Write("UI/Atlas/Main.asset.json", R"({"$type": "ui.Atlas", "sprites": [{"name": "star"}]})");
    // The prefab below names its atlas by a plain string, so the resolver has to be in place
    // before that string is turned into an atlas.
    Resources::InstallAssetResolver();
    auto prefab = engine::Prefab::FromJson(
        R"({"name": "icon", "components": [{"$type": "ui.Sprite", "atlas": "UI/Atlas/Main", "spriteName": "star"}]})",
        "icon.prefab.json");
    auto go = engine::Object::Instantiate(prefab);
    auto sprite = go->GetComponent<ui::Sprite>();
    ASSERT_NE(sprite, nullptr);
    // Equality shows that the resolver hands out the same cached atlas as a direct load, not a
    // second copy.
    EXPECT_EQ(sprite->atlas(), Resources::Load<ui::Atlas>("UI/Atlas/Main"));
    EXPECT_TRUE(sprite->isValid());
    engine::ComponentRegistry::SetAssetResolver(nullptr);
}

}  // namespace
