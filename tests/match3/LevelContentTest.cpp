#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "match3/LoadingManager.h"
#include "match3/Match3Fixture.h"
#include "match3/DebugSettings.h"
#include "runtime/engine/SceneManager.h"

using namespace Corvela;
using namespace match3_test;

namespace {

class LevelContentTest : public testing_support::EngineTest {
protected:
    LevelContentTest() {
        engine::Application::SetResourcesPath((std::filesystem::path(PELLORIN_CONTENT_DIR) / "resources").string());
        engine::SceneManager::SetBuiltInScenesFolder((std::filesystem::path(PELLORIN_CONTENT_DIR) / "scenes").string());
        RegisterMatch3Types();
        Match3Resources::Forget();
        Match3Resources::InstallAssetResolver();
        engine::Random::InitState(5);
    }
    ~LevelContentTest() override { Match3Resources::Forget(); }
};

// The shipped levels load and build in the match-3 scene, and together they
// use every square kind, gravity, enter squares and teleports.
TEST_F(LevelContentTest, EveryLevelBuildsInTheMatch3Scene) {
    const int levels = LoadingManager::GetLastLevelNum();
    ASSERT_GE(levels, 12);
    auto reward = Match3Resources::Load<WinReward>("Scriptable/WinReward");
    ASSERT_TRUE(reward);
    EXPECT_EQ(reward->levelsAmount, levels);
    auto switcher = Match3Resources::Load<MapSwitcher>("Scriptable/MapSwitcher");
    ASSERT_TRUE(switcher);

    std::set<SquareTypes> kinds;
    std::set<std::pair<int, int>> gravities;
    int enters = 0, teleports = 0, fields = 0, editorPieces = 0;
    for (int n = 1; n <= levels; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(engine::SceneManager::LoadScene(switcher->GetSceneName()));
        RunFrames(1);
        ASSERT_TRUE(LevelManager::THIS);
        ASSERT_TRUE(ObjectPooler::Instance);
        ASSERT_TRUE(LevelManager::THIS->LoadAndBuild(n)) << (log.Errors().empty() ? "" : log.Errors().front());
        LevelData& record = *LevelManager::THIS->levelData;
        for (const auto& f : record.fields) {
            ++fields;
            for (int i = 0; i < f->maxRows * f->maxCols; ++i) {
                const auto& s = f->levelSquares[static_cast<std::size_t>(i)];
                for (const auto& layer : s.blocks) kinds.insert(IsRim(layer.squareType) ? SquareTypes::SquareRim_01 : layer.squareType);
                if (s.blocks.empty()) {
                    kinds.insert(s.block);
                    kinds.insert(s.obstacle);
                }
                gravities.insert({static_cast<int>(s.direction.x), static_cast<int>(s.direction.y)});
                enters += s.enterSquare;
                teleports += s.teleportCoordinatesLinked != Vector2Int{-1, -1};
                editorPieces += s.item != nullptr;
            }
        }
        for (auto& board : LevelManager::THIS->fieldBoards)
            ASSERT_TRUE(RunUntil([&] { return board->firstFillDone; }, 300));
        RunFrames(120);
        for (auto& board : LevelManager::THIS->fieldBoards) {
            for (Square* s : board->squaresArray) {
                if (s->IsFree() && !s->IsHaveSolidAbove() && s->linkedEnterSquare) {
                    EXPECT_TRUE(s->GetItem()) << s->name();
                }
            }
        }
        EXPECT_FALSE(log.HasErrorsOrExceptions()) << log.Errors().front();
    }
    for (int k = 0; k <= static_cast<int>(SquareTypes::CreeperVineBlock); ++k)
        EXPECT_TRUE(kinds.count(static_cast<SquareTypes>(k))) << SquareTypeName(static_cast<SquareTypes>(k));
    EXPECT_TRUE(kinds.count(SquareTypes::SquareRim_01));
    EXPECT_EQ(gravities, (std::set<std::pair<int, int>>{{0, -1}, {0, 1}, {-1, 0}, {1, 0}}));
    EXPECT_GT(enters, 0);
    EXPECT_GT(teleports, 0);
    EXPECT_GT(fields, levels);  // at least one level has two fields
    EXPECT_GT(editorPieces, 0);
}

}  // namespace
