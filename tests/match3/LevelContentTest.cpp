#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "match3/BoardWatch.h"
#include "match3/DebugSettings.h"
#include "match3/LoadingManager.h"
#include "match3/LevelSceneFixture.h"
#include "match3/Match3Fixture.h"
#include "runtime/engine/SceneManager.h"

using namespace Corvela;
using namespace match3_test;

namespace {

// The number of levels the game ships; the level list and the win reward must agree.
constexpr int kShippedLevels = 13;

class LevelContentTest : public LevelSceneTest {
protected:
    // Frames until the board rests, checking the board after every frame.
    ::testing::AssertionResult SettleWatched(FieldBoard& board, BoardWatch& watch, int maxFrames = 900) {
        for (int i = 0; i < maxFrames; ++i) {
            if (BoardWatch::Settled(board, *ObjectPooler::Instance)) return ::testing::AssertionSuccess();
            RunFrames(1);
            if (auto broken = watch.Check(board, *ObjectPooler::Instance); !broken.empty())
                return ::testing::AssertionFailure() << "frame " << i << ": " << broken;
        }
        return ::testing::AssertionFailure() << "not settled after " << maxFrames << " frames";
    }
};

TEST_F(LevelContentTest, LevelListAndWinRewardAgreeOnTheLevelCount) {
    EXPECT_EQ(LoadingManager::GetLastLevelNum(), kShippedLevels);
    auto reward = Match3Resources::Load<WinReward>("Scriptable/WinReward");
    ASSERT_TRUE(reward);
    EXPECT_EQ(reward->levelsAmount, kShippedLevels);
    auto switcher = Match3Resources::Load<MapSwitcher>("Scriptable/MapSwitcher");
    ASSERT_TRUE(switcher);
    EXPECT_EQ(switcher->GetSceneName(), "Match3Game");
    EXPECT_TRUE(Match3Resources::Load<DebugSettings>("Scriptable/DebugSettings"));
    EXPECT_TRUE(Match3Resources::Load<PoolerScriptable>("Scriptable/PoolSettings"));
}

// Together the shipped levels use every square kind, a rim, every gravity,
// enter squares, teleports, designer pieces and a level of two fields.
TEST_F(LevelContentTest, ShippedLevelsUseEveryKindOfSquareAndGravity) {
    std::set<SquareTypes> kinds;
    std::set<std::pair<int, int>> gravities;
    int enters = 0, teleports = 0, fields = 0, editorPieces = 0;
    for (int n = 1; n <= kShippedLevels; ++n) {
        SCOPED_TRACE(n);
        auto record = LoadingManager::LoadlLevel(n);
        ASSERT_TRUE(record) << (log.Errors().empty() ? "" : log.Errors().front());
        for (const auto& f : record->fields) {
            ++fields;
            for (int i = 0; i < f->maxRows * f->maxCols; ++i) {
                const auto& s = f->levelSquares[static_cast<std::size_t>(i)];
                for (const auto& layer : s.blocks) kinds.insert(IsRim(layer.squareType) ? SquareTypes::SquareRim_01 : layer.squareType);
                gravities.insert({static_cast<int>(s.direction.x), static_cast<int>(s.direction.y)});
                enters += s.enterSquare;
                teleports += s.teleportCoordinatesLinked != Vector2Int{-1, -1};
                editorPieces += s.item != nullptr;
            }
        }
    }
    for (int k = 0; k <= static_cast<int>(SquareTypes::CreeperVineBlock); ++k)
        EXPECT_TRUE(kinds.count(static_cast<SquareTypes>(k))) << SquareTypeName(static_cast<SquareTypes>(k));
    EXPECT_TRUE(kinds.count(SquareTypes::SquareRim_01));
    EXPECT_EQ(gravities, (std::set<std::pair<int, int>>{{0, -1}, {0, 1}, {-1, 0}, {1, 0}}));
    EXPECT_GT(enters, 0);
    EXPECT_GT(teleports, 0);
    EXPECT_GT(fields, kShippedLevels);  // at least one level has two fields
    EXPECT_GT(editorPieces, 0);
}

class ShippedLevel : public LevelContentTest, public ::testing::WithParamInterface<int> {};

// Each shipped level loads in the match-3 scene, builds every field, fills it
// without leaving a line, and settles under the fixed-step driver; then the
// pieces of a column are taken away and the board refills and settles again,
// with the board checked after every frame.
TEST_P(ShippedLevel, LoadsBuildsAndSettles) {
    const int n = GetParam();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Match3Game"));
    RunFrames(1);
    ASSERT_TRUE(LevelManager::THIS);
    ASSERT_TRUE(ObjectPooler::Instance);
    LevelManager& level = *LevelManager::THIS;
    ASSERT_TRUE(level.LoadAndBuild(n)) << (log.Errors().empty() ? "" : log.Errors().front());
    ASSERT_EQ(level.fieldBoards.size(), level.levelData->fields.size());
    for (auto& board : level.fieldBoards) ASSERT_TRUE(RunUntil([&] { return board->firstFillDone; }, 300));

    FieldBoard& board = *level.field();
    BoardWatch watch;
    ASSERT_TRUE(SettleWatched(board, watch)) << "first fill";
    EXPECT_TRUE(board.FindLineGroups().empty());

    const int column = board.maxCols() / 2;
    int taken = 0;
    for (int r = 0; r < board.maxRows(); ++r) {
        Square* s = board.GetSquare(column, r);
        Item* piece = s->GetItem();
        if (!piece || !s->IsFree() || piece->currentType != ItemsTypes::NONE) continue;
        s->SetItem(nullptr);
        piece->DestroyBehaviour();
        ++taken;
    }
    EXPECT_GT(taken, 0);
    ASSERT_TRUE(SettleWatched(board, watch)) << "after taking column " << column;
    // The level scene asks the scripts for pre-boosts, and no scripts run here.
    const auto errors = log.UnexpectedErrors("Match2Lua: ");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, ::testing::Range(1, kShippedLevels + 1),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level_" + std::to_string(info.param); });

}  // namespace
