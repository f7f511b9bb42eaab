// The Lua file loader: which code bundle a script name reads from, the asset
// names it asks for, its errors, developer mode, and that loose files on the
// device are never run.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "resources/AssetBundleConstant.h"
#include "resources/AssetBundleUtility.h"
#include "resources/Constants.h"
#include "resources/LuaHostFixture.h"
#include "resources/LuaLoader.h"
#include "runtime/assets/AssetBundleFile.h"
#include "runtime/lua/SupportScripts.h"

namespace {

using namespace lua_host_test;
using Kestrune::Constants;
using Kestrune::LuaLoader;
using Kestrune::LuaManager;

// Turns developer mode off again however a test ends.
struct DeveloperModeGuard {
    ~DeveloperModeGuard() { Constants::SetDeveloperMode(false); }
};

// Restores the code-bundle mode constant.
struct CodeZipModeGuard {
    bool saved = AssetBundles::AssetBundleConstant::CodeZipMode;
    ~CodeZipModeGuard() { AssetBundles::AssetBundleConstant::CodeZipMode = saved; }
};

class LuaLoaderTest : public testing_support::EngineTest {
protected:
    // Writes a code bundle of `module` holding the given asset names and texts into its device code folder.
    void WriteBundle(const std::string& module, const std::map<std::string, std::string>& assets) {
        engine::AssetBundleBuilder builder(CodeBundleName(module), "LuaOut");
        for (const auto& [name, text] : assets) builder.AddAsset(name, engine::AssetType::Text, text);
        const auto bytes = builder.Build();
        const fs::path file = fs::path(LuaManager::GetLuaPaths(module).front()) / CodeBundleName(module);
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }

    void WriteGardenAndShop() {
        WriteBundle("Garden", {{"assets/pellorin/modules/garden/luaout/main.lua.bytes", "return 'garden main'"},
                               {"assets/pellorin/modules/garden/luaout/garden/ui/panel.lua.bytes", "return 'panel'"},
                               {"assets/pellorin/modules/garden/luaout/common/util.lua.bytes", "return 'util'"},
                               {"assets/pellorin/modules/garden/luaout/data.json.lua.bytes", "return 'data'"}});
        WriteBundle("Shop", {{"assets/pellorin/modules/shop/luaout/shop/item.lua.bytes", "return 'shop item'"},
                             {"assets/pellorin/modules/shop/luaout/main.lua.bytes", "return 'shop main'"}});
    }

    std::optional<std::string> Read(const std::string& fileName) { return loader.ReadFile(fileName); }

    lua::LuaState state;
    LuaLoader loader{state, [](const std::string& module) -> std::optional<std::string> {
                         if (module == "Orphan") return std::nullopt;
                         if (module == "Sneaky") return std::string("../../elsewhere");
                         return CodeBundleName(module);
                     }};
};

TEST_F(LuaLoaderTest, NamesReadFromTheirModuleOrTheFirstBundle) {
    WriteGardenAndShop();
    loader.AddBundle("Garden");
    loader.AddBundle("Shop");
    EXPECT_EQ(loader.baseZipKey(), "Garden");

    struct Case {
        const char* fileName;
        const char* expected;
    } cases[] = {
        {"Main.lua", "return 'garden main'"},  // ".lua" gets ".bytes" only
        {"Main", "return 'garden main'"},      // no slash: the first bundle
        {"MAIN", "return 'garden main'"},      // the asset name is lower-cased whole
        {"Garden/ui/PANEL", "return 'panel'"},
        {"Garden/UI/Panel", "return 'panel'"},
        {"Common/Util", "return 'util'"},  // no module Common: the first bundle
        {"Shop/Item", "return 'shop item'"},
        {"data.json", "return 'data'"},  // another ending keeps it and gets ".lua.bytes"
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.fileName).value_or("(none)"), c.expected) << c.fileName;
    EXPECT_FALSE(log.HasErrorsOrExceptions());

    // require hands the loader the module name with dots turned into slashes.
    testing_support::LuaStackGuard guard(state.L());
    EXPECT_EQ(state.Eval<std::string>("return require('Garden.UI.Panel')"), "panel");
    EXPECT_EQ(state.Eval<std::string>("return require('Shop.Item')"), "shop item");
}

TEST_F(LuaLoaderTest, MisreadsAreLoggedAndAnswerNothing) {
    WriteGardenAndShop();
    loader.AddBundle("Garden");
    loader.AddBundle("Shop");
    struct Case {
        const char* fileName;
        const char* logged;
    } cases[] = {
        {"", "[ERROR] Lua file name error, Is null or empty !"},
        {"Garden/Missing", "[ERROR] Do not find code file assets/pellorin/modules/garden/luaout/garden/missing.lua.bytes."},
        // A leading slash is no module prefix: the first bundle, with the name as given.
        {"/Main.lua", "[ERROR] Do not find code file assets/pellorin/modules/garden/luaout//main.lua.bytes."},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Read(c.fileName).has_value()) << c.fileName;
        EXPECT_TRUE(log.Has(engine::LogType::Error, c.logged)) << c.logged;
    }

    // Removing the first module leaves baseZipKey pointing at it.
    loader.RemoveBundle("Garden");
    EXPECT_EQ(loader.baseZipKey(), "Garden");
    EXPECT_FALSE(Read("Main.lua").has_value());
    EXPECT_TRUE(log.Has(engine::LogType::Error, "[ERROR] Do not find code zip Garden."));
    EXPECT_EQ(Read("Shop/Item"), "return 'shop item'");
    loader.AddBundle("Garden");
    EXPECT_EQ(Read("Main.lua"), "return 'garden main'");
}

