// The win sequence: the score from the remaining limit, the trails that turn
// moves into striped pieces, skipping by a tap, and the stored results.
#include <gtest/gtest.h>

#include "match3/LevelStateFixture.h"
#include "runtime/input/Input.h"

namespace {

using match3_test::json;
using Corvela::GameState;
using Corvela::LIMIT;
using engine::PlayerPrefs;

class LevelStateWinTest : public match3_test::LevelStateTest {
protected:
    // The input state is shared by all tests, so a tap left in it would reach the next one.
    ~LevelStateWinTest() override { input::Input::Reset(); }

    // Starts level `number`, sets the limit and wins it now.
    void WinWith(int number, LIMIT type, int rest, const std::function<void(json&)>& edit = nullptr) {
        // `edit` runs last, so a test can add star scores or replace the limit fields set here.
        WriteBoardLevel(number, [&](json& r) {
            r["limitType"] = static_cast<int>(type);
            r["limit"] = 30;
            if (edit) edit(r);
        });
        StartLevel(number);
        Corvela::LevelManager::Score = 900;  // counted during play; the win replaces it
        // The level starts with the file's limit of 30; the value that the win is scored from is
        // put in place before the goals are reached.
        level->levelData->limit = rest;
        ReachGoals();
        level->CheckWinLose();
        ASSERT_EQ(level->gameStatus(), GameState::PreWinAnimations);
    }

    void Tap() {
        input::Input::PointerDown(5, 5);
        input::Input::PointerUp(5, 5);
    }

    // Wins with `rest` left and checks the score, then the trails until the Win state.
    void CheckScoreAndTrails(LIMIT type, int rest, int score, int trails) {
        WinWith(1, type, rest);
        EXPECT_EQ(Corvela::LevelManager::Score, score);
        // No score here is -1, so a message that never came fails the comparison; if several came,
        // the last one counts.
        int piggy = -1;
        for (const auto& [name, body] : recorder->received)
            if (name == "Garden.PiggySave") piggy = std::any_cast<int>(body);
        EXPECT_EQ(piggy, score);
        std::vector<int> limits{level->levelData->limit};
        int maxStriped = 0;
        // Each poll records the limit only when it changed, so two steps between polls would merge
        // into one and fail the list below. The stripes are kept as a maximum because the board is
        // empty by the Win state.
        ASSERT_TRUE(RunUntil([&] {
            if (limits.back() != level->levelData->limit) limits.push_back(level->levelData->limit);
            int striped = 0;
            for (auto* piece : level->field()->GetAllExtaItems())
                if (piece->currentType == Corvela::ItemsTypes::VERTICAL_STRIPED || piece->currentType == Corvela::ItemsTypes::HORIZONTAL_STRIPED)
                    ++striped;
            maxStriped = std::max(maxStriped, striped);
            return level->gameStatus() == GameState::Win;
        }, 2400));
        // One step down per trail on a moves level, then the rest is set to 0.
        std::vector<int> expected{rest};
        // With 7 moves and 5 trails the list is 7, 6, 5, 4, 3, 2, 0. With 2 moves and 2 trails it
        // is 2, 1, 0, with no second 0 because the last step already reached it. With 23 seconds
        // it is 23, 0.
        if (type == LIMIT::MOVES)
            for (int i = 1; i <= trails; ++i) expected.push_back(rest - i);
        if (expected.back() != 0) expected.push_back(0);
        EXPECT_EQ(limits, expected);
        EXPECT_GE(maxStriped, 1) << "the trails leave striped pieces that the finale sets off";
        EXPECT_TRUE(level->field()->GetAllExtaItems().empty());
        EXPECT_TRUE(Shown("MenuComplete"));
    }
};

TEST_F(LevelStateWinTest, MovesLevelScoresTheMovesLeftAndRunsFiveTrailsAtMost) {
    CheckScoreAndTrails(LIMIT::MOVES, 7, 57, 5);
}

TEST_F(LevelStateWinTest, TwoMovesLeftRunTwoTrails) { CheckScoreAndTrails(LIMIT::MOVES, 2, 52, 2); }

// 23 / 5 drops its fraction to 4, so the score is 50 + 4 = 54; a moves level adds the full count,
// 50 + 7 = 57.
TEST_F(LevelStateWinTest, TimeLevelScoresAFifthOfTheSecondsLeft) { CheckScoreAndTrails(LIMIT::TIME, 23, 54, 5); }

TEST_F(LevelStateWinTest, TapSkipsTheTrailsButStillStoresTheResults) {
    WinWith(7, LIMIT::MOVES, 7, [](json& r) {
        r["star1"] = 50;
        r["star2"] = 100;
    });
    RunFrames(2);
    Tap();
    ASSERT_TRUE(RunUntil([&] { return level->gameStatus() == GameState::Win; }, 60)) << "skipped at once";
    EXPECT_EQ(Corvela::LevelManager::Score, 57);
    // 57 reaches star1 at 50 but not star2 at 100; the 900 counted before the win would have
    // reached both.
    EXPECT_EQ(level->stars, 1) << "stars from the final score";
    EXPECT_FALSE(level->skipWinAnimations);
    // The star key pads the level number to three digits, the score key does not. Both level keys
    // hold 7 + 1 = 8.
    EXPECT_EQ(PlayerPrefs::GetInt("Level.007.StarsCount"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Score7"), 57);
    EXPECT_EQ(PlayerPrefs::GetInt("ReachedLevel"), 8);
    EXPECT_EQ(PlayerPrefs::GetInt("OpenLevel"), 8);
}

TEST_F(LevelStateWinTest, FourDigitLevelsKeepTheirDigits) {
    WinWith(1234, LIMIT::MOVES, 3, [](json& r) { r["star1"] = 10; });
    Tap();
    ASSERT_TRUE(RunUntil([&] { return level->gameStatus() == GameState::Win; }, 60));
    // The padding is a minimum width, so 1234 is written whole. The score is 50 + 3 = 53.
    EXPECT_EQ(PlayerPrefs::GetInt("Level.1234.StarsCount"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Score1234"), 53);
}

TEST_F(LevelStateWinTest, ResultsAreOnlyRaised) {
    // These stored values beat what the win below brings: 1 star, 50 + 2 = 52 points and level 8.
    PlayerPrefs::SetInt("Level.007.StarsCount", 3);
    PlayerPrefs::SetInt("Score7", 1000);
    PlayerPrefs::SetInt("ReachedLevel", 20);
    WinWith(7, LIMIT::MOVES, 2, [](json& r) { r["star1"] = 10; });
    Tap();
    ASSERT_TRUE(RunUntil([&] { return level->gameStatus() == GameState::Win; }, 60));
    EXPECT_EQ(level->stars, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Level.007.StarsCount"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Score7"), 1000);
    EXPECT_EQ(PlayerPrefs::GetInt("ReachedLevel"), 20);
    EXPECT_EQ(PlayerPrefs::GetInt("OpenLevel"), 8) << "the next level opens whatever was stored";
}

}  // namespace
