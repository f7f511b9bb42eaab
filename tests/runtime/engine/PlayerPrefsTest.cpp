/*
 * Checks the preference store by setting values, saving them, dropping them from memory and
 * reading them back, so that most comparisons have passed through the JSON file. The fixture
 * points the application at a folder made up for the running test and restores the former path
 * afterwards. Reload only clears memory; the file is read at the next access, which is why the
 * tests save before it. The damage tests write the file by hand and then look at the log and at
 * the numbered copies set aside.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/engine/Application.h"
#include "runtime/engine/PlayerPrefs.h"
#include "support/CapturedLog.h"

using engine::Application;
using engine::PlayerPrefs;
namespace fs = std::filesystem;

namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be read before Use replaces the path, or TearDown would have nothing to restore.
        savedFolder_ = Application::persistentDataPath();
        // The process id and the test's name are both part of the folder name, so tests running
        // side by side do not touch each other's files.
        root_ = fs::temp_directory_path() /
                ("pellorin-prefs-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        // Only the path is chosen here. The folder does not exist yet, so the first save has to
        // create it.
        folder_ = root_ / "data";
        Use(folder_);
    }
    void TearDown() override {
        // Memory is cleared while the test's folder is still set, so none of its values are held
        // when the former path comes back.
        PlayerPrefs::ResetForTests();
        Application::SetPersistentDataPath(savedFolder_);
        fs::remove_all(root_);
    }
    void Use(const fs::path& folder) { Application::SetPersistentDataPath(folder.string()); }
    // Drops memory so the next read comes from the file.
    void Reload() { PlayerPrefs::ResetForTests(); }
    fs::path File(const char* name = "prefs.json") const { return folder_ / name; }
    static std::string Read(const fs::path& path) {
        // Binary mode keeps the bytes as they are, which the comparison of damaged files relies
        // on.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        // The stream is a temporary and is closed at the end of the statement, so the text is in
        // the file when the function returns.
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path root_, folder_;
    std::string savedFolder_;
};

TEST_F(PlayerPrefsTest, ValuesSurviveSaveAndReload) {
    PlayerPrefs::SetInt("Gems", -12);
    PlayerPrefs::SetFloat("Match3_Music", 0.1f);
    // JSON has no number for infinity. The file holds the string "Infinity" instead, as checked
    // further down.
    PlayerPrefs::SetFloat("Huge", std::numeric_limits<float>::infinity());
    // Has quotes that JSON must escape and a character that takes three bytes in UTF-8.
    PlayerPrefs::SetString("DateOfExit", "2024-05-01 \"quoted\" \xE6\x97\xA5");
    // The dots are part of the key and must not split it into nested objects.
    PlayerPrefs::SetInt("Level.001.StarsCount", 3);
    PlayerPrefs::Save();
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1)
        << "no temporary file stays behind";
    Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("Gems"), -12);
    // Compared exactly: the decimal text in the file must turn back into the same float.
    EXPECT_EQ(PlayerPrefs::GetFloat("Match3_Music"), 0.1f);
    EXPECT_TRUE(std::isinf(PlayerPrefs::GetFloat("Huge")));
    EXPECT_EQ(PlayerPrefs::GetString("DateOfExit"), "2024-05-01 \"quoted\" \xE6\x97\xA5");
    EXPECT_EQ(PlayerPrefs::GetInt("Level.001.StarsCount"), 3);

    // Reads the file without the store, which fixes its layout of one section per type. A changed
    // layout would pass the checks above but lose files already saved.
    const auto json = nlohmann::json::parse(Read(File()));
    EXPECT_EQ(json["ints"]["Gems"], -12);
    EXPECT_EQ(json["floats"]["Huge"], "Infinity");
    EXPECT_TRUE(json["strings"].contains("DateOfExit"));
}

TEST_F(PlayerPrefsTest, EachKeyKeepsItsTypeAndOtherTypesReadAsDefault) {
    PlayerPrefs::SetInt("count", 4);
    PlayerPrefs::SetFloat("volume", 0.5f);
    PlayerPrefs::SetString("name", "Ada");
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        const char* asString;
    };
    const Case cases[] = {
        {"count", 4, -1.0f, "none"},
        {"volume", -1, 0.5f, "none"},
        {"name", -1, -1.0f, "Ada"},
        {"missing", -1, -1.0f, "none"},
    };
    // The first pass reads from memory, the second from the file written at the end of the first.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), c.asInt) << c.key;
            EXPECT_EQ(PlayerPrefs::GetFloat(c.key, -1.0f), c.asFloat) << c.key;
            EXPECT_EQ(PlayerPrefs::GetString(c.key, "none"), c.asString) << c.key;
            // HasKey ignores the type: "name" exists although GetInt gives the default for it.
            EXPECT_EQ(PlayerPrefs::HasKey(c.key), std::string(c.key) != "missing");
        }
        PlayerPrefs::Save();
        Reload();  // the same answers from the file
    }
    PlayerPrefs::SetFloat("count", 2.5f);  // a new type replaces the old one
    EXPECT_EQ(PlayerPrefs::GetInt("count", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("count"), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
    EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
}

TEST_F(PlayerPrefsTest, DeletedKeysStayDeletedAfterSave) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::SetInt("c", 3);
    PlayerPrefs::Save();
    PlayerPrefs::DeleteKey("a");
    // Deleting a key that was never set must do nothing, and "b" has to survive it.
    PlayerPrefs::DeleteKey("absent");
    PlayerPrefs::Save();
    Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    // Reading from the file again shows that the deletion was written and did not just empty the
    // memory.
    Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
}

TEST_F(PlayerPrefsTest, SetAloneWritesNothingAndSaveWritesOnlyChanges) {
    PlayerPrefs::Save();
    EXPECT_FALSE(fs::exists(File()));  // nothing to write
    PlayerPrefs::SetInt("x", 1);
    EXPECT_FALSE(fs::exists(File()));
    PlayerPrefs::Save();
    ASSERT_TRUE(fs::exists(File()));
    // Changed behind the store's back as a probe: memory still holds 1, so a needless write would
    // replace the 5.
    Write(File(), "{\"ints\": {\"x\": 5}}");
    PlayerPrefs::SetInt("x", 1);  // same value: no change
    PlayerPrefs::Save();
    EXPECT_EQ(Read(File()), "{\"ints\": {\"x\": 5}}");
}

TEST_F(PlayerPrefsTest, ChangingTheFolderReloadsAndKeepsUnsavedValues) {
    PlayerPrefs::SetInt("where", 1);
    const fs::path second = root_ / "second";
    // Leaving the first folder saves its pending value there, although the test never called Save
    // for it.
    Use(second);
    EXPECT_FALSE(PlayerPrefs::HasKey("where"));
    PlayerPrefs::SetInt("where", 2);
    PlayerPrefs::Save();
    Use(folder_);
    EXPECT_EQ(PlayerPrefs::GetInt("where"), 1);  // written to the first folder when it was left
    Use(second);
    EXPECT_EQ(PlayerPrefs::GetInt("where"), 2);
}

TEST_F(PlayerPrefsTest, UnreadableFileIsLoggedReadAsEmptyAndSetAside) {
    testing_support::CapturedLog log;
    Write(File(), "{ this is not json");
    // This first read loads the file, so the error appears here and not when the file was written.
    EXPECT_EQ(PlayerPrefs::GetInt("Gems", 9), 9);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find(File().string()), std::string::npos);
    EXPECT_NE(log.Errors()[0].find("not valid JSON"), std::string::npos);
    EXPECT_EQ(Read(File()), "{ this is not json");  // untouched until the next write

    PlayerPrefs::SetInt("Gems", 3);
    PlayerPrefs::Save();
    // The unreadable text is kept under a numbered name before the new file takes its place.
    EXPECT_EQ(Read(File("prefs.json.damaged.1")), "{ this is not json");
    Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("Gems"), 3);
    EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(PlayerPrefsTest, DamagedEntriesAreReportedAndTheRestKept) {
    testing_support::CapturedLog log;
    const std::string damaged =
        R"({"ints": {"good": 4, "fraction": 1.5, "big": 99999999999}, "floats": {"f": "x"}, "extra": 1})";
    Write(File(), damaged);
    EXPECT_EQ(PlayerPrefs::GetInt("good"), 4);
    // 1.5 is not a whole number and 99999999999 is above the int limit of 2147483647. Both entries
    // are dropped, not rounded or cut to fit.
    EXPECT_FALSE(PlayerPrefs::HasKey("fraction"));
    EXPECT_FALSE(PlayerPrefs::HasKey("big"));
    // Four faults give one message that names them all, so a badly damaged file does not flood the
    // log.
    ASSERT_EQ(log.Errors().size(), 1u);
    for (const char* part : {"\"fraction\"", "\"big\"", "\"f\"", "\"extra\""})
        EXPECT_NE(log.Errors()[0].find(part), std::string::npos) << part;
    PlayerPrefs::Save();  // no change asked, but the damaged file is replaced by a clean one
    EXPECT_EQ(Read(File("prefs.json.damaged.1")), damaged);
    Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("good"), 4);
    EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(PlayerPrefsTest, SecondDamageKeepsTheFirstSetAsideCopy) {
    testing_support::CapturedLog log;
    // The length is given because the text contains zero bytes; without it the string would end
    // after the first three of its six bytes.
    const std::string utf16("\xFF\xFE{\0x\0", 6);
    for (const std::string& damage : {std::string("{ first damage"), utf16}) {
        Write(File(), damage);
        // Makes the store meet the new damage. In the second round it also forgets the earlier
        // "n", so setting it to 1 counts as a change.
        Reload();
        PlayerPrefs::SetInt("n", 1);
        PlayerPrefs::Save();
    }
    EXPECT_EQ(Read(File("prefs.json.damaged.1")), "{ first damage");
    EXPECT_EQ(Read(File("prefs.json.damaged.2")), utf16) << "kept byte for byte";
    EXPECT_EQ(log.Errors().size(), 2u);
    Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("n"), 1);
}

TEST_F(PlayerPrefsTest, TextThatIsNotUtf8IsSavedWithAWarning) {
    testing_support::CapturedLog log;
    PlayerPrefs::SetString("raw", std::string("ok\xFF", 3));
    PlayerPrefs::SetInt("other", 1);
    PlayerPrefs::Save();
    EXPECT_EQ(log.Warnings().size(), 1u);
    Reload();
    // The byte FF cannot occur in UTF-8 and is replaced by U+FFFD, which is EF BF BD in UTF-8. The
    // rest of the text stays.
    EXPECT_EQ(PlayerPrefs::GetString("raw"), "ok\xEF\xBF\xBD");
    EXPECT_EQ(PlayerPrefs::GetInt("other"), 1);
}

TEST_F(PlayerPrefsTest, NoFolderKeepsValuesInMemoryAndSaveSaysSo) {
    testing_support::CapturedLog log;
    Application::SetPersistentDataPath("");
    PlayerPrefs::SetInt("k", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);
    // With nowhere to write, Save reports an error through the log and does not throw.
    PlayerPrefs::Save();
    EXPECT_TRUE(log.Has(engine::LogType::Error,
                        "PlayerPrefs.Save: no persistent data folder is set; the preferences are kept in memory only"));
}

}  // namespace
