/*
 * Checks how an update is staged, committed and recovered on a real temporary folder. A run writes
 * its new files below .staging, Commit flushes them, writes a journal and then renames them one by
 * one over the installed files. Recover reads that journal after an interruption and either
 * finishes the renames, stays blocked, or gives the set up. The tests cause interruptions through
 * static rename and flush hooks, or by putting a folder in the way. Without a journal the
 * installed files are untouched, and a later run can adopt what was staged.
 */
#include "resources/UpdateStaging.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "resources/AssetBundleUtility.h"
#include "support/CapturedLog.h"

namespace {

namespace fs = std::filesystem;
using AssetBundles::AssetBundleInfo;
using AssetBundles::Recovery;
using AssetBundles::UpdateStaging;

// A missing file reads as an empty string, so tests that care about absence ask fs::exists
// instead.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the text can be read back on
    // the next line. An existing file is overwritten whole.
    std::ofstream(file, std::ios::binary) << text;
}

class UpdateStagingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and clock keep parallel runs apart. The module folder garden sits inside that
        // unique folder, so a path that climbs out of the module with ".." still lands in a place
        // this test owns.
        root_ = fs::temp_directory_path() /
                ("pellorin-staging-" + std::to_string(::getpid()) + "-" +
                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())) /
                "garden";
        WriteText(root_ / "ab" / "scenes", "old scenes");
        WriteText(root_ / "config" / "versioncode", "old version");
    }
    void TearDown() override {
        // The hooks are static and would leak into the next test; an empty function brings back
        // the normal behaviour.
        UpdateStaging::SetRenameFunction({});
        UpdateStaging::SetFlushFunction({});
        // Removes the unique folder above root_, not just the module folder.
        fs::remove_all(root_.parent_path());
    }

    // Every rename onto a path ending in `target` fails with EIO (a failing disk).
    static void FailRenamesOnto(std::string target) {
        // The target is captured by value because the hook goes on living after this function has
        // returned.
        UpdateStaging::SetRenameFunction([target](const char* from, const char* to) {
            if (std::string_view(to).ends_with(target)) {
                // The hook keeps the contract of rename: the reason goes into errno and -1 is
                // returned, so the caller handles it like a real disk error.
                errno = EIO;
                return -1;
            }
            return std::rename(from, to);
        });
    }

    // Builds the entry that a complete file with this text would have: its size in bytes and the
    // check code of those bytes.
    static AssetBundleInfo EntryOf(std::string_view text) {
        AssetBundleInfo info;
        info.byteSize = static_cast<std::int64_t>(text.size());
        info.checkCode = AssetBundles::Utility::ComputeCheckCode(
            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        return info;
    }

    fs::path staging() const { return root_ / ".staging"; }

    fs::path root_;
    testing_support::CapturedLog log;
};

TEST_F(UpdateStagingTest, NothingChangesUntilTheCommitThenEverythingAtOnce) {
    UpdateStaging run(root_.string());
    run.Stage("ab/scenes", "new scenes");
    run.Stage("lua/sub/code", "new code");
    run.Stage("config/versioncode", "new version");
    EXPECT_EQ(ReadText(root_ / "ab" / "scenes"), "old scenes");
    EXPECT_EQ(ReadText(root_ / "config" / "versioncode"), "old version");
    // Not even the new folder may appear in the module before the commit.
    EXPECT_FALSE(fs::exists(root_ / "lua"));

    // The folders lua and lua/sub do not exist yet, so the commit has to create them before it can
    // move the file in.
    run.Commit({"ab/scenes", "lua/sub/code", "config/versioncode"});
    EXPECT_EQ(ReadText(root_ / "ab" / "scenes"), "new scenes");
    EXPECT_EQ(ReadText(root_ / "lua" / "sub" / "code"), "new code");
    EXPECT_EQ(ReadText(root_ / "config" / "versioncode"), "new version");
    EXPECT_FALSE(fs::exists(staging()));
}

TEST_F(UpdateStagingTest, CommitRefusesASetWithAFileMissing) {
    UpdateStaging run(root_.string());
    run.Stage("ab/scenes", "new scenes");
    // ab/ui was never staged. The set is refused before the first rename, so the staged ab/scenes
    // is not moved either.
    EXPECT_THROW(run.Commit({"ab/scenes", "ab/ui"}), std::runtime_error);
    EXPECT_EQ(ReadText(root_ / "ab" / "scenes"), "old scenes");
    // A path that leads out of the module is rejected by an exception, and nothing is written
    // there.
    EXPECT_THROW(run.Stage("../outside", "x"), std::invalid_argument);
    EXPECT_FALSE(fs::exists(root_.parent_path() / "outside"));
}

