// Runs the real launcher binary the way a person would.
#include <gtest/gtest.h>
#include "support/SourceTree.h"
#include <stdlib.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int exitCode = -1;
    std::string output;
};

RunResult RunLauncher(const std::string& arguments) {
    const std::string command = std::string(testing_support::TestBinaryDir()) + "/pellorin " + arguments + " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) result.output += buffer.data();
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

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
    auto run = RunLauncher("--fast --frames 20 --seed 7 --data '" + dataDir_.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    if (run.output.find(kScriptsNeedUtility) != std::string::npos)
        GTEST_SKIP() << "this build binds no Kestrune.Utility for the sample scripts";
    EXPECT_EQ(run.output.find("error:"), std::string::npos) << run.output;
}

TEST_F(LauncherTest, GoesTheWholeRoadToInitAppCompleteTwice) {
    const std::string data = "--data '" + dataDir_.string() + "'";
    auto first = RunLauncher("--fast --frames 20000 " + data + "");
    EXPECT_EQ(first.exitCode, 0) << first.output;
    if (first.output.find(kScriptsNeedUtility) != std::string::npos)
        GTEST_SKIP() << "this build binds no Kestrune.Utility for the sample scripts";
    EXPECT_EQ(first.output.find("error:"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("Use streaming assets. Garden"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("<color=green>App init take "), std::string::npos) << first.output;

    auto second = RunLauncher("--fast --frames 20000 " + data + "");
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(second.output.find("error:"), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("Use streaming assets."), std::string::npos) << second.output;
    EXPECT_NE(second.output.find("<color=green>App init take "), std::string::npos) << second.output;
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
        auto run = RunLauncher(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << c.arguments << "\n" << run.output;
    }
}
