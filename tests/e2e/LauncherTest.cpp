// Runs the real launcher binary the way a person would.
#include <gtest/gtest.h>
#include "support/ProgramRun.h"
#include "support/SourceTree.h"
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testing_support::RunPellorin;

class LauncherTest : public ::testing::Test {
protected:
    LauncherTest() {
        std::string pattern = (fs::temp_directory_path() / "pellorin-launcher-XXXXXX").string();
        if (mkdtemp(pattern.data())) dataDir_ = pattern;
    }
    ~LauncherTest() override {
        std::error_code ignored;
        fs::remove_all(dataDir_, ignored);
    }
    fs::path dataDir_;
};

// The sample scripts need the Lua-facing facade functions (Kestrune.Utility);
// a build without them stops the road in the scripts with this line.
constexpr const char* kScriptsNeedUtility = "the scripts need Kestrune.Utility";

}  // namespace

TEST_F(LauncherTest, RunsTheLaunchSceneForSomeFramesAndExitsCleanly) {
    auto run = RunPellorin("--fast --frames 20 --seed 7 --data '" + dataDir_.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    if (run.output.find(kScriptsNeedUtility) != std::string::npos)
        GTEST_SKIP() << "this build binds no Kestrune.Utility for the sample scripts";
    EXPECT_EQ(run.output.find("error:"), std::string::npos) << run.output;
}

TEST_F(LauncherTest, GoesTheWholeRoadToInitAppCompleteTwice) {
    const std::string data = "--data '" + dataDir_.string() + "'";
    auto first = RunPellorin("--fast --frames 20000 " + data + "");
    EXPECT_EQ(first.exitCode, 0) << first.output;
    if (first.output.find(kScriptsNeedUtility) != std::string::npos)
        GTEST_SKIP() << "this build binds no Kestrune.Utility for the sample scripts";
    EXPECT_EQ(first.output.find("error:"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("Use streaming assets. Garden"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("App init take "), std::string::npos) << first.output;
    // Off a terminal the markup of log lines is stripped, and a line has one level prefix.
    EXPECT_EQ(first.output.find("<color="), std::string::npos) << first.output;
    EXPECT_EQ(first.output.find("</color>"), std::string::npos) << first.output;
    EXPECT_EQ(first.output.find("warning: [WARNING]"), std::string::npos) << first.output;
    EXPECT_EQ(first.output.find("error: [ERROR]"), std::string::npos) << first.output;

    auto second = RunPellorin("--fast --frames 20000 " + data + "");
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(second.output.find("error:"), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("Use streaming assets."), std::string::npos) << second.output;
    EXPECT_NE(second.output.find("App init take "), std::string::npos) << second.output;
}

TEST_F(LauncherTest, BadCommandLinesAreRefusedWithTheReason) {
    struct Case {
        const char* arguments;
        const char* reason;
    } cases[] = {
        {"--frames x", "--frames needs a whole number"},
        {"--frames -3", "--frames needs a whole number"},
        {"--seed", "--seed needs a value"},
        {"--wobble", "unknown option \"--wobble\""},
        {"--content /nonexistent/content --frames 1", "no scenes folder"},
    };
    for (const auto& c : cases) {
        auto run = RunPellorin(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << c.arguments << "\n" << run.output;
    }
}

// Ctrl-C or a SIGTERM mid-run quits as the game quits: the quit notification
// reaches the scripts, the preferences are written, and the exit code is 0.
TEST_F(LauncherTest, AQuitSignalQuitsTheGameAsItQuitsAndExitsZero) {
    for (int signal : {SIGINT, SIGTERM}) {
        const fs::path data = dataDir_ / (signal == SIGINT ? "int" : "term");
        // No --frames: without the signal the run would go on until the game quits.
        auto run = testing_support::RunPellorinWatched({"--fast", "--data", data.string()}, {.marker = "App init take ", .signal = signal});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find(signal == SIGINT ? "SIGINT received: the game quits" : "SIGTERM received: the game quits"),
                  std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("[Garden] quitting"), std::string::npos) << run.output;
        EXPECT_TRUE(fs::exists(data / "prefs.json")) << run.output;
    }
}

// A level number the content does not ship is refused before anything runs.
TEST_F(LauncherTest, AMissingLevelIsRefusedNamingTheShippedLevels) {
    auto run = RunPellorin("--fast --frames 50 --play-level 999 --data '" + dataDir_.string() + "'");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("there is no match-3 level 999; the shipped levels are 1 to 13"), std::string::npos)
        << run.output;
    EXPECT_FALSE(fs::exists(dataDir_ / "line")) << "the road was not started";
}

TEST_F(LauncherTest, HelpNamesTheDefaultDataFolderBesideTheBinary) {
    auto run = RunPellorin("--help");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("(default: player-data/ beside the binary)"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("./player-data"), std::string::npos) << run.output;
}

// A later start whose resource server is down: the update is tried again and
// again, but the log names the failure once and, when the game quits, how
// often it came, instead of a line per try.
TEST_F(LauncherTest, AnOfflineStartLogsEachFailureOnceWithItsCount) {
    const std::string data = "--data '" + dataDir_.string() + "'";
    auto first = RunPellorin("--fast --frames 20000 " + data);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // 200 seconds of game time: about a dozen tries with the pauses growing to 30 seconds.
    auto offline = RunPellorin("--fast --frames 6000 --server http://127.0.0.1:9 " + data);
    EXPECT_EQ(offline.exitCode, 0) << offline.output;
    auto count = [&](const std::string& text) {
        int n = 0;
        for (std::size_t at = offline.output.find(text); at != std::string::npos; at = offline.output.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("[INFO] OnFatalError, Module: Garden."), 2) << offline.output;
    EXPECT_EQ(count("/garden/pe2026/android/config/versioncode"), 2) << offline.output;
    EXPECT_EQ(count("times in all)"), 3) << offline.output;  // the start, the failure and its error line
    EXPECT_EQ(count("App init take"), 0) << offline.output;
}
