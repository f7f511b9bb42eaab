#pragma once
// Test helper for the goals: a level built from an ASCII board with a goal
// list of the test's own, the goal tracking installed once the first fill
// is done, and the counting of running flights to the goal icons.
#include <string>
#include <vector>

#include "match3/GoalTracking.h"
#include "match3/LevelManagerMoveLoop.h"
#include "match3/Match3Fixture.h"
#include "match3/TargetPictures.h"
#include "match3/Targets.h"

namespace match3_test {

// One goal entry: the index of its kind in GoalKindsJson, its pictures (the first is the icon) and its count.
struct GoalEntry {
    int kind = 0;
    std::vector<std::string> pictures;
    int count = 0;
    bool showScore = false;
};

inline json GoalListOf(const std::vector<GoalEntry>& goals) {
    json targets = json::array();
    for (const auto& g : goals) {
        json sprites = json::array();
        for (std::size_t i = 0; i < g.pictures.size(); ++i) sprites.push_back({{"icon", g.pictures[i]}, {"uiSprite", i == 0}});
        targets.push_back({{"targetType", {{"type", g.kind}}},
                           {"sprites", sprites},
                           {"CountDrawer", {{"count", g.count}}},
                           {"ShowTheScoreForStar", {{"ShowTheScore", g.showScore}}}});
    }
    return {{"$type", "Corvela.TargetLevel"}, {"targets", targets}};
}

// Kind indexes of GoalKindsJson.
enum GoalKind { kStars = 0, kJelly = 1, kSolid = 2, kCollect = 3, kIngredients = 4, kSugar = 5 };

class GoalTest : public Match3Test {
protected:
    ~GoalTest() override { Corvela::LevelManager::Score = 0; }

    // Builds level 1 with the goals, waits for the first fill, installs the goal
    // tracking and drops the board-counted goals with nothing on the board.
    Corvela::FieldBoard* BuildGoals(const std::vector<std::string>& rows, const std::vector<GoalEntry>& goals,
                                    const std::function<void(json&)>& edit = nullptr) {
        json record = LevelRecordJson(rows);
        if (edit) edit(record);
        resources.WriteAsset("Levels/Level_1", LevelContainerJson(record));
        resources.WriteAsset("Levels/Targets/TargetLevel1", GoalListOf(goals));
        if (!level) MakeScene();
        EXPECT_TRUE(level->LoadAndBuild(1)) << (log.Errors().empty() ? "" : log.Errors().front());
        if (!level->field()) return nullptr;
        EXPECT_TRUE(RunUntil([&] { return level->field()->firstFillDone; }, 300));
        level->levelData->RemoveEmptyFromLevelTargets();
        Corvela::InstallGoalTracking(*level);
        level->moveLoopHooks().checkWinLose = [this] { ++winLoseChecks; };
        return level->field();
    }

    [[nodiscard]] Corvela::TargetCounter& Goal(std::size_t i = 0) const { return *level->levelData->TargetCounters.at(i); }

    [[nodiscard]] int Flights() const {
        int n = 0;
        for (const auto& w : level->animateItems)
            if (auto a = w.lock(); a && engine::Alive(a)) ++n;
        return n;
    }

    // Long enough for every flight under way to arrive.
    void LetFlightsLand() { RunFrames(40); }

    int winLoseChecks = 0;
};

}  // namespace match3_test
