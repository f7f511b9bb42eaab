#include <gtest/gtest.h>

#include "match3/GoalFixture.h"
#include "match3/MoveLoopFixture.h"

using namespace Corvela;
using namespace match3_test;

namespace {

class GoalMoveLoop : public MoveLoopTest {
protected:
    // Replaces the level's goals by one piece goal and puts the goals into play.
    TargetCounter& CollectGoal(const std::string& picture, int count) {
        TargetObject entry;
        entry.sprites = {SpriteObject{picture, true}};
        entry.CountDrawer.count = count;
        auto kind = level->levelData->targetEditorArray.at(kCollect);
        auto counter = std::make_shared<TargetCounter>(kind->prefabs.front(), count, std::vector<std::string>{picture}, -1, kind,
                                                       false, entry, *level->levelData);
        level->levelData->TargetCounters = {counter};
        InstallGoalTracking(*level);
        level->moveLoopHooks().checkWinLose = [this] { ++winLoseChecks; };
        return *counter;
    }
    int winLoseChecks = 0;
};

// A swap's line reaches the goal through the destruction road; the turn ends
// only after the flights have landed, with the level flow asked once.
TEST_F(GoalMoveLoop, SwappedLineReachesThePieceGoalBeforeTheTurnEnds) {
    Start();
    TargetCounter& goal = CollectGoal("item_05", 3);
    Repaint();
    Paint(0, 8, 4);
    Paint(1, 8, 4);
    Paint(3, 8, 4);
    RunFrames(2);
    Swipe(3, 8, -1, 0);
    bool flew = false;
    ASSERT_TRUE(RunChecked([&] {
        flew = flew || !level->animateItems.empty();
        return turnEnds == 1 && Settled();
    }));
    EXPECT_TRUE(flew);
    EXPECT_TRUE(level->animateItems.empty());
    EXPECT_EQ(goal.count, 0);
    EXPECT_TRUE(level->levelData->IsTotalTargetReached());
    // Touches stay blocked while the pieces fly: the turn's end asks, not the last flight.
    EXPECT_EQ(winLoseChecks, 1);
    EXPECT_FALSE(log.HasErrorsOrExceptions()) << (log.Errors().empty() ? "" : log.Errors().front());
}

}  // namespace
