/*
 * Exercises a Lua state as a host for scripts: C modules, require and file runs, error logging,
 * dotted lookups of globals, and where script text comes from. The fixture can replace the state's
 * file loader with an in-memory map that also records the names asked for, which shows how a name
 * given in Lua or C++ reaches the loader. The last two tests read real files from temporary
 * folders instead and remove them afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "runtime/lua/LuaTestFixture.h"

namespace {

using lua_test::LuaTest;
namespace fs = std::filesystem;

class State : public LuaTest {
protected:
    // A loader over an in-memory set of files that records what it was asked for.
    void UseFiles(std::map<std::string, std::string> files) {
        files_ = std::move(files);
        lua.SetFileLoader([this](const std::string& name) -> std::optional<std::string> {
            asked.push_back(name);
            auto it = files_.find(name);
            if (it == files_.end()) return std::nullopt;
            return it->second;
        });
    }

    std::vector<std::string> asked;

private:
    std::map<std::string, std::string> files_;
};

TEST_F(State, LinkedCModulesAnswerInLua) {
    const std::vector<std::string> missing = lua.OpenCModules();
    EXPECT_EQ(missing, (std::vector<std::string>{"pb", "sproto.core", "protobuf.c", "struct"}));
    for (const char* name : {"pb", "sproto.core", "protobuf.c", "struct"})
        EXPECT_TRUE(log.HasContaining(std::string("Lua C module ") + name + " is not available")) << name;
    EXPECT_EQ(log.Warnings().size(), 4u);
    EXPECT_EQ(Eval<std::string>("return require('cjson').encode({1, 2, 'x'})"), "[1,2,\"x\"]");
    EXPECT_TRUE(Eval<bool>("return require('cjson.safe').decode('{broken') == nil"));
    // lpeg.match answers the position after the match: the letters abc fill 1 to 3, so it is 4.
    EXPECT_EQ(Eval<int>("local lpeg = require('lpeg') return lpeg.match(lpeg.R('az')^1, 'abc1')"), 4);
    // In binary, 1100 and 1010 share only the bit 1000, which is 8.
    EXPECT_EQ(Eval<int>("return require('bit').band(12, 10)"), 8);
    EXPECT_GT(Eval<double>("return require('socket.core').gettime()"), 1.5e9);
}

TEST_F(State, RequireReadsThroughTheReplacedLoaderWithDotsAsSlashes) {
    UseFiles({{"Garden/UI/Panel", "return { kind = 'panel', helper = require('Common.Util').name }"},
              {"Common/Util", "return { name = 'util' }"}});
    EXPECT_EQ(Eval<std::string>("return require('Garden.UI.Panel').helper"), "util");
    // Panel requires Util while it is itself loading, so its own name is recorded first. The names
    // arrive with slashes and with no extension added.
    EXPECT_EQ(asked, (std::vector<std::string>{"Garden/UI/Panel", "Common/Util"}));
    // A module that the loader lacks is a Lua error naming it.
    EXPECT_NE(ErrorOf("require('Missing.Module')").find("no script 'Missing/Module' in the file loader"),
              std::string::npos);
}

TEST_F(State, ScriptRunsReadThroughTheLoader) {
    // The literal is split after the byte-order mark because a hex escape takes in as many hex
    // digits as follow, and the f of function would count as one.
    UseFiles({{"Main.lua", "\xEF\xBB\xBF" "function Main(id, name) return id .. name end"},
              {"Broken.lua", "this is not lua"},
              {"Extra.lua", "extra = (extra or 0) + 1 return 'ran'"}});
    EXPECT_TRUE(lua.DoFile("Main.lua"));  // the byte-order mark is skipped
    EXPECT_EQ(lua.GetFunction("Main").Call<std::string>(7, "garden"), "7garden");
    EXPECT_EQ(Eval<std::string>("return dofile('Extra.lua')"), "ran");
    // loadfile only compiles the script, while dofile also runs it and passes on what it returns.
    EXPECT_EQ(Eval<std::string>("return type(loadfile('Extra.lua'))"), "function");

    log.Clear();
    EXPECT_FALSE(lua.DoFile("Absent.lua"));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "[ERROR] Lua script Absent.lua: the file loader has no such script"));
    EXPECT_FALSE(lua.DoFile("Broken.lua"));
    EXPECT_NE(LastError().find("Broken.lua:1:"), std::string::npos) << LastError();
}

TEST_F(State, RunErrorsAreLoggedWithTheirTraceback) {
    EXPECT_FALSE(lua.DoString("local function inner() error('deep') end inner()", "@script.lua"));
    const std::string error = LastError();
    // rfind from position 0 tests for a prefix. The leading @ marks the chunk name as a file name,
    // so Lua's own message says script.lua:1: without it.
    EXPECT_EQ(error.rfind("[ERROR] Lua chunk @script.lua: script.lua:1: deep", 0), 0u) << error;
    EXPECT_NE(error.find("in function 'inner'"), std::string::npos) << error;
    EXPECT_TRUE(lua.DoString("ok = true"));  // the state goes on
}

TEST_F(State, DottedLookupsAnswerEmptyHandlesForMisses) {
    Run("Garden = { Texts = { Get = function(k) return 'text:' .. k end }, Storage = { level = 3 } }");
    EXPECT_EQ(lua.GetFunction("Garden.Texts.Get").Call<std::string>("a"), "text:a");
    EXPECT_EQ(lua.GetTable("Garden.Storage").Get<int>("level"), 3);
    log.Clear();
    EXPECT_FALSE(lua.GetFunction("Garden.Texts.Missing"));
    EXPECT_FALSE(lua.GetFunction("Garden.Storage"));  // a table is no function
    // The first step already finds nothing; the lookup must end there rather than index nil with
    // the remaining names.
    EXPECT_FALSE(lua.GetTable("Nothing.Here.At.All"));
    EXPECT_EQ(log.Warnings(), (std::vector<std::string>{"[WARNING] Lua function Garden.Texts.Missing not found",
                                                          "[WARNING] Lua function Garden.Storage not found",
                                                          "[WARNING] Lua table Nothing.Here.At.All not found"}));
    auto made = lua.CreateTable();
    ASSERT_TRUE(made);
    EXPECT_TRUE(made.Set("x", 1));
    lua.SetGlobal("made", made);
    EXPECT_EQ(Eval<int>("return made.x"), 1);
}

TEST_F(State, DefaultLoaderReadsSearchPathsThenTheBuiltInSupportScripts) {
    const fs::path folder = fs::path(testing::TempDir()) / "lua_state_search_path";
    fs::create_directories(folder / "Game");
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read.
    std::ofstream(folder / "Game" / "Rules.lua") << "return { moves = 20 }";
    lua.AddSearchPath(folder.string());
    EXPECT_EQ(Eval<int>("return require('Game.Rules').moves"), 20);
    EXPECT_TRUE(lua.ReadFile("support/frame"));
    lua.RemoveSearchPath(folder.string());
    // Asked through ReadFile because require would answer from its cache of loaded modules.
    EXPECT_FALSE(lua.ReadFile("Game/Rules"));
    fs::remove_all(folder);
}

TEST(FolderLoader, ReadsInsideItsFolderOnly) {
    const fs::path root = fs::path(testing::TempDir()) / "lua_folder_loader";
    fs::create_directories(root / "inside");
    std::ofstream(root / "inside" / "a.lua") << "return 1";
    // This file really exists next to the folder, so the refusals below, by ../ and by full path,
    // come from the loader's limit and not from a missing file.
    std::ofstream(root / "secret.lua") << "return 2";
    auto loader = lua::FolderLoader((root / "inside").string());
    EXPECT_EQ(loader("a"), "return 1");
    EXPECT_EQ(loader("a.lua"), "return 1");
    EXPECT_FALSE(loader("../secret"));
    EXPECT_FALSE(loader((root / "secret").string()));
    EXPECT_FALSE(loader("missing"));
    fs::remove_all(root);
}

}  // namespace
