// Kestrune.Utility's files from Lua: everything stays inside the persistent
// data folder, whatever path a downloaded script passes.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "resources/UtilityTestHost.h"
#include "runtime/engine/Application.h"

namespace {

namespace fs = std::filesystem;

// Runs file functions from Lua against a data folder made inside the test's own temporary folder,
// then checks the disk directly through std::filesystem and streams. The constructor sets the data
// path before any script runs and leaves the library in the Lua global `U`, which the test chunks
// use. Because the data folder has a parent the test owns, files can be placed outside it to show
// that refused calls neither read nor change them. The log is part of each result: a refused path
// is answered with nil, false or an empty text plus one logged error.
class UtilityFiles : public utility_test::UtilityTest {
protected:
    // The data folder sits inside the test's folder, so "outside" files stay in the test's folder too.
    UtilityFiles() {
        // The folder must exist first, as tests also write into it with std::ofstream, which
        // creates no folders.
        fs::create_directories(tempDir() / "data");
        engine::Application::SetPersistentDataPath((tempDir() / "data").string());
        Run("U = Kestrune.Utility");
    }
    fs::path Data() const { return engine::Application::persistentDataPath(); }
    static std::string Slurp(const fs::path& file) {
        // Binary mode keeps line ends untranslated, so comparisons are of the exact bytes.
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(UtilityFiles, ScriptsWriteReadAndWalkFoldersInTheDataFolder) {
    Run(R"lua(
        made = U.CreateDirectory("saves/slot1")
        exists = U.IsDirectoryExists("saves/slot1")
        written = U.WriteFile("saves/slot1/state.json", '{"coins":5}')
        U.WriteFile("saves/slot1/state.json", '{"coins":6}')
        back = U.ReadFile("saves/slot1/state.json")
        missing = U.ReadFile("saves/slot1/none.json")
        parent = U.GetParentDirectory("saves/slot1/state.json")
    )lua");
    EXPECT_EQ(Eval<bool>("return made and exists and written"), true);
    // The second write replaces the content instead of adding to it: coins is 6 and the text with
    // 5 is gone.
    EXPECT_EQ(Eval<std::string>("return back"), "{\"coins\":6}");
    EXPECT_EQ(Eval<bool>("return missing == nil"), true);
    // The script passed a relative path but gets the parent as a full path below the data folder.
    EXPECT_EQ(Eval<std::string>("return parent"), (Data() / "saves" / "slot1").string());
    EXPECT_EQ(Slurp(Data() / "saves/slot1/state.json"), "{\"coins\":6}");
    // Nothing but the file itself is left behind by the replacing write.
    int entries = 0;
    // A temporary file left beside state.json would make the count 2.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Data() / "saves/slot1")) ++entries;
    EXPECT_EQ(entries, 1);
    // This also covers the read of none.json: a missing file is an ordinary nil, not an error.
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

TEST_F(UtilityFiles, ReadingHonoursTheByteOrderMark) {
    fs::create_directories(Data() / "t");
    std::ofstream(Data() / "t/utf8.txt", std::ios::binary) << "\xEF\xBB\xBFh\xC3\xA9";
    // The length 6 is given because the text holds zero bytes; without it the string would end at
    // the first one, after "h".
    std::ofstream(Data() / "t/utf16.txt", std::ios::binary) << std::string("\xFF\xFEh\0\xE9\0", 6);
    std::ofstream(Data() / "t/utf16be.txt", std::ios::binary) << std::string("\xFE\xFF\0h\0\xE9", 6);
    // All three files hold the same two characters. The mark is dropped and the result is UTF-8,
    // so each read gives the bytes 68 C3 A9.
    for (const char* name : {"utf8", "utf16", "utf16be"})
        EXPECT_EQ(Eval<std::string>(std::string("return U.ReadFile('t/") + name + ".txt')"), "h\xC3\xA9") << name;
}

TEST_F(UtilityFiles, HostilePathsAreRefusedWithALoggedError) {
    // The file really exists, so a read that got outside would return "secret" rather than nil.
    std::ofstream(Data().parent_path() / "secret.txt") << "secret";
    struct Case {
        const char* path;  // a Lua string literal
        const char* why;
    } cases[] = {
        {"'/etc/passwd'", "is absolute"},
        {"'../secret.txt'", "climbs out with \"..\""},
        {"'a/../../secret.txt'", "climbs out with \"..\""},
        {"'..'", "climbs out with \"..\""},
        {"'a\\\\..\\\\secret.txt'", "holds a backslash"},
        {"'ok.txt\\0.png'", "holds a NUL character"},
    };
    for (const Case& c : cases) {
        // The text is pasted into Lua source, so escapes are resolved twice: four backslashes in
        // C++ are two in the Lua literal and one in the path.
        const std::string p = c.path;
        log.Clear();
        EXPECT_EQ(Eval<bool>("return U.ReadFile(" + p + ") == nil"), true) << p;
        EXPECT_EQ(Eval<bool>("return U.WriteFile(" + p + ", 'x')"), false) << p;
        EXPECT_EQ(Eval<bool>("return U.IsDirectoryExists(" + p + ")"), false) << p;
        EXPECT_EQ(Eval<bool>("return U.CreateDirectory(" + p + ")"), false) << p;
        EXPECT_EQ(Eval<std::string>("return U.GetParentDirectory(" + p + ")"), "") << p;
        // Five calls were made since the log was cleared, and each adds one error.
        EXPECT_EQ(log.Errors().size(), 5u) << p;
        EXPECT_TRUE(log.HasContaining(c.why)) << p;
    }
    EXPECT_EQ(Slurp(Data().parent_path() / "secret.txt"), "secret");
    // A path cut off at the NUL would have created "ok.txt".
    EXPECT_FALSE(fs::exists(Data() / "ok.txt"));
    // Names that only look like ".." are ordinary names.
    Run("U.CreateDirectory('..x') U.WriteFile('..x/a..b', 'fine')");
    // Only a whole path segment equal to ".." counts as climbing; "..x" and "a..b" merely contain
    // the dots.
    EXPECT_EQ(Slurp(Data() / "..x/a..b"), "fine");
}

TEST_F(UtilityFiles, SymlinkLeadingOutOfTheDataFolderIsRefused) {
    const fs::path outside = Data().parent_path() / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "secret.txt") << "secret";
    // The link's own path has no ".." and lies in the data folder, so only resolving it shows
    // where it leads.
    fs::create_directory_symlink(outside, Data() / "out");
    fs::create_symlink(outside / "secret.txt", Data() / "secret-link.txt");
    fs::create_directories(Data() / "saves");
    fs::create_directory_symlink(Data() / "saves", Data() / "inner");  // a link that stays inside is fine

    for (const char* p : {"'out/secret.txt'", "'secret-link.txt'"}) {
        log.Clear();
        EXPECT_EQ(Eval<bool>(std::string("return U.ReadFile(") + p + ") == nil"), true) << p;
        EXPECT_EQ(Eval<bool>(std::string("return U.WriteFile(") + p + ", 'overwritten')"), false) << p;
        EXPECT_EQ(log.Errors().size(), 2u) << p;
        EXPECT_TRUE(log.HasContaining("leads out through a symbolic link")) << p;
    }
    log.Clear();
    // new.txt does not exist yet, so the check has to resolve the part of the path that does, here
    // the link "out".
    EXPECT_EQ(Eval<bool>("return U.WriteFile('out/new.txt', 'x')"), false);
    EXPECT_EQ(Eval<bool>("return U.CreateDirectory('out/made')"), false);
    EXPECT_EQ(Eval<bool>("return U.IsDirectoryExists('out')"), false);
    EXPECT_EQ(log.Errors().size(), 3u);
    EXPECT_EQ(Slurp(outside / "secret.txt"), "secret");
    EXPECT_FALSE(fs::exists(outside / "new.txt"));
    EXPECT_FALSE(fs::exists(outside / "made"));

    log.Clear();
    EXPECT_EQ(Eval<bool>("return U.WriteFile('inner/slot.json', '{}')"), true);
    EXPECT_EQ(Eval<std::string>("return U.ReadFile('inner/slot.json')"), "{}");
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

TEST_F(UtilityFiles, WritingIntoAMissingFolderIsALuaError) {
    log.Clear();
    // A refused path answers false, but an allowed path whose folder is missing raises a Lua
    // error. WriteFile does not create the folder itself.
    EXPECT_TRUE(Fails("U.WriteFile('nowhere/file.txt', 'x')"));
    EXPECT_TRUE(log.HasContaining("the folder of"));
    EXPECT_FALSE(fs::exists(Data() / "nowhere"));
}

}  // namespace
