#include "resources/UpdateStaging.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "support/CapturedLog.h"

namespace {

namespace fs = std::filesystem;
using AssetBundles::UpdateStaging;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

class UpdateStagingTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("pellorin-staging-" + std::to_string(::getpid()) + "-" +
                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())) /
                "garden";
        WriteText(root_ / "ab" / "scenes", "old scenes");
        WriteText(root_ / "config" / "versioncode", "old version");
    }
    void TearDown() override { fs::remove_all(root_.parent_path()); }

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
    EXPECT_FALSE(fs::exists(root_ / "lua"));

    run.Commit({"ab/scenes", "lua/sub/code", "config/versioncode"});
    EXPECT_EQ(ReadText(root_ / "ab" / "scenes"), "new scenes");
    EXPECT_EQ(ReadText(root_ / "lua" / "sub" / "code"), "new code");
    EXPECT_EQ(ReadText(root_ / "config" / "versioncode"), "new version");
    EXPECT_FALSE(fs::exists(staging()));
}

TEST_F(UpdateStagingTest, CommitRefusesASetWithAFileMissing) {
    UpdateStaging run(root_.string());
    run.Stage("ab/scenes", "new scenes");
    EXPECT_THROW(run.Commit({"ab/scenes", "ab/ui"}), std::runtime_error);
    EXPECT_EQ(ReadText(root_ / "ab" / "scenes"), "old scenes");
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
    EXPECT_EQ(ReadText(root_ / "ab" / "scenes"), "new scenes");
    EXPECT_EQ(ReadText(root_ / "config" / "versioncode"), "old version");

    EXPECT_FALSE(UpdateStaging::Recover(root_.string()));  // still blocked: the journal stays
    EXPECT_TRUE(fs::exists(staging() / UpdateStaging::JournalName));

    fs::remove_all(root_ / "ab" / "ui");
    EXPECT_TRUE(UpdateStaging::Recover(root_.string()));
    EXPECT_EQ(ReadText(root_ / "ab" / "ui"), "new ui");
    EXPECT_EQ(ReadText(root_ / "config" / "versioncode"), "new version");
    EXPECT_FALSE(fs::exists(staging()));
}

TEST_F(UpdateStagingTest, RecoverDropsADownloadThatNeverReachedItsCommit) {
    UpdateStaging run(root_.string());
    run.Stage("ab/scenes", "half of an update");
    ASSERT_TRUE(fs::exists(run.StagedPath("ab/scenes")));
    EXPECT_TRUE(UpdateStaging::Recover(root_.string()));
    EXPECT_FALSE(fs::exists(staging()));
    EXPECT_EQ(ReadText(root_ / "ab" / "scenes"), "old scenes");
    EXPECT_FALSE(log.HasErrorsOrExceptions());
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
        WriteText(staging() / "run-1" / "ab" / "scenes", "staged");
        WriteText(staging() / UpdateStaging::JournalName, c.journal);
        EXPECT_TRUE(UpdateStaging::Recover(root_.string())) << c.label;
        EXPECT_FALSE(fs::exists(staging())) << c.label;
        EXPECT_EQ(ReadText(root_ / "ab" / "scenes"), "old scenes") << c.label;
        ASSERT_EQ(log.Errors().size(), 1u) << c.label;
        EXPECT_NE(log.Errors()[0].find("is unreadable, dropped"), std::string::npos) << log.Errors()[0];
    }
}

}  // namespace