TEST_F(UpdateStagingTest, RecoverFinishesACommitCutShort) {
    UpdateStaging run(root_.string());
    run.Stage("ab/scenes", "new scenes");
    run.Stage("ab/ui", "new ui");
    run.Stage("config/versioncode", "new version");
    // A folder where a file must go makes the commit stop half way, after the journal.
    fs::create_directories(root_ / "ab" / "ui" / "blocker");
    EXPECT_THROW(run.Commit({"ab/scenes", "ab/ui", "config/versioncode"}), std::system_error);
    // Renames follow the order of the list: ab/scenes is through, ab/ui hits the folder, and
    // config/versioncode, listed last, is never reached. The old version therefore stays until all
    // the rest is in place.
    EXPECT_EQ(ReadText(root_ / "ab" / "scenes"), "new scenes");
    EXPECT_EQ(ReadText(root_ / "config" / "versioncode"), "old version");

    EXPECT_EQ(UpdateStaging::Recover(root_.string()), Recovery::Blocked);  // the journal stays
    EXPECT_TRUE(fs::exists(staging() / UpdateStaging::JournalName));
    EXPECT_TRUE(UpdateStaging::JournalPending(root_.string()));

    fs::remove_all(root_ / "ab" / "ui");
    // With the folder gone the same journal can be completed, and ab/scenes, moved in the first
    // attempt, counts as done.
    EXPECT_EQ(UpdateStaging::Recover(root_.string()), Recovery::Finished);
    EXPECT_EQ(ReadText(root_ / "ab" / "ui"), "new ui");
    EXPECT_EQ(ReadText(root_ / "config" / "versioncode"), "new version");
    EXPECT_FALSE(fs::exists(staging()));
}

TEST_F(UpdateStagingTest, StagedFilesOfARunCutShortAreTakenOverWhenTheyStillMatch) {
    UpdateStaging cutShort(root_.string());
    cutShort.Stage("ab/scenes", "new scenes");
    cutShort.Stage("ab/ui", "new u");  // written only in part
    // No commit was started, so there is no journal and nothing to finish; the staged files are
    // left alone for the next run.
    EXPECT_EQ(UpdateStaging::Recover(root_.string()), Recovery::Nothing);
    ASSERT_TRUE(fs::exists(cutShort.StagedPath("ab/scenes")));

    UpdateStaging next(root_.string());
    std::map<std::string, AssetBundleInfo> expected{{"ab/scenes", EntryOf("new scenes")}, {"ab/ui", EntryOf("new ui")}};
    // Adopt takes only files whose size and check code fit the expected entry. "new u" has 5 bytes
    // where "new ui" has 6, so ab/ui is not taken over.
    EXPECT_EQ(next.Adopt(expected), std::vector<std::string>{"ab/scenes"});
    EXPECT_EQ(ReadText(next.StagedPath("ab/scenes")), "new scenes");
    // The folder of the earlier run disappears together with its partial file.
    EXPECT_FALSE(fs::exists(cutShort.folder()));
    EXPECT_EQ(ReadText(root_ / "ab" / "scenes"), "old scenes");

    // Check codes match in either letter case.
    UpdateStaging third(root_.string());
    auto upper = EntryOf("new scenes");
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : upper.checkCode) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The file now moves on from the second run to the third, so adopting works repeatedly.
    EXPECT_EQ(third.Adopt({{"ab/scenes", upper}}), std::vector<std::string>{"ab/scenes"});

    UpdateStaging::DropLeftovers(root_.string());
    EXPECT_FALSE(fs::exists(staging()));
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

