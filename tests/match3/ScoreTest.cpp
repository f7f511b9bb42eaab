#include <gtest/gtest.h>

#include "match3/GoalTracking.h"
#include "match3/MoveLoopFixture.h"

using namespace Corvela;
using namespace match3_test;

namespace {

// The score counted during play: every piece destroyed with its score shown
// adds its scoreForItem, every block layer broken adds the layer's score, and
// the stars follow.
class ScoreTest : public MoveLoopTest {};

TEST_F(ScoreTest, ATurnWithALineOfThreeScoresItsPieces) {
    Start();
    Repaint();
    for (int c : {0, 1, 3}) Paint(c, 8, 4);
    RunFrames(2);
    LevelManager::Score = 0;
    level->levelData->star1 = 30;
    level->levelData->star2 = 1000;
    level->levelData->star3 = 2000;
    int popups = 0, popupPoints = 0;
    const auto show = level->moveLoopHooks().showPopupScore;
    level->moveLoopHooks().showPopupScore = [&](int value, engine::Vector3 at, int colour) {
        ++popups;
        popupPoints += value;
        show(value, at, colour);
    };
    Swipe(3, 8, -1, 0);
    ASSERT_TRUE(RunChecked([&] { return turnEnds == 1 && Settled(); }));
    // The three pieces of the line went through the destroying pipeline, which shows their scores;
    // pieces of a cascade add theirs the same way.
    EXPECT_GE(popups, 3);
    EXPECT_EQ(LevelManager::Score, popupPoints);
    EXPECT_GE(LevelManager::Score, 3 * At(0, 0)->GetItem()->scoreForItem);
    EXPECT_EQ(level->stars, 1) << "the first star's score was reached";
}

TEST_F(ScoreTest, PopupsAddTheirValueShownOrNot) {
    Start();
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        level->showPopupScores = shown;
        const int before = LevelManager::Score;
        level->ShowPopupScore(40, At(2, 2)->worldPosition(), 1);
        level->ShowPopupScore(0, At(2, 2)->worldPosition(), 1);
        EXPECT_EQ(LevelManager::Score, before + 40);
    }
}

TEST_F(ScoreTest, ABrokenLayerAddsItsScore) {
    std::vector<std::string> rows(5, ".....");
    rows[0] = "EEEEE";
    rows[3] = "..W..";
    Build(rows);
    level->InstallMoveLoop();
    InstallGoalTracking(*level);  // the level scene listens to broken layers through the goal tracker
    ASSERT_TRUE(RunUntil([&] { return level->field()->firstFillDone && !level->findMatchesStarted; }, 300));
    level->SetGameStatus(GameState::Playing);
    Square* wire = At(2, 3);
    ASSERT_EQ(wire->type, SquareTypes::WireBlock);
    const int layerScore = wire->GetSubSquare()->score;
    ASSERT_GT(layerScore, 0) << "the wire template carries its points";
    const int before = LevelManager::Score;
    wire->DestroyBlock(false);
    EXPECT_EQ(wire->type, SquareTypes::EmptySquare);
    EXPECT_EQ(LevelManager::Score, before + layerScore);
}

}  // namespace
