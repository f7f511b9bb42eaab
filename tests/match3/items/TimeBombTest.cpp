#include <gtest/gtest.h>

#include "match3/Match3Fixture.h"
#include "match3/items/ItemTimeBomb.h"
#include "runtime/ui/Label.h"

using namespace Corvela;
using namespace match3_test;
using Scripts::Items::itemTimeBomb;

namespace {

class TimeBombTest : public Match3Test {
protected:
    // With `bombAt` (a square index), the level record places a time bomb there.
    void BuildBoard(int bombTimer = 15, int bombAt = -1) {
        Build({"EEE", "...", "..."}, [bombTimer, bombAt](json& record) {
            record["fields"][0]["bombTimer"] = bombTimer;
            if (bombAt >= 0) record["fields"][0]["levelSquares"][bombAt]["item"] = {{"ItemType", "TimeBomb"}, {"Color", 0}};
        });
        level->InstallMoveLoop();
        ASSERT_TRUE(RunUntil([&] { return level->field()->firstFillDone && !level->findMatchesStarted; }, 300));
    }

    itemTimeBomb* PlaceBomb(int col, int row) {
        At(col, row)->GetItem()->SetType(ItemsTypes::TimeBomb, false);
        auto* bomb = dynamic_cast<itemTimeBomb*>(At(col, row)->GetItem());
        EXPECT_NE(bomb, nullptr);
        return bomb;
    }
};

TEST_F(TimeBombTest, CountsDownOncePerTurnToZeroAndStaysThere) {
    BuildBoard();
    level->SetGameStatus(GameState::Playing);
    itemTimeBomb* bomb = PlaceBomb(1, 1);
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->timer, bomb->startTimer) << "a bomb that comes in play starts a fresh count";
    ASSERT_NE(bomb->timerLabel, nullptr);
    EXPECT_EQ(bomb->timerLabel->text(), std::to_string(bomb->startTimer));
    EXPECT_FALSE(itemTimeBomb::AnyExpired());

    bomb->timer = 2;
    LevelManager::OnTurnEnd();
    EXPECT_EQ(bomb->timer, 1);
    EXPECT_FALSE(itemTimeBomb::AnyExpired());
    LevelManager::OnTurnEnd();
    LevelManager::OnTurnEnd();
    EXPECT_EQ(bomb->timer, 0);
    EXPECT_EQ(bomb->timerLabel->text(), "0");
    EXPECT_TRUE(itemTimeBomb::AnyExpired());
    ASSERT_EQ(itemTimeBomb::ExpiredBombs().size(), 1u);

    // A revive gives every bomb five more moves.
    itemTimeBomb::AddMovesToAll(5);
    EXPECT_EQ(bomb->timer, 5);
    EXPECT_EQ(bomb->timerLabel->text(), "5");
    EXPECT_FALSE(itemTimeBomb::AnyExpired());
}

TEST_F(TimeBombTest, APreparedLevelTakesTheFieldsTimerAndABombBackInThePoolCountsNoMore) {
    BuildBoard(7, 6);  // the bomb stands at (0, 2)
    // Preparing the level loads and builds it again: the bomb of the record comes onto the board then,
    // and the preparation has moved on to waiting for the start popup by the time it returns.
    level->SetGameStatus(GameState::PrepareGame);
    EXPECT_EQ(LevelManager::GetGameStatus(), GameState::WaitForPopup);
    auto* bomb = dynamic_cast<itemTimeBomb*>(At(0, 2)->GetItem());
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->timer, 7);
    EXPECT_EQ(bomb->startTimer, 7);
    level->SetGameStatus(GameState::Playing);
    RunFrames(2);

    // Destroyed in time: it goes with its explosion and nothing counts down on it any longer.
    bomb->DestroyItem(true, true, nullptr, false);
    ASSERT_TRUE(RunUntil([&] { return !bomb->gameObject()->activeSelf(); }, 120));
    const int before = bomb->timer;
    LevelManager::OnTurnEnd();
    EXPECT_EQ(bomb->timer, before);
    EXPECT_TRUE(itemTimeBomb::BombsOnBoard().empty());
}

TEST_F(TimeBombTest, FailureAnimationEmptiesTheSquareAndCallsBack) {
    BuildBoard();
    level->SetGameStatus(GameState::Playing);
    itemTimeBomb* bomb = PlaceBomb(1, 1);
    ASSERT_NE(bomb, nullptr);
    int finished = 0;
    bomb->OnExlodeAnimationFinished.Add([&finished] { ++finished; });
    level->levelData->limit = 9;
    bomb->ExlodeAnimation(false);
    EXPECT_EQ(level->levelData->limit, 0);
    EXPECT_FALSE(bomb->timerLabel->enabled());
    ASSERT_TRUE(RunUntil([&] { return finished > 0; }, 300));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(bomb->square, nullptr);
    EXPECT_NE(At(1, 1)->GetItem(), bomb);
    ASSERT_NE(bomb->sprite, nullptr);
    EXPECT_FALSE(bomb->sprite->activeSelf());
}

}  // namespace