TEST_F(UpdateStagingTest, AnInstallWhoseRenameKeepsFailingKeepsItsStagedFiles) {
    UpdateStaging run(root_.string());
    run.Stage("ab/scenes", "new scenes");
    run.Stage("lua/code", "new code");
    run.Stage("config/versioncode", "new version");
    FailRenamesOnto("/ab/scenes");
    // lua/code is listed first and gets through, ab/scenes fails, and config/versioncode is not
    // attempted.
    EXPECT_THROW(run.Commit({"lua/code", "ab/scenes", "config/versioncode"}), std::system_error);
    EXPECT_TRUE(UpdateStaging::JournalPending(root_.string()));
    run.Discard();  // the run's clean-up must not take what the journal still needs
    EXPECT_EQ(ReadText(root_ / "lua" / "code"), "new code");  // moved before the failure
    EXPECT_TRUE(fs::exists(run.StagedPath("ab/scenes")));
    EXPECT_TRUE(fs::exists(run.StagedPath("config/versioncode")));
    // Dropping leftovers respects a pending journal in the same way as Discard.
    UpdateStaging::DropLeftovers(root_.string());
    EXPECT_TRUE(fs::exists(run.StagedPath("ab/scenes")));

    // The hook is still set, so the retry fails as well. Blocked leaves journal and staged files
    // in place for another attempt.
    EXPECT_EQ(UpdateStaging::Recover(root_.string()), Recovery::Blocked);
    EXPECT_EQ(ReadText(root_ / "ab" / "scenes"), "old scenes");
    EXPECT_EQ(ReadText(root_ / "config" / "versioncode"), "old version");
    EXPECT_TRUE(log.HasContaining("It stays unusable until it is finished"));

    UpdateStaging::SetRenameFunction({});
    // lua/code no longer has a staged copy; recovery accepts the installed one and moves only the
    // other two.
    EXPECT_EQ(UpdateStaging::Recover(root_.string()), Recovery::Finished);
    EXPECT_EQ(ReadText(root_ / "ab" / "scenes"), "new scenes");
    EXPECT_EQ(ReadText(root_ / "lua" / "code"), "new code");
    EXPECT_EQ(ReadText(root_ / "config" / "versioncode"), "new version");
    EXPECT_FALSE(fs::exists(staging()));
    EXPECT_TRUE(log.HasContaining("[WARNING] Finished the interrupted update of"));
}

