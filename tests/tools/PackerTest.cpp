// Runs the pellorin-pack program on small module sources written by each test.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resources/AssetBundleRecords.h"
#include "resources/AssetBundleUtility.h"
#include "runtime/assets/AssetBundleFile.h"
#include "runtime/assets/AssetBundleManifest.h"
#include "support/CapturedLog.h"
#include "support/Packer.h"

namespace {

namespace fs = std::filesystem;
using namespace AssetBundles;


// Binary mode keeps every byte as stored, which the tree comparisons need. A file that cannot be
// opened reads as empty text instead of failing the test here.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates the folders above the file and replaces any old content; tests rely on both when they
// add folders or rewrite module.json.
void WriteText(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

struct RunResult {
    // -1 differs from the codes the tests expect (0, 1 and 2), so an unfilled result cannot pass.
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Gives each test a content folder with one module, Garden, and an output folder beside it, both
// under root_. Tests change sources with WriteText, call Pack or Run, and judge the packer by its
// exit code, its output and the tree it leaves, read back through the AssetBundles classes.
class PackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at once apart, and the clock value keeps
        // the tests within one process apart.
        root_ = fs::temp_directory_path() /
                ("pellorin-pack-" + std::to_string(::getpid()) + "-" +
                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(content());
        WriteGardenModule();
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path content() const { return root_ / "content"; }
    fs::path out() const { return root_ / "server"; }
    fs::path garden() const { return content() / "Garden"; }
    // Garden's own tree inside out(); the tests look for its lua, ab and config folders here.
    fs::path serverRoot() const { return Utility::GetAssetLocation(out().string(), "Garden", true); }

    // Writes a valid module: "scenes" and "ui" depend on "common", which is declared last and has
    // no main asset. No bundle lists lua/, because the packer collects that folder itself.
    void WriteGardenModule() {
        WriteText(garden() / "module.json", R"({
  "bundles": [
    {"name": "scenes", "mainAsset": "Scenes", "files": ["scenes/"], "dependencies": ["common"]},
    {"name": "ui", "mainAsset": "UI", "files": ["ui/Panel.prefab"], "dependencies": ["common"]},
    {"name": "common", "files": ["prefabs/", "data/Tiles.asset", "textures/leaf.png"]}
  ]
})");
        WriteText(garden() / "lua" / "Main.lua", "function Main(id, name, bytes) end\n");
        WriteText(garden() / "lua" / "Garden" / "UI" / "Panel.lua", "return {}\n");
        WriteText(garden() / "scenes" / "Garden.scene", R"({"objects":[{"name":"Camera"}]})");
        WriteText(garden() / "ui" / "Panel.prefab", R"({"name":"Panel"})");
        WriteText(garden() / "prefabs" / "Tree.prefab", R"({"name":"Tree"})");
        WriteText(garden() / "data" / "Tiles.asset", R"({"$type":"Pellorin.Garden.Tiles","size":3})");
        // The eight-byte PNG signature is picture enough here: the packer's content check covers
        // only prefabs, scenes and data assets.
        WriteText(garden() / "textures" / "leaf.png", std::string("\x89PNG\r\n\x1a\n", 8));
    }

    // Extra options follow the two that each run gets. The log lies directly in root_, outside
    // content() and out(), so it is neither packed nor part of a Snapshot.
    RunResult Run(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--content", content().string(), "--out", out().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto packed = testing_support::RunPellorinPack(args, root_ / "pack.log");
        RunResult result;
        result.exitCode = packed.exitCode;
        result.output = packed.output;
        return result;
    }

    void Pack() {
        auto result = Run();
        // A failed ASSERT returns from this helper only: the test is marked failed, but its next
        // line still runs.
        ASSERT_EQ(result.exitCode, 0) << result.output;
    }

    std::shared_ptr<AssetBundleContext> Context(AssetBundleCategory category) {
        return AssetBundleContext::Read(category, out().string(), "Garden", true);
    }

    // Every file of the server tree with its bytes.
    std::map<std::string, std::string> Snapshot() {
        // Keys are paths relative to out(), so two snapshots are equal only if no file was added,
        // removed or changed. Empty folders do not show.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(out()))
            if (entry.is_regular_file()) files[fs::relative(entry.path(), out()).string()] = ReadText(entry.path());
        return files;
    }

    // Puts the bundles of both categories into one map by name. This works while names differ
    // across categories, as "garden_lua" and "common" do; on a clash the asset bundle's code would
    // replace the code bundle's.
    std::map<std::string, int> VersionCodes() {
        std::map<std::string, int> codes;
        for (auto category : {AssetBundleCategory::GameCode, AssetBundleCategory::GameAsset}) {
            auto context = Context(category);
            for (const auto& info : context->assetBundleInfoList) codes[info.assetBundleName] = info.versionCode;
        }
        return codes;
    }

    fs::path root_;
};

// Follows a first pack from the version file through the two contexts down to the assets inside
// each bundle.
TEST_F(PackerTest, WritesTheServerTreeOfAModule) {
    Pack();
    // Created after Pack, so it watches the reading below and not the packing.
    testing_support::CapturedLog log;

    auto version = AssetBundleVersion::Read(out().string(), "Garden", true);
    ASSERT_TRUE(version);
    EXPECT_EQ(version->platform, "Android");
    EXPECT_EQ(version->codeVersion.versionCode, 1);
    EXPECT_EQ(version->assetVersion.versionCode, 1);

    auto code = Context(AssetBundleCategory::GameCode);
    ASSERT_TRUE(code);
    // The module has two scripts but one entry: all of lua/ goes into a single bundle.
    ASSERT_EQ(code->assetBundleInfoList.size(), 1u);
    const auto& lua = code->assetBundleInfoList[0];
    EXPECT_EQ(lua.assetName, "LuaOut");
    EXPECT_TRUE(lua.isMainAsset);
    EXPECT_EQ(lua.path, lua.assetBundleName);
    EXPECT_EQ(code->GetMainAssetDictAsssetNameToBundleName().at("LuaOut"), lua.assetBundleName);

    auto assets = Context(AssetBundleCategory::GameAsset);
    ASSERT_TRUE(assets);
    std::vector<std::string> names;
    for (const auto& info : assets->assetBundleInfoList) names.push_back(info.assetBundleName);
    // The manifest bundle "ab" leads the list, and the others follow in module.json's order, not
    // sorted.
    EXPECT_EQ(names, (std::vector<std::string>{"ab", "scenes", "ui", "common"}));
    const auto* manifestInfo = assets->GetAssetBundleManifestInfo();
    EXPECT_EQ(manifestInfo->path, "ab");
    EXPECT_EQ(manifestInfo->assetName, "AssetBundleManifest");
    auto main = assets->GetMainAssetDictAsssetNameToBundleName();
    // "common" is absent because it names no main asset, and "ab" because the packer does not mark
    // the manifest as one.
    EXPECT_EQ(main, (std::map<std::string, std::string>{{"Scenes", "scenes"}, {"UI", "ui"}}));

    // Each entry describes its file exactly.
    auto check = [&](const AssetBundleInfo& info, const fs::path& folder) {
        // info.path is relative to its category's folder, so callers pass in lua or ab.
        fs::path file = folder / info.path;
        auto bytes = Utility::ReadAllBytes(file.string());
        EXPECT_EQ(info.byteSize, static_cast<std::int64_t>(bytes.size())) << info.assetBundleName;
        EXPECT_EQ(info.checkCode, Utility::ComputeCheckCode(bytes)) << info.assetBundleName;
        EXPECT_EQ(info.versionCode, 1) << info.assetBundleName;
        return engine::AssetBundle::LoadFromFile(file.string());
    };
    auto luaBundle = check(lua, serverRoot() / "lua");
    ASSERT_TRUE(luaBundle);
    EXPECT_EQ(luaBundle->mainAsset(), "LuaOut");
    // Asset names are lower-cased and keep the folders: lua/Garden/UI/Panel.lua ends up as
    // garden/ui/panel.lua.bytes below luaout.
    EXPECT_EQ(luaBundle->GetAllAssetNames(),
              (std::vector<std::string>{"assets/pellorin/modules/garden/luaout/garden/ui/panel.lua.bytes",
                                        "assets/pellorin/modules/garden/luaout/main.lua.bytes"}));
    EXPECT_EQ(luaBundle->LoadAsset("assets/pellorin/modules/garden/luaout/main.lua.bytes")->text(),
              "function Main(id, name, bytes) end\n");

    std::map<std::string, std::shared_ptr<engine::AssetBundle>> opened;
    for (const auto& info : assets->assetBundleInfoList) {
        opened[info.assetBundleName] = check(info, serverRoot() / "ab");
        ASSERT_TRUE(opened[info.assetBundleName]) << info.assetBundleName;
    }
    // A bare file name finds the asset without folder, extension or matching case: "Garden" finds
    // the name ending in scenes/garden.scene.
    auto scene = opened["scenes"]->LoadAsset("Garden");
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->name, "assets/pellorin/modules/garden/scenes/garden.scene");
    EXPECT_EQ(scene->type, engine::AssetType::Scene);
    EXPECT_EQ(opened["common"]->LoadAsset("tiles")->type, engine::AssetType::Data);
    EXPECT_EQ(opened["common"]->LoadAsset("leaf")->text(), std::string("\x89PNG\r\n\x1a\n", 8));

    auto manifest = engine::AssetBundleManifest::FromBundle(*opened["ab"]);
    ASSERT_TRUE(manifest);
    // The manifest lists the declared bundles only, not the "ab" bundle that carries it.
    EXPECT_EQ(manifest->GetAllAssetBundles(), (std::vector<std::string>{"scenes", "ui", "common"}));
    EXPECT_EQ(manifest->GetAllDependencies("scenes"), std::vector<std::string>{"common"});
    EXPECT_TRUE(manifest->GetAllDependencies("common").empty());

    EXPECT_TRUE(fs::exists(serverRoot() / "config" / "assetcontext.json"));
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

// Holds because the packer sorts its file lists and keeps a version code while the check code
// stays equal. Anything that varies between runs, such as a time stamp, would break it.
TEST_F(PackerTest, RepackingUnchangedSourcesChangesNoByte) {
    Pack();
    auto first = Snapshot();
    Pack();
    EXPECT_EQ(Snapshot(), first);
}

// Makes three edits with a pack after each: a prefab raises "common", a script raises
// "garden_lua", and a new dependency raises "ab".
TEST_F(PackerTest, VersionCodesRiseOnlyForChangedBundles) {
    Pack();
    auto before = AssetBundleVersion::Read(out().string(), "Garden", true);
    auto firstCodes = VersionCodes();

    WriteText(garden() / "prefabs" / "Tree.prefab", R"({"name":"Tree","height":2})");
    Pack();
    auto codes = VersionCodes();
    EXPECT_EQ(codes.at("common"), 2);
    // "scenes" and "ui" depend on "common" yet stay at 1, because a bundle's code follows its own
    // bytes and not those of its dependencies.
    for (const char* same : {"ab", "scenes", "ui", "garden_lua"}) EXPECT_EQ(codes.at(same), 1) << same;
    auto after = AssetBundleVersion::Read(out().string(), "Garden", true);
    EXPECT_TRUE(after->codeVersion.MatchingCheck(before->codeVersion)) << "no code changed";
    // One changed bundle is enough to change the asset context, which takes the asset version from
    // 1 to 2.
    EXPECT_EQ(after->assetVersion.versionCode, 2);

    WriteText(garden() / "lua" / "Garden" / "UI" / "Panel.lua", "return { open = true }\n");
    Pack();
    codes = VersionCodes();
    EXPECT_EQ(codes.at("garden_lua"), 2);
    // Still 2 from the pack before: a code rises with a change, not with each run.
    EXPECT_EQ(codes.at("common"), 2);
    auto third = AssetBundleVersion::Read(out().string(), "Garden", true);
    EXPECT_EQ(third->codeVersion.versionCode, 2);
    EXPECT_TRUE(third->assetVersion.MatchingCheck(after->assetVersion));

    // A new dependency changes only the manifest bundle and the bundle list.
    WriteText(garden() / "module.json", R"({
  "bundles": [
    {"name": "scenes", "mainAsset": "Scenes", "files": ["scenes/"], "dependencies": ["common", "ui"]},
    {"name": "ui", "mainAsset": "UI", "files": ["ui/Panel.prefab"], "dependencies": ["common"]},
    {"name": "common", "files": ["prefabs/", "data/Tiles.asset", "textures/leaf.png"]}
  ]
})");
    Pack();
    codes = VersionCodes();
    // The dependency lists are stored in "ab", so its bytes change while the files in "scenes" do
    // not.
    EXPECT_EQ(codes.at("ab"), 2);
    EXPECT_EQ(codes.at("scenes"), 1);
    EXPECT_EQ(firstCodes.size(), codes.size());
}

TEST_F(PackerTest, RemovedBundleLeavesTheTree) {
    // The second bundle also takes every folder that "scenes" leaves, so the first pack has no
    // file without a bundle.
    WriteText(garden() / "extra" / "notes.txt", "hello");
    WriteText(garden() / "module.json",
              R"({"bundles":[{"name":"scenes","mainAsset":"Scenes","files":["scenes/"]},
                             {"name":"extra","files":["extra/","prefabs/","ui/","data/","textures/"]}]})");
    Pack();
    EXPECT_TRUE(fs::exists(serverRoot() / "ab" / "extra"));
    WriteText(garden() / "module.json", R"({"bundles":[{"name":"scenes","mainAsset":"Scenes","files":["scenes/"]}]})");
    auto result = Run();
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_FALSE(fs::exists(serverRoot() / "ab" / "extra"));
    // A file that no bundle takes is only a warning; the exit code above is still 0.
    EXPECT_NE(result.output.find("notes.txt is in no bundle"), std::string::npos) << result.output;
    // The two entries are "ab" and "scenes".
    EXPECT_EQ(Context(AssetBundleCategory::GameAsset)->assetBundleInfoList.size(), 2u);
}

