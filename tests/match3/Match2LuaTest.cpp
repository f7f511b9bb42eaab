// The match-3's bridge to the scripts, against the real Lua host running the
// garden's sample scripts.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "match3/BridgeFixture.h"
#include "match3/Match2Lua.h"

using Corvela::Match2Lua;

namespace {

// Run and Eval execute Lua in the host that Match2Lua calls into, so a test can change or read the
// scripts' side directly.
class Match2LuaTest : public bridge_test::BridgeTest {};

TEST_F(Match2LuaTest, AssetsAreKeptByIdInTheScriptsStorageAndOutliveAReload) {
    EXPECT_EQ(Match2Lua::GetUserAsset(3), 0);
    // Amounts add up by id: 13 gets 2 + 1 = 3. Id 9 starts at 0, and taking 5 leaves it there.
    Match2Lua::AddUserAsset(3, 4);
    Match2Lua::AddUserAsset(13, 2);
    Match2Lua::AddUserAsset(13, 1);
    Match2Lua::AddUserAsset(0, -1);  // no asset: nothing changes
    Match2Lua::AddUserAsset(9, -5);  // never below 0
    EXPECT_EQ(Match2Lua::GetUserAsset(3), 4);
    EXPECT_EQ(Match2Lua::GetUserAsset(13), 3);
    EXPECT_EQ(Match2Lua::GetUserAsset(0), 0);
    EXPECT_EQ(Match2Lua::GetUserAsset(9), 0);

    // A fresh read of the file (as after a restart) sees the same numbers.
    Run("Garden.Storage:Reload()");
    // The numbers come back although nothing was saved explicitly, so each change must already
    // have reached the file.
    EXPECT_EQ(Match2Lua::GetUserAsset(3), 4);
    EXPECT_EQ(Match2Lua::GetUserAsset(13), 3);
    EXPECT_TRUE(std::filesystem::exists(tempDir() / "garden_storage.json"));
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(Match2LuaTest, NumbersAnswerTheDefaultUntilSetAndRoundToNearestEven) {
    EXPECT_EQ(Match2Lua::GetInt("BoostSelected.1", 0), 0);
    // Asking again with another default gives 7, which shows that the 0 answered before was not
    // stored.
    EXPECT_EQ(Match2Lua::GetInt("BoostSelected.1", 7), 7);
    Match2Lua::SetInt("BoostSelected.1", 2);
    EXPECT_EQ(Match2Lua::GetInt("BoostSelected.1", 7), 2);
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2, where rounding
    // away from zero would give 3 for the first. The fraction stays in the storage and only the
    // read rounds it.
    for (auto [stored, expected] : {std::pair{2.5, 2}, {3.5, 4}, {-1.5, -2}, {4.4, 4}}) {
        Run("Garden.Storage:SetNumber('x', " + std::to_string(stored) + ")");
        EXPECT_EQ(Match2Lua::GetInt("x", 0), expected) << stored;
    }
    EXPECT_FALSE(Match2Lua::HasUnlimitedLife());
    Run("Garden.UserProxy.GiveUnlimitedLife(60)");
    EXPECT_TRUE(Match2Lua::HasUnlimitedLife());
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(Match2LuaTest, AMissingFunctionOrTableAnswersTheDefaultWithOneErrorAndChangesNothing) {
    Match2Lua::AddUserAsset(1, 2);
    Match2Lua::SetInt("BoostSelected.2", 3);
    // The file as it stands before anything is broken, compared with its state after all the
    // cases.
    const auto stored = Eval<std::string>("return Kestrune.Utility.ReadFile('garden_storage.json')");

    struct Case {
        const char* breakIt;
        std::function<void()> call;
        // Text that the one error must contain. For a missing table this is the table, for a
        // missing function its full path, and for a script error the script's own message.
        const char* named;
    };
    const std::vector<Case> cases = {
        {"Garden.UserProxy.GetAsset = nil", [] { EXPECT_EQ(Match2Lua::GetUserAsset(1), 0); },
         "Garden.UserProxy.GetAsset"},
        {"Garden.UserProxy.AddAsset = nil", [] { Match2Lua::AddUserAsset(1, 5); }, "Garden.UserProxy.AddAsset"},
        {"Garden.UserProxy = nil", [] { EXPECT_FALSE(Match2Lua::HasUnlimitedLife()); },
         "Garden.UserProxy.HasUnlimitedLife"},
        {"Garden.Storage = nil", [] { EXPECT_EQ(Match2Lua::GetInt("BoostSelected.2", 9), 9); }, "Garden.Storage"},
        {"Garden.Storage.SetNumber = nil", [] { Match2Lua::SetInt("BoostSelected.2", 8); }, "Garden.Storage:SetNumber"},
        {"Garden.UserProxy.GetAsset = function() error('broken script') end",
         [] { EXPECT_EQ(Match2Lua::GetUserAsset(1), 0); }, "broken script"},
        {"Garden.Storage.GetNumber = function() return 'many' end",
         [] { EXPECT_EQ(Match2Lua::GetInt("BoostSelected.2", 6), 6); }, "number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.breakIt);
        // Keeps both tables and the four functions before the break, since setting a field to nil
        // loses the only way to reach it.
        Run("Saved = {UserProxy = Garden.UserProxy, Storage = Garden.Storage, "
            "GetAsset = Garden.UserProxy.GetAsset, AddAsset = Garden.UserProxy.AddAsset, "
            "GetNumber = Garden.Storage.GetNumber, SetNumber = Garden.Storage.SetNumber}");
        Run(c.breakIt);
        // Cleared after the break and right before the call, so the count below belongs to the
        // call alone.
        log.Clear();
        c.call();
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_NE(log.Errors().front().find(c.named), std::string::npos) << log.Errors().front();
        // The tables go back first, because the functions are then put into them.
        Run("Garden.UserProxy = Saved.UserProxy; Garden.Storage = Saved.Storage; "
            "Garden.UserProxy.GetAsset = Saved.GetAsset; Garden.UserProxy.AddAsset = Saved.AddAsset; "
            "Garden.Storage.GetNumber = Saved.GetNumber; Garden.Storage.SetNumber = Saved.SetNumber");
    }
    // Nothing was half written.
    EXPECT_EQ(Eval<std::string>("return Kestrune.Utility.ReadFile('garden_storage.json')"), stored);
    // The failed calls with 5 and 8 left no trace in the running scripts either.
    EXPECT_EQ(Match2Lua::GetUserAsset(1), 2);
    EXPECT_EQ(Match2Lua::GetInt("BoostSelected.2", 0), 3);
}

TEST_F(Match2LuaTest, ADamagedStorageFileIsKeptAsideAndTheNumbersStartEmpty) {
    Run("Kestrune.Utility.WriteFile('garden_storage.json', '{not json')\nGarden.Storage:Reload()");
    EXPECT_EQ(Match2Lua::GetInt("a", 5), 5);
    EXPECT_EQ(log.Errors().size(), 1u);
    // The damaged text `{not json` is 9 bytes long, so the copy holds all of it.
    EXPECT_EQ(bridge_test::fs::file_size(tempDir() / "garden_storage.json.damaged.1"), 9u);
    // The first write after the damage makes a new storage file. It must neither touch the copy
    // nor log again.
    Match2Lua::SetInt("a", 2);
    EXPECT_EQ(bridge_test::fs::file_size(tempDir() / "garden_storage.json.damaged.1"), 9u) << "not written over";
    EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(Match2LuaTest, DamagedUtf16StorageIsKeptByteForByteAndTwoDamagesKeepTwoCopies) {
    // The length is given because the text contains zero bytes; without it the string would end
    // after the brace. Two bytes of mark and four characters of two bytes make 10.
    const std::string utf16("\xFF\xFE{\0n\0o\0t\0", 10);  // a byte-order mark, then "{not" in UTF-16
    const std::string damages[] = {utf16, "{second damage"};
    for (const std::string& damage : damages) {
        // Binary mode keeps the bytes as they are, and the stream closes before the reload reads
        // the file.
        std::ofstream(tempDir() / "garden_storage.json", std::ios::binary | std::ios::trunc) << damage;
        Run("Garden.Storage:Reload()");
        EXPECT_EQ(Match2Lua::GetInt("a", 5), 5);
        // Writes a readable file again, which the next round then damages. That round still gets
        // the default 5, not this 1.
        Match2Lua::SetInt("a", 1);
    }
    // Reads raw bytes, so the copies are compared with the damage exactly, zero bytes included.
    auto read = [](const bridge_test::fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(read(tempDir() / "garden_storage.json.damaged.1"), utf16);
    EXPECT_EQ(read(tempDir() / "garden_storage.json.damaged.2"), damages[1]);
    EXPECT_EQ(log.Errors().size(), 2u);
    Run("Garden.Storage:Reload()");
    // The value written after the second damage survives a reload, so the storage works normally
    // again.
    EXPECT_EQ(Match2Lua::GetInt("a", 5), 1);
}

TEST_F(Match2LuaTest, TheScriptsReachTheDevicePreferences) {
    // Written from Lua and read back in C++, so both sides share one set of preferences.
    Run("engine.PlayerPrefs.SetInt('OpenLevel', 4)\nengine.PlayerPrefs.SetString('t', 'x')\nengine.PlayerPrefs.Save()");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("OpenLevel"), 4);
    EXPECT_EQ(Eval<int>("return engine.PlayerPrefs.GetInt('missing')"), 0);
    EXPECT_EQ(Eval<int>("return engine.PlayerPrefs.GetInt('missing', 3)"), 3);
    EXPECT_EQ(Eval<std::string>("return engine.PlayerPrefs.GetString('t')"), "x");
    EXPECT_EQ(Eval<bool>("return engine.PlayerPrefs.HasKey('OpenLevel')"), true);
}

TEST_F(Match2LuaTest, TheGardenAnswersTextsByKeyAndShowsTips) {
    EXPECT_EQ(Eval<std::string>("return Garden.Texts.Get('Match3.Won')"), "Level complete!");
    // An unknown key answers with the key itself, so a missing text shows up by name.
    EXPECT_EQ(Eval<std::string>("return Garden.Texts.Get('No.Such.Text')"), "No.Such.Text");
    Run("Garden.Utility.ShowMiniTip('Two lives left')");
    EXPECT_TRUE(log.Has(engine::LogType::Log, "[Garden] tip: Two lives left"));
    EXPECT_EQ(Eval<std::string>("return Garden.Utility.lastTip"), "Two lives left");
}

// Built on the plain engine fixture, which starts no Lua host.
class Match2LuaWithoutHost : public testing_support::EngineTest {};

TEST_F(Match2LuaWithoutHost, EveryCallAnswersItsDefaultWithOneError) {
    EXPECT_EQ(Match2Lua::GetUserAsset(3), 0);
    EXPECT_EQ(Match2Lua::GetInt("BoostSelected.1", 4), 4);
    EXPECT_FALSE(Match2Lua::HasUnlimitedLife());
    Match2Lua::AddUserAsset(14, 1);
    Match2Lua::SetInt("k", 1);
    // Three reads and two writes, one error each; the writes have no answer, so the log is their
    // only sign of failure.
    ASSERT_EQ(log.Errors().size(), 5u);
    EXPECT_NE(log.Errors().front().find("the Lua host is not running"), std::string::npos);
}

}  // namespace