TEST_F(UpdateStagingTest, RecoveryOfAnInstallWithLostFilesMarksTheModuleNotInstalled) {
    struct Case {
        const char* label;
        std::function<void(const UpdateStaging&)> loss;
    };
    // Each case loses one file after the commit broke off. "new codf" is as long as "new code", so
    // the size cannot give the damage away, only the check code can.
    const Case cases[] = {
        {"staged file deleted", [](const UpdateStaging& run) { fs::remove(run.StagedPath("ab/scenes")); }},
        {"moved file damaged", [this](const UpdateStaging&) { WriteText(root_ / "lua" / "code", "new codf"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        log.Clear();
        // The previous case leaves new files behind and no version file, so the old state is
        // rebuilt for each round.
        WriteText(root_ / "config" / "versioncode", "old version");
        WriteText(root_ / "ab" / "scenes", "old scenes");
        fs::remove_all(root_ / "lua");
        UpdateStaging run(root_.string());
        run.Stage("ab/scenes", "new scenes");
        run.Stage("lua/code", "new code");
        run.Stage("config/versioncode", "new version");
        FailRenamesOnto("/ab/scenes");
        EXPECT_THROW(run.Commit({"lua/code", "ab/scenes", "config/versioncode"}), std::system_error);
        // Renames work again from here on, so the outcome is down to the lost file alone.
        UpdateStaging::SetRenameFunction({});
        c.loss(run);

        EXPECT_EQ(UpdateStaging::Recover(root_.string()), Recovery::Incomplete);
        EXPECT_FALSE(fs::exists(root_ / "config" / "versioncode")) << "the set's marker stays absent";
        // Unlike a blocked update, this one can never be completed, so journal and staging are
        // cleared and the missing version file shows that the module is not installed.
        EXPECT_FALSE(UpdateStaging::JournalPending(root_.string()));
        EXPECT_FALSE(fs::exists(staging()));
        ASSERT_EQ(log.Errors().size(), 1u);
        // The count in the message is the single file that the case has lost.
        EXPECT_NE(log.Errors()[0].find("cannot be finished: 1 of its files"), std::string::npos) << log.Errors()[0];
    }
}

TEST_F(UpdateStagingTest, StagedFilesAreFlushedWholeBeforeTheJournalNamesThem) {
    UpdateStaging run(root_.string());
    // 262147 bytes, three more than 256 KiB, so a writer that works in blocks has a short last
    // piece it must not lose.
    const std::string big(256 * 1024 + 3, 'b');
    run.Stage("ab/scenes", big);
    run.Stage("config/versioncode", "new version");
    int flushes = 0;
    // The hook looks at the disk at the very moment of the flush: both files must be complete and
    // the journal must not exist yet. A journal written earlier could name files that a power cut
    // would still leave incomplete.
    UpdateStaging::SetFlushFunction([&](const char* folder) {
        ++flushes;
        EXPECT_EQ(std::string(folder), run.folder());
        EXPECT_FALSE(UpdateStaging::JournalPending(root_.string())) << "the journal came before the flush";
        EXPECT_EQ(ReadText(run.StagedPath("ab/scenes")), big);
        EXPECT_EQ(ReadText(run.StagedPath("config/versioncode")), "new version");
        return 0;
    });
    run.Commit({"ab/scenes", "config/versioncode"});
    EXPECT_EQ(flushes, 1) << "the set is flushed once, not file by file";
    EXPECT_EQ(ReadText(root_ / "ab" / "scenes"), big);
}

TEST_F(UpdateStagingTest, AFailedFlushStopsTheCommitBeforeTheJournal) {
    UpdateStaging run(root_.string());
    run.Stage("ab/scenes", "new scenes");
    run.Stage("config/versioncode", "new version");
    // The flush hook returns the error number itself, with 0 for success, unlike the rename hook
    // with its -1 and errno.
    UpdateStaging::SetFlushFunction([](const char*) { return EIO; });
    EXPECT_THROW(run.Commit({"ab/scenes", "config/versioncode"}), std::system_error);
    EXPECT_FALSE(UpdateStaging::JournalPending(root_.string()));
    EXPECT_EQ(ReadText(root_ / "ab" / "scenes"), "old scenes");
    EXPECT_EQ(ReadText(root_ / "config" / "versioncode"), "old version");
    EXPECT_EQ(ReadText(run.StagedPath("ab/scenes")), "new scenes");  // kept for the next run to take over
    UpdateStaging::SetFlushFunction({});
    // Without a journal there is nothing to recover.
    EXPECT_EQ(UpdateStaging::Recover(root_.string()), Recovery::Nothing);
}

TEST_F(UpdateStagingTest, TheJournalTakesAGivenCheckCodeUnlessTheFileIsStagedAgain) {
    UpdateStaging run(root_.string());
    std::string given = EntryOf("new scenes").checkCode;  // the same code in capitals, so its use shows
    for (char& c : given) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string scenes = "new scenes";
    // The caller already knows the check code and passes it along. The capitals reappear in the
    // journal only if that code is used as given and not computed again.
    run.Stage("ab/scenes", std::span(reinterpret_cast<const std::uint8_t*>(scenes.data()), scenes.size()), given);
    const std::string stale = "old code";
    run.Stage("lua/code", std::span(reinterpret_cast<const std::uint8_t*>(stale.data()), stale.size()),
              EntryOf(stale).checkCode);
    // Staging the file again without a code must forget the one given for "old code". Both texts
    // have 8 bytes, so a stale code would not show in the size.
    run.Stage("lua/code", "new code");
    run.Stage("config/versioncode", "new version");
    FailRenamesOnto("/config/versioncode");  // stops the commit after its journal
    EXPECT_THROW(run.Commit({"ab/scenes", "lua/code", "config/versioncode"}), std::system_error);
    const auto journal = nlohmann::json::parse(ReadText(staging() / UpdateStaging::JournalName));
    EXPECT_EQ(journal["checks"]["ab/scenes"]["checkCode"], given);
    EXPECT_EQ(journal["checks"]["lua/code"]["checkCode"], EntryOf("new code").checkCode);
    EXPECT_EQ(journal["checks"]["lua/code"]["size"], 8);
    UpdateStaging::SetRenameFunction({});
    // Recovery checks the files against the journal, so the code in capitals must match here too.
    EXPECT_EQ(UpdateStaging::Recover(root_.string()), Recovery::Finished);
    EXPECT_EQ(ReadText(root_ / "lua" / "code"), "new code");
}

TEST_F(UpdateStagingTest, RecoverDropsADamagedJournal) {
    struct Case {
        const char* label;
        const char* journal;
    };
    const Case cases[] = {
        {"not JSON", "{\"folder\": "},
        {"file outside the module", R"({"folder":"run-1","files":["../../elsewhere"]})"},
        {"folder outside the staging", R"({"folder":"../ab","files":["scenes"]})"},
    };
    for (const auto& c : cases) {
        log.Clear();
        // A staged file lies ready, so recovery has something it could move if it trusted part of
        // a bad journal.
        WriteText(staging() / "run-1" / "ab" / "scenes", "staged");
        WriteText(staging() / UpdateStaging::JournalName, c.journal);
        // The three journals are cut off JSON, a file path that climbs out, and a run folder that
        // climbs out. Taken at its word, "../ab" would make the installed ab the source of the
        // move, which is why ab/scenes is checked below.
        EXPECT_EQ(UpdateStaging::Recover(root_.string()), Recovery::Incomplete) << c.label;
        EXPECT_FALSE(fs::exists(staging())) << c.label;
        EXPECT_EQ(ReadText(root_ / "ab" / "scenes"), "old scenes") << c.label;
        ASSERT_EQ(log.Errors().size(), 2u) << c.label;
        EXPECT_NE(log.Errors()[0].find("is unreadable, dropped"), std::string::npos) << log.Errors()[0];
    }
}

}  // namespace