TEST_F(PackerTest, ModuleRemovedFromContentLeavesTheServer) {
    // An empty bundle list is a valid module and still gets a version file, which the check below
    // looks for.
    WriteText(content() / "Match3" / "module.json", R"({"bundles":[]})");
    Pack();
    fs::path match3 = Utility::GetAssetLocation(out().string(), "Match3", true);
    EXPECT_TRUE(fs::exists(match3 / "config" / "versioncode"));
    EXPECT_EQ(Context(AssetBundleCategory::GameCode)->assetBundleInfoList.size(), 1u);
    // This folder holds no version file, which is how the packer tells other folders from module
    // trees.
    WriteText(out() / "notes" / "readme.txt", "not a module");

    fs::remove_all(content() / "Match3");
    Pack();
    EXPECT_FALSE(fs::exists(out() / "match3"));
    EXPECT_TRUE(fs::exists(serverRoot() / "config" / "versioncode"));
    EXPECT_EQ(ReadText(out() / "notes" / "readme.txt"), "not a module") << "only module trees are removed";
}

TEST_F(PackerTest, CopiesTheLaunchModuleIntoStreamingAssets) {
    fs::path streaming = root_ / "streaming-assets";
    WriteText(streaming / "Textures" / "Logo_Icon.png", "icon");
    // A leftover in the module's own folder, which must go, against the icon outside it, which
    // must stay.
    WriteText(streaming / "garden" / "stale" / "old", "old");
    auto result = Run({"--streaming-assets", streaming.string(), "--launch-module", "Garden"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    fs::path copy = Utility::GetAssetLocation(streaming.string(), "Garden", true);
    for (const auto& entry : fs::recursive_directory_iterator(serverRoot())) {
        if (!entry.is_regular_file()) continue;
        fs::path relative = fs::relative(entry.path(), serverRoot());
        EXPECT_EQ(ReadText(copy / relative), ReadText(entry.path())) << relative;
    }
    EXPECT_FALSE(fs::exists(streaming / "garden" / "stale")) << "the module's old copy is replaced";
    EXPECT_EQ(ReadText(streaming / "Textures" / "Logo_Icon.png"), "icon") << "other files stay";
    EXPECT_TRUE(AssetBundleVersion::Read(streaming.string(), "Garden", true));

    // An unknown launch module is refused with exit code 1, and the message names it.
    auto missing = Run({"--streaming-assets", streaming.string(), "--launch-module", "Nowhere"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("Nowhere"), std::string::npos) << missing.output;
}

TEST_F(PackerTest, SupportScriptsJoinEveryCodeBundle) {
    fs::path support = root_ / "support";
    WriteText(support / "timer.lua", "return {}\n");
    // Files in the support folder that are not Lua are passed over, so this one must not become an
    // asset.
    WriteText(support / "README.md", "not Lua");
    auto result = Run({"--lua-support", support.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    auto info = Context(AssetBundleCategory::GameCode)->assetBundleInfoList.at(0);
    auto bundle = engine::AssetBundle::LoadFromFile((serverRoot() / "lua" / info.path).string());
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(bundle->Contains("assets/pellorin/modules/garden/luaout/timer.lua.bytes"));
    // Main.lua, Panel.lua and the support script timer.lua make three.
    EXPECT_EQ(bundle->GetAllAssetNames().size(), 3u);

    // The same relative path in the module and in the support folder is refused, so neither script
    // can silently hide the other.
    WriteText(garden() / "lua" / "timer.lua", "-- clashes\n");
    auto clash = Run({"--lua-support", support.string()});
    EXPECT_EQ(clash.exitCode, 1);
    EXPECT_NE(clash.output.find("timer.lua"), std::string::npos) << clash.output;
}

// Both runs succeed with exit code 0; a missing content folder differs only in the message it
// prints.
TEST_F(PackerTest, EmptyOrMissingContentPacksNothing) {
    fs::remove_all(content());
    fs::create_directories(content());
    auto empty = Run();
    EXPECT_EQ(empty.exitCode, 0) << empty.output;
    fs::remove_all(content());
    auto missing = Run();
    EXPECT_EQ(missing.exitCode, 0) << missing.output;
    EXPECT_NE(missing.output.find("does not exist"), std::string::npos);
    EXPECT_FALSE(fs::exists(out() / "garden"));
}

// Breaks one file of a valid module per case and expects exit code 1, a message naming the
// culprit, and an untouched server tree.
TEST_F(PackerTest, BadSourcesAreRefusedNamingTheFile) {
    struct Case {
        const char* label;
        const char* file;  // relative to the module folder
        const char* content;
        const char* named;  // must appear in the message
    };
    const Case cases[] = {
        {"unknown extension", "scenes/photo.jpg", "jpeg", "photo.jpg"},
        {"scene not JSON", "scenes/Garden.scene", "{objects", "Garden.scene"},
        {"scene not an object", "scenes/Garden.scene", "[]", "Garden.scene"},
        {"data without type", "data/Tiles.asset", R"({"size":3})", "Tiles.asset"},
        {"module file not JSON", "module.json", "{bundles", "module.json"},
        {"unknown key", "module.json", R"({"bundels":[]})", "bundels"},
        {"path leaving the module", "module.json", R"({"bundles":[{"name":"x","files":["../Other/"]}]})", "../Other/"},
        {"absolute path", "module.json", R"({"bundles":[{"name":"x","files":["/etc/passwd"]}]})", "/etc/passwd"},
        {"missing file", "module.json", R"({"bundles":[{"name":"x","files":["nothing.txt"]}]})", "nothing.txt"},
        {"file in two bundles", "module.json",
         R"({"bundles":[{"name":"x","files":["prefabs/"]},{"name":"y","files":["prefabs/Tree.prefab"]}]})",
         "prefabs/Tree.prefab"},
        {"undeclared dependency", "module.json", R"({"bundles":[{"name":"x","dependencies":["y"]}]})", "y"},
        {"bundle named like the manifest", "module.json", R"({"bundles":[{"name":"ab"}]})", "ab"},
        {"upper-case bundle name", "module.json", R"({"bundles":[{"name":"Scenes"}]})", "Scenes"},
        {"repeated main asset", "module.json",
         R"({"bundles":[{"name":"x","mainAsset":"UI"},{"name":"y","mainAsset":"UI"}]})", "UI"},
        {"bundle takes Lua", "module.json", R"({"bundles":[{"name":"x","files":["lua/"]}]})", "lua/"},
    };
    // Packs good sources first, so that each refused run has a tree it could damage.
    Pack();
    auto goodTree = Snapshot();
    for (const auto& c : cases) {
        // Starts each case from a fresh module; otherwise a file such as photo.jpg would stay and
        // make the later cases fail for the wrong reason.
        fs::remove_all(garden());
        WriteGardenModule();
        WriteText(garden() / c.file, c.content);
        auto result = Run();
        EXPECT_EQ(result.exitCode, 1) << c.label << ": " << result.output;
        EXPECT_NE(result.output.find(c.named), std::string::npos) << c.label << ": " << result.output;
        EXPECT_EQ(Snapshot(), goodTree) << c.label << ": a refused pack writes nothing";
    }
    // A missing module.json is an error, unlike one with an empty bundle list.
    fs::remove(garden() / "module.json");
    auto result = Run();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("module.json: missing"), std::string::npos) << result.output;
}

// Exit code 2 stands for a wrong command line, while refused sources give 1.
TEST_F(PackerTest, CommandLineErrors) {
    std::vector<std::string> args = {"--streaming-assets", (root_ / "sa").string()};
    EXPECT_EQ(Run(args).exitCode, 2) << "--streaming-assets needs --launch-module";
    EXPECT_EQ(Run({"--bogus", "x"}).exitCode, 2);
}

}  // namespace
