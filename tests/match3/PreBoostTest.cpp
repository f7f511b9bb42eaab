// The pre-boosts placed when the first field of a level is built.
#include <gtest/gtest.h>

#include "match3/BridgeFixture.h"
#include "match3/FieldBoard.h"
#include "match3/Item.h"

using namespace Corvela;

namespace {

// Counts pieces by kind before and after SetPreBoosts on a level that is already built, and
// records what is taken from the player's assets.
class PreBoostTest : public bridge_test::BridgeTest {
protected:
    // Uses EXPECT throughout because a fatal ASSERT cannot stand in a function that returns a
    // value.
    FieldBoard& BuildLevel() {
        LoadLevelScene();
        EXPECT_TRUE(LevelManager::THIS->LoadAndBuild(1)) << (log.Errors().empty() ? "" : log.Errors().front());
        FieldBoard* board = LevelManager::THIS->field();
        EXPECT_TRUE(RunUntil([&] { return board->firstFillDone; }, 300));
        return *board;
    }
    static int Count(const FieldBoard& board, ItemsTypes kind) {
        int n = 0;
        for (auto* item : board.GetItems(false, {}, true)) n += item->currentType == kind;
        return n;
    }
};

TEST_F(PreBoostTest, AChosenMarmaladeAndTheOwnedColourBombsArePlacedAndSpent) {
    // Chosen after the level start placed the (then empty) choice.
    FieldBoard& board = BuildLevel();
    Match2Lua::SetInt("BoostSelected.1", 1);
    Match2Lua::AddUserAsset(3, 4);
    // Counted beforehand, as the built level may already hold such pieces.
    const int marmalades = Count(board, ItemsTypes::MARMALADE);
    const int bombs = Count(board, ItemsTypes::MULTICOLOR);
    const int pieces = static_cast<int>(board.GetItems(false, {}, true).size());
    // Recording starts after the assets are given, so that only what SetPreBoosts spends is
    // listed.
    RecordAddAsset();

    LevelManager::THIS->SetPreBoosts();
    RunFrames(1);
    EXPECT_EQ(Count(board, ItemsTypes::MARMALADE), marmalades + 1);
    EXPECT_EQ(Count(board, ItemsTypes::MULTICOLOR), bombs + 4);
    EXPECT_EQ(static_cast<int>(board.GetItems(false, {}, true).size()), pieces) << "pieces changed, none added";
    EXPECT_EQ(AddAssetCalls(), (std::vector<std::string>{"0,-1", "1,-1", "0,-1", "3,-1"}));
    // Four were owned and four bombs placed, but the placing costs one: 4 - 1 = 3.
    EXPECT_EQ(Match2Lua::GetUserAsset(3), 3);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(PreBoostTest, ChosenPackagesAndStripesArePlacedAndNothingWithoutAChoice) {
    FieldBoard& board = BuildLevel();
    RecordAddAsset();
    LevelManager::THIS->SetPreBoosts();
    // No choice, no spending; the list checked at the end therefore holds only the second call's
    // entries.
    EXPECT_TRUE(AddAssetCalls().empty());

    Match2Lua::SetInt("BoostSelected.2", 2);
    Match2Lua::SetInt("BoostSelected.4", 3);
    const int packages = Count(board, ItemsTypes::PACKAGE);
    const int stripes = Count(board, ItemsTypes::VERTICAL_STRIPED) + Count(board, ItemsTypes::HORIZONTAL_STRIPED);
    LevelManager::THIS->SetPreBoosts();
    RunFrames(1);
    EXPECT_EQ(Count(board, ItemsTypes::PACKAGE), packages + 2);
    // A stripe may come out in either direction, so both kinds are added up.
    EXPECT_EQ(Count(board, ItemsTypes::VERTICAL_STRIPED) + Count(board, ItemsTypes::HORIZONTAL_STRIPED), stripes + 3);
    // The cost is one per kind of boost, not per piece: two packages take 1, three stripes take 1.
    EXPECT_EQ(AddAssetCalls(), (std::vector<std::string>{"0,-1", "2,-1", "0,-1", "4,-1"}));
}

}  // namespace
