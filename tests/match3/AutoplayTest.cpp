#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>

#include "match3/LevelSceneFixture.h"
#include "match3/AI.h"
#include "match3/BoardWatch.h"
#include "match3/DebugSettings.h"
#include "match3/LevelManagerMoveLoop.h"
#include "match3/Match3Fixture.h"
#include "runtime/engine/SceneManager.h"
#include "runtime/host/HostBridge.h"
#include "runtime/host/LocalHost.h"

using namespace Corvela;
using namespace match3_test;

namespace {

// A shipped level in the match-3 scene played by the hints alone.
class AutoplayTest : public match3_test::LevelSceneTest {
protected:
    ~AutoplayTest() override { LevelManager::OnTurnEnd.Remove(engine::Delegate<void()>(this, &AutoplayTest::CountTurn)); }
    void CountTurn() { ++turns; }

    struct Result {
        std::vector<int> colours;
        int moves = 0;
        int limit = 0;
        bool operator==(const Result&) const = default;
    };

    // Plays `turns` turns of a level with the given seed; the board is checked after every frame.
    Result Play(int levelNumber, int seed, int wanted) {
        engine::Random::InitState(seed);
        EXPECT_TRUE(engine::SceneManager::LoadScene("Match3Game"));
        RunFrames(1);
        LevelManager* level = LevelManager::THIS;
        EXPECT_TRUE(level && AI::THIS && ObjectPooler::Instance);
        if (!level || !AI::THIS) return {};
        EXPECT_TRUE(level->LoadAndBuild(levelNumber));
        level->InstallMoveLoop();
        EXPECT_TRUE(RunUntil([&] { return level->field()->firstFillDone && !level->findMatchesStarted; }, 600));
        auto settings = std::make_shared<DebugSettings>();
        settings->AI = true;
        AI::THIS->_debugSettings = settings;
        turns = 0;
        LevelManager::OnTurnEnd.Add(engine::Delegate<void()>(this, &AutoplayTest::CountTurn));
        // The first fill hands the level to its start: the field moves into view and the
        // pre-play banner ends in Tutorial; a level without a tutorial then goes on to play.
        EXPECT_TRUE(RunUntil([&] {
            const GameState state = level->gameStatus();
            return state == GameState::Tutorial || state == GameState::Playing;
        }, 600));
        if (level->gameStatus() != GameState::Playing) level->SetGameStatus(GameState::Playing);
        BoardWatch watch;
        const int limit = level->levelData->limit;
        for (int frame = 0; frame < 600 * wanted && turns < wanted; ++frame) {
            RunFrames(1);
            const std::string broken = watch.Check(*level->field(), *ObjectPooler::Instance);
            EXPECT_EQ(broken, "") << "frame " << frame;
            if (!broken.empty()) break;
        }
        LevelManager::OnTurnEnd.Remove(engine::Delegate<void()>(this, &AutoplayTest::CountTurn));
        EXPECT_EQ(turns, wanted);
        EXPECT_TRUE(RunUntil([&] { return BoardWatch::Settled(*level->field(), *ObjectPooler::Instance) && !level->findMatchesStarted; }, 600));
        Result result;
        for (Square* s : level->field()->squaresArray) result.colours.push_back(s->GetItem() ? s->GetItem()->color() : -1);
        result.moves = level->moveID;
        result.limit = level->levelData->limit;
        EXPECT_EQ(limit - result.limit, result.moves) << "each played hint costs one move";
        return result;
    }

    int turns = 0;
};

TEST_F(AutoplayTest, HintsPlayAShippedLevelTurnAfterTurn) {
    const Result played = Play(1, 424242, 6);
    EXPECT_EQ(played.moves, 6);
    EXPECT_EQ(std::count(played.colours.begin(), played.colours.end(), -1), 0) << "the settled board is full";
    // The level scene asks the scripts for pre-boosts, and no scripts run here.
    const auto errors = log.UnexpectedErrors("Match2Lua: ");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