TEST_F(LuaLoaderTest, BundlesThatCannotBeFoundAreNotAdded) {
    loader.AddBundle("Garden");
    const std::string path = LuaManager::GetLuaPaths("Garden").front() + "/garden_lua";
    EXPECT_TRUE(log.Has(engine::LogType::Error, "[ERROR] Do not find bundle " + path));
    EXPECT_EQ(loader.baseZipKey(), "") << "a missing file does not make the first bundle";

    loader.AddBundle("Orphan");
    EXPECT_TRUE(log.HasContaining("module Orphan has no resource manager"));
    // Names from scripts and from downloaded contexts cannot leave their folder.
    loader.AddBundle("../Garden");
    EXPECT_TRUE(log.HasContaining("module name \"../Garden\" is not a plain name"));
    loader.AddBundle("Sneaky");
    EXPECT_TRUE(log.HasContaining("code bundle name \"../../elsewhere\" of module Sneaky is not a file name"));
    EXPECT_FALSE(loader.HasBundle("Orphan") || loader.HasBundle("../Garden") || loader.HasBundle("Sneaky"));

    // A damaged file is not entered.
    const fs::path file = fs::path(LuaManager::GetLuaPaths("Broken").front()) / "broken_lua";
    WriteText(file, "not a bundle");
    loader.AddBundle("Broken");
    EXPECT_FALSE(loader.HasBundle("Broken"));
}

TEST_F(LuaLoaderTest, LooseDeviceFilesAreNeverRead) {
    // A script dropped next to the bundles, on a search path, is not code the update verified.
    const std::string folder = LuaManager::GetLuaPaths("Garden").front();
    WriteText(fs::path(folder) / "Main.lua", "return 'planted'");
    state.AddSearchPath(folder);
    EXPECT_FALSE(Read("Main.lua").has_value());
    EXPECT_TRUE(log.Has(engine::LogType::Error, "[ERROR] Do not find code zip ."));

    // Without bundle mode the loader refuses rather than falling back to the folders.
    CodeZipModeGuard zipMode;
    AssetBundles::AssetBundleConstant::CodeZipMode = false;
    lua::LuaState other;
    LuaLoader looseLoader(other, {});
    EXPECT_FALSE(looseLoader.beZip());
    other.AddSearchPath(folder);
    EXPECT_FALSE(looseLoader.ReadFile("Main.lua").has_value());
    EXPECT_TRUE(log.HasContaining("code is read only from code bundles"));
}

TEST_F(LuaLoaderTest, DeveloperModeReadsTheDeveloperFolders) {
    DeveloperModeGuard developer;
    WriteGardenAndShop();
    loader.AddBundle("Garden");
    const fs::path devFolder = tempDir() / "dev-lua";
    WriteText(devFolder / "Main.lua", "return 'developer main'");
    WriteText(devFolder / "Garden" / "UI" / "Panel.lua", "return 'developer panel'");

    Constants::SetDeveloperMode(true, {devFolder.string()});
    EXPECT_EQ(Constants::DeveloperLuaPathList(), std::vector<std::string>{devFolder.string()});
    EXPECT_EQ(Read("Main.lua"), "return 'developer main'");
    EXPECT_EQ(Read("Garden/UI/Panel"), "return 'developer panel'");
    EXPECT_FALSE(Read("../outside").has_value());
    EXPECT_TRUE(log.HasContaining("Do not find developer Lua file ../outside.lua"));

    Constants::SetDeveloperMode(false);
    EXPECT_TRUE(Constants::DeveloperLuaPathList().empty());
    EXPECT_EQ(Read("Main.lua"), "return 'garden main'");
}

TEST_F(LuaLoaderTest, SupportScriptsComeFromTheBundleOrTheBuiltInCopies) {
    const lua::SupportScript& frame = lua::SupportScripts().front();
    const std::string name(frame.name);
    // Without any bundle, and with a bundle that lacks them, the binary's copies answer.
    EXPECT_EQ(Read(name), std::string(frame.source));
    WriteGardenAndShop();
    loader.AddBundle("Garden");
    EXPECT_EQ(Read(name), std::string(frame.source));
    EXPECT_FALSE(log.HasErrorsOrExceptions());

    // A bundle that carries them wins.
    WriteBundle("Garden", {{"assets/pellorin/modules/garden/luaout/" + name + ".lua.bytes", "-- packed copy"}});
    loader.AddBundle("Garden");
    EXPECT_EQ(Read(name), "-- packed copy");
}

TEST_F(LuaLoaderTest, DeveloperModeKeepsTheHostsBundlesAsTheyAre) {
    DeveloperModeGuard developer;
    WriteGardenAndShop();
    auto object = engine::GameObject::Create("Managers");
    auto host = object->AddComponent<LuaManager>(
        [](const std::string& module) -> std::optional<std::string> { return CodeBundleName(module); });
    Constants::SetDeveloperMode(true, {(tempDir() / "dev").string()});
    host->AddLuaBundle("Garden");
    EXPECT_FALSE(host->GetLoader()->HasBundle("Garden"));
    Constants::SetDeveloperMode(false);
    host->AddLuaBundle("Garden");
    EXPECT_TRUE(host->GetLoader()->HasBundle("Garden"));
    host->RemoveLuaBundle("Garden");
    EXPECT_FALSE(host->GetLoader()->HasBundle("Garden"));
    host->Close();
}

}  // namespace
