// A shipped level played to a win and to a loss by an input script alone: the
// script is recorded from a run whose autoplay moves and taps through the
// pointer, then replayed by a second launch without autoplay.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "support/ProgramRun.h"
#include "support/SourceTree.h"

namespace fs = std::filesystem;

namespace {

using testing_support::RunPellorin;

struct TempFolder {
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "pellorin-script-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

// "Match3.WinFlag" as the garden scripts stored it: 1 won, 0 lost, -1 not stored.
int StoredWinFlag(const fs::path& dataDir) {
    std::ifstream in(dataDir / "garden_storage.json");
    const nlohmann::json storage = nlohmann::json::parse(in, nullptr, false);
    if (!storage.is_object() || !storage.contains("Match3.WinFlag")) return -1;
    return storage.value("Match3.WinFlag", -1);
}

int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

struct ScriptedLevel {
    int level;
    int seed;
    bool won;
};

class Match3InputScript : public testing::TestWithParam<ScriptedLevel> {};

TEST_P(Match3InputScript, ARecordedAutoplayReplaysToTheSameOutcomeByInputAlone) {
    const ScriptedLevel c = GetParam();
    TempFolder temp;
    const fs::path script = temp.path / "level.txt";
    const std::string common =
        "--fast --frames 12000 --seed " + std::to_string(c.seed) + " --play-level " + std::to_string(c.level);
    const std::string outcome =
        "[Garden] match-3 level " + std::to_string(c.level) + (c.won ? " won" : " not won");

    const auto [recordCode, recorded] =
        RunPellorin(common + " --autoplay-input --record-input " + script.string() + " --data " + (temp.path / "a").string());
    ASSERT_EQ(recordCode, 0) << recorded;
    ASSERT_NE(recorded.find(outcome), std::string::npos) << recorded;
    ASSERT_EQ(StoredWinFlag(temp.path / "a"), c.won ? 1 : 0) << recorded;

    std::ifstream in(script);
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_NE(text.str().find(" down "), std::string::npos) << text.str();

    const auto [code, replayed] = RunPellorin(common + " --input " + script.string() + " --data " + (temp.path / "b").string());
    EXPECT_EQ(code, 0) << replayed;
    EXPECT_EQ(replayed.find("[Autoplay]"), std::string::npos) << replayed;
    EXPECT_EQ(replayed.find("[ERROR]"), std::string::npos) << replayed;
    // The level was decided by the script's moves, its panels left by its taps, and the garden got the outcome.
    EXPECT_NE(replayed.find(outcome), std::string::npos) << replayed;
    EXPECT_EQ(StoredWinFlag(temp.path / "b"), c.won ? 1 : 0) << replayed;
    EXPECT_EQ(CountOf(replayed, "[Garden] playing match-3 level"), 1) << replayed;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, Match3InputScript,
                         testing::Values(ScriptedLevel{1, 7, true}, ScriptedLevel{2, 1, false}),
                         [](const testing::TestParamInfo<ScriptedLevel>& info) {
                             return "Level" + std::to_string(info.param.level) +
                                    (info.param.won ? "ToAWin" : "ToALoss");
                         });

}  // namespace
