#include <gtest/gtest.h>

#include <filesystem>

#include "match3/LevelSceneFixture.h"
#include "match3/GoalTracking.h"
#include "match3/LoadingManager.h"
#include "match3/Match3Fixture.h"
#include "match3/TargetPictures.h"
#include "runtime/engine/SceneManager.h"

using namespace Corvela;

namespace {

constexpr int kShippedLevels = 13;

class ShippedGoals : public match3_test::LevelSceneTest, public ::testing::WithParamInterface<int> {
protected:
    ShippedGoals() : LevelSceneTest(7) {}
};

// Every shipped level has goals once its board is built, and each can be
// reached: board-counted goals find their things on the board (and the
// preview's number agrees), ingredient goals have as many ingredients placed,
// piece goals name a picture the level's pieces show, star goals ask for at
// most what the level gives.
TEST_P(ShippedGoals, GoalsAreThereAndReachable) {
    const int n = GetParam();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Match3Game"));
    RunFrames(1);
    ASSERT_TRUE(LevelManager::THIS);
    LevelManager& level = *LevelManager::THIS;
    ASSERT_TRUE(level.LoadAndBuild(n)) << (log.Errors().empty() ? "" : log.Errors().front());
    for (auto& board : level.fieldBoards) ASSERT_TRUE(RunUntil([&] { return board->firstFillDone; }, 300));
    level.levelData->RemoveEmptyFromLevelTargets();
    InstallGoalTracking(level);

    const auto& counters = level.levelData->TargetCounters;
    ASSERT_FALSE(counters.empty());
    for (const auto& c : counters) {
        SCOPED_TRACE(c->GetTargetName());
        EXPECT_FALSE(c->extraObject.empty());
        EXPECT_GT(c->count, 0);
        EXPECT_FALSE(c->IsTotalTargetReached());
        if (c->IsTargetStars()) {
            EXPECT_LE(c->count, c->showScores ? level.levelData->star3 : 3);
        } else if (c->IsFromLevel()) {
            EXPECT_EQ(c->GetShowCount(false), c->GetCount(false)) << "the preview number of the goal list";
            EXPECT_EQ(c->count, c->GetCountForSquares(false));
        } else if (c->collectingAction == CollectingTypes::ReachBottom) {
            int placed = 0;
            for (const auto& board : level.fieldBoards)
                for (Item* piece : board->GetItems(false, {}, false))
                    if (piece->currentType == ItemsTypes::INGREDIENT && piece->GetComponent<TargetComponent>() &&
                        CountMatching(PicturesOf(*piece->gameObject()), c->extraObjects) > 0)
                        ++placed;
            EXPECT_GE(placed, c->count);
        } else {
            int showing = 0;
            for (const auto& board : level.fieldBoards)
                for (Item* piece : board->GetItems(false, {}, false))
                    showing += CountMatching(PicturesOf(*piece->gameObject()), c->extraObjects);
            EXPECT_GT(showing, 0) << "no piece of the level shows " << c->extraObject;
        }
    }
    // The level scene asks the scripts for pre-boosts, and no scripts run here.
    const auto errors = log.UnexpectedErrors("Match2Lua: ");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedGoals, ::testing::Range(1, kShippedLevels + 1),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level_" + std::to_string(info.param); });

}  // namespace
