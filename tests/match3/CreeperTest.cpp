/*
 * Builds small boards with creeper and thriving blocks, raises turn ends by hand and checks where
 * each kind grows. Start writes the blocks into the level record and waits for the first fill;
 * TurnEnd then plays one move end, and Cooldown lets enough time pass for the next growth. Results
 * are read from the layers on the squares and from the level's list of chain links. The level's
 * move number and its thrivingBlockDestroyed flag steer growth, so both must be set before the
 * turn-end event is raised.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "match3/CreeperBlock.h"
#include "match3/LevelManagerMoveLoop.h"
#include "match3/Match3Fixture.h"

using namespace Corvela;
using namespace match3_test;

namespace {

// Small boards with creepers ("C") and thriving blocks ("T") on plain squares;
// turn ends are raised by hand with a new move number each time.
class CreeperTest : public Match3Test {
protected:
    void SetUp() override {
        // These flags are static and outlive a test, so a value left by one test would carry over
        // into the next.
        CreeperBlock::blockCreated = false;
        ThrivingBlock::blockCreated = false;
    }
    // Needs at least one row, and rows of equal length, because the width comes from the first.
    // The rows are taken by value since the block letters are overwritten.
    void Start(std::vector<std::string> rows) {
        std::vector<std::pair<int, std::string>> layers;
        const int cols = static_cast<int>(rows.front().size());
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            for (int c = 0; c < cols; ++c) {
                char& ch = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
                // Squares are numbered row by row: on a board five wide, a T at column 2, row 2
                // gets index 2 * 5 + 2 = 12. The letter then becomes a dot, so Build sees a plain
                // square and the block is added through the record.
                if (ch == 'C') layers.emplace_back(r * cols + c, "CreeperBlock");
                if (ch == 'T') layers.emplace_back(r * cols + c, "ThrivingBlock");
                if (ch == 'C' || ch == 'T') ch = '.';
            }
        Build(rows, [&](json& record) {
            for (auto& [index, kind] : layers) record["fields"][0]["levelSquares"][index]["blocks"].push_back({{"squareType", kind}});
        });
        ASSERT_TRUE(RunUntil([&] { return level->field()->firstFillDone; }, 300));
        RunFrames(2);
        // Installed after the fill, so reported counts just the pieces handed to the goals from
        // here on.
        level->moveLoopHooks().checkItems = [this](const std::vector<Item*>& items) { reported += static_cast<int>(items.size()); };
    }
    // One turn end of a new move, then the frame in which new blocks start.
    void TurnEnd() {
        level->moveID += 1;
        // A flag still set from an earlier destruction would stop growth at this turn end.
        level->thrivingBlockDestroyed = false;
        LevelManager::OnTurnEnd();
        RunFrames(1);
    }
    // At 60 frames a second this is about 1.08 s, just past the one-second wait between growths.
    void Cooldown() { RunFrames(65); }
    // Finds creepers and grown vines alike, as both are CreeperBlock layers. The pointer is
    // borrowed from the square and must not be used once the layer is gone; null means no link
    // here.
    [[nodiscard]] CreeperBlock* Link(int col, int row) const {
        for (auto& layer : At(col, row)->subSquares)
            if (auto link = std::dynamic_pointer_cast<CreeperBlock>(layer)) return link.get();
        return nullptr;
    }
    // The level holds its links weakly, so expired entries are skipped and the result can be
    // shorter than mSquares.
    [[nodiscard]] std::vector<int> Registered() const {
        std::vector<int> out;
        for (const auto& w : level->mSquares)
            if (auto link = w.lock()) out.push_back(link->mIndex);
        return out;
    }
    int reported = 0;
};

TEST_F(CreeperTest, CreepersOfTheRecordFormOneChainInStartOrder) {
    Start({"CCCCC", ".....", "....."});
    EXPECT_EQ(Registered(), (std::vector<int>{0, 1, 2, 3, 4}));
    for (int c = 0; c < 5; ++c) EXPECT_EQ(Link(c, 0)->mIndex, c);
    EXPECT_EQ(level->CreeperIndex(), 4);
    // Direction codes seen in these tests: 1 is down, 4 is right and 0 is no free way.
    EXPECT_EQ(level->CreeperDirection(), 1) << "down is the only free way of the newest link";
    EXPECT_EQ(level->GetCurrentSquareID(2), Link(2, 0));
    EXPECT_TRUE(level->IsContainsSquare(4));
    EXPECT_FALSE(level->IsContainsSquare(5));
}

// The destroyed link is a column of the top row, where column and link number agree. An emptied
// chain is expected to report creeperIndex 0, the same as a chain with just its first link.
struct CutCase {
    int destroyed;
    std::vector<int> registered;
    int creeperIndex;
};

void PrintTo(const CutCase& c, std::ostream* out) {
    *out << "link " << c.destroyed << " destroyed of " << c.registered.size() << " registered";
}

class CreeperCutTest : public CreeperTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CreeperCutTest, DestroyedLinkCutsTheChainBehindIt) {
    const CutCase& c = GetParam();
    Start({"CCCCC", ".....", "....."});
    At(c.destroyed, 0)->DestroyBlock();
    RunFrames(1);
    EXPECT_TRUE(level->thrivingBlockDestroyed);
    EXPECT_EQ(Registered(), c.registered);
    EXPECT_EQ(level->CreeperIndex(), c.creeperIndex);
    // With link 2 destroyed, links 3 and 4 stay on the board but lose their number. With link 4
    // destroyed there is nothing behind it and the loop does not run.
    for (int col = c.destroyed + 1; col < 5; ++col) {
        const bool kept = std::find(c.registered.begin(), c.registered.end(), col) != c.registered.end();
        if (!kept) {
            EXPECT_EQ(Link(col, 0)->mIndex, -1) << col;
        }
    }
    // The dropped links never grow; the newest registered one does.
    TurnEnd();
    // Creepers from the record have another type, so this counts new growth alone. With link 0
    // destroyed it stays 0 although four creepers are still on the board.
    EXPECT_EQ(level->field()->CountSquaresByType(SquareTypes::CreeperVineBlock), c.registered.empty() ? 0 : 1);
    if (!c.registered.empty()) {
        EXPECT_TRUE(Link(c.creeperIndex, 1)) << "grew below link " << c.creeperIndex;
    }
}

INSTANTIATE_TEST_SUITE_P(Links, CreeperCutTest,
                         ::testing::Values(CutCase{2, {0, 1}, 1}, CutCase{0, {}, 0}, CutCase{4, {0, 1, 2, 3}, 3},
                                           CutCase{3, {0, 1, 2}, 2}),
                         [](const ::testing::TestParamInfo<CutCase>& info) { return "Link" + std::to_string(info.param.destroyed); });

TEST_F(CreeperTest, VinesGrowOncePerSecondAndTurnWhenBlocked) {
    // The creeper can only go right at first; the first vine can only go down.
    Start({"C.S..", "S....", ".....", "....."});
    EXPECT_EQ(level->CreeperDirection(), 4);
    TurnEnd();
    CreeperBlock* vine = Link(1, 0);
    ASSERT_TRUE(vine);
    EXPECT_EQ(vine->type, SquareTypes::CreeperVineBlock);
    EXPECT_EQ(vine->mIndex, 1);
    EXPECT_EQ(level->CreeperIndex(), 1);
    EXPECT_EQ(level->CreeperDirection(), 1);
    EXPECT_TRUE(At(1, 0)->GetItem()) << "the piece stays under the vine";

    TurnEnd();  // within a second of the last growth
    EXPECT_FALSE(Link(1, 1));
    Cooldown();
    // TurnEnd would clear this flag before raising the event, so the turn end is raised by hand
    // here.
    level->thrivingBlockDestroyed = true;  // a link or a thriving block was destroyed in this move
    level->moveID += 1;
    LevelManager::OnTurnEnd();
    RunFrames(1);
    EXPECT_FALSE(Link(1, 1));
    // Grows without another Cooldown: the turn that was held back did not restart the wait.
    TurnEnd();
    ASSERT_TRUE(Link(1, 1));
    EXPECT_EQ(Link(1, 1)->mIndex, 2);
    EXPECT_EQ(level->CreeperDirection(), 1) << "the way down is still free";
}

TEST_F(CreeperTest, ChainWithNoFreeWayBacksOffToItsFirstLink) {
    Start({"C.S..", "SS...", "....."});
    TurnEnd();
    CreeperBlock* vine = Link(1, 0);
    ASSERT_TRUE(vine);
    // The new vine at (1, 0) has blocks to its right and below and the creeper to its left, so it
    // leaves the list at once while its layer stays on the board.
    EXPECT_EQ(Registered(), (std::vector<int>{0}));
    EXPECT_EQ(level->CreeperIndex(), 0);
    EXPECT_EQ(level->CreeperDirection(), 0);
    EXPECT_EQ(vine->mIndex, 1) << "a backed-off vine keeps its number";
    // Rules out the one-second wait as the reason for the missing growth below.
    Cooldown();
    TurnEnd();
    EXPECT_EQ(level->field()->CountSquaresByType(SquareTypes::CreeperVineBlock), 1) << "the first link tries the right, which is taken";
}

enum class Spoil { None, SpecialBelow, RestrictedBelow, EmptyBelow };

struct SpreadCase {
    const char* name;
    Spoil spoil;
    std::pair<int, int> target;
};

void PrintTo(const SpreadCase& c, std::ostream* out) { *out << c.name; }

class ThrivingSpreadTest : public CreeperTest, public ::testing::WithParamInterface<SpreadCase> {};

TEST_P(ThrivingSpreadTest, ThrivingBlockSpreadsOntoTheFirstPlainNeighbour) {
    const SpreadCase& c = GetParam();
    Start({".....", ".....", "..T..", ".....", "....."});
    Square* below = At(2, 3);
    // Unlinks square and piece from each other before the piece is destroyed, leaving the square
    // empty.
    auto take = [&] {
        Item* old = below->GetItem();
        below->SetItem(nullptr);
        old->square = nullptr;
        old->DestroyBehaviour();
    };
    switch (c.spoil) {
        case Spoil::None: break;
        case Spoil::SpecialBelow:
            take();
            below->SetItem(below->GenItem(false, ItemsTypes::VERTICAL_STRIPED, 0, nullptr));
            break;
        // The restriction sits on the thriving block's own square, not on the target; (0, -1) bars
        // the way down.
        case Spoil::RestrictedBelow: At(2, 2)->directionRestriction.push_back({0, -1}); break;
        case Spoil::EmptyBelow: take(); break;
    }
    Square* target = At(c.target.first, c.target.second);
    // Fetched before the turn end, because the square no longer gives the piece afterwards.
    auto object = target->GetItem()->gameObject();
    TurnEnd();
    EXPECT_EQ(target->type, SquareTypes::ThrivingBlock);
    EXPECT_FALSE(target->GetItem());
    EXPECT_TRUE(object->destroyed()) << "taken off the board outright";
    EXPECT_EQ(reported, 0) << "no goal hears of it";
    EXPECT_EQ(level->field()->CountSquaresByType(SquareTypes::ThrivingBlock), 2);
}

// The block stands at (2, 2), so {2, 3} is the square below and {2, 1} the one above, which is
// taken when the way down is ruled out.
INSTANTIATE_TEST_SUITE_P(Neighbours, ThrivingSpreadTest,
                         ::testing::Values(SpreadCase{"BelowFirst", Spoil::None, {2, 3}},
                                           SpreadCase{"NotOntoASpecialPiece", Spoil::SpecialBelow, {2, 1}},
                                           SpreadCase{"NotThroughARestriction", Spoil::RestrictedBelow, {2, 1}},
                                           SpreadCase{"NotOntoAnEmptySquare", Spoil::EmptyBelow, {2, 1}}),
                         [](const ::testing::TestParamInfo<SpreadCase>& info) { return std::string(info.param.name); });

TEST_F(CreeperTest, EachKindHasItsOwnCooldownAndADestroyedBlockHoldsBothBack) {
    Start({"C....", ".....", "..T..", ".....", "....."});
    TurnEnd();
    EXPECT_EQ(level->field()->CountSquaresByType(SquareTypes::CreeperVineBlock), 1);
    EXPECT_EQ(level->field()->CountSquaresByType(SquareTypes::ThrivingBlock), 2) << "a vine does not hold back a spread";
    TurnEnd();
    EXPECT_EQ(level->field()->CountSquaresByType(SquareTypes::ThrivingBlock), 2);
    Cooldown();
    // A thriving block is destroyed during the next move: nothing grows at its end.
    level->moveID += 1;
    // Cleared before the hit, so the true seen below can come from the destruction itself.
    level->thrivingBlockDestroyed = false;
    // This is the block that the first turn end spread to, below the one at (2, 2).
    At(2, 3)->DestroyBlock();
    RunFrames(1);
    EXPECT_TRUE(level->thrivingBlockDestroyed);
    LevelManager::OnTurnEnd();
    RunFrames(1);
    EXPECT_EQ(level->field()->CountSquaresByType(SquareTypes::CreeperVineBlock), 1);
    EXPECT_EQ(level->field()->CountSquaresByType(SquareTypes::ThrivingBlock), 1);
}

TEST_F(CreeperTest, BlocksOfAnotherFieldDoNotGrow) {
    // The second field holds a creeper and a thriving block; the first is played.
    Build({".....", ".....", "....."}, [](json& record) {
        json second = FieldJson({".....", ".....", "....."});
        second["subLevel"] = 2;
        second["levelSquares"][0]["blocks"].push_back({{"squareType", "CreeperBlock"}});
        // Index 7 on a board five wide is column 2, row 1.
        second["levelSquares"][7]["blocks"].push_back({{"squareType", "ThrivingBlock"}});
        record["fields"].push_back(second);
    });
    ASSERT_EQ(level->fieldBoards.size(), 2u);
    ASSERT_TRUE(RunUntil([&] { return level->fieldBoards[1]->firstFillDone; }, 300));
    RunFrames(2);
    FieldBoard& other = *level->fieldBoards[1];
    // Guards the premise: the field in play must still be the first one, or the unchanged counts
    // below would prove nothing.
    ASSERT_NE(&other, level->field());
    TurnEnd();
    EXPECT_EQ(other.CountSquaresByType(SquareTypes::CreeperVineBlock), 0);
    EXPECT_EQ(other.CountSquaresByType(SquareTypes::ThrivingBlock), 1);
    // Once it is the field in play, both grow.
    level->SetCurrentSubLevel(2);
    Cooldown();
    TurnEnd();
    EXPECT_EQ(other.CountSquaresByType(SquareTypes::CreeperVineBlock), 1);
    EXPECT_EQ(other.CountSquaresByType(SquareTypes::ThrivingBlock), 2);
}

}  // namespace
