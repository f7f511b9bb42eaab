/*
 * Checks which squares the striped and package pieces clear, alone, in pairs and when one sets off
 * another, and when the plus-five bonus appears and pays out. A test starts a board, places bonus
 * pieces, and swaps or taps them. While those pieces live, a hook on the move loop collects the
 * squares of the destroyed pieces, and the resulting set is compared with one put together from
 * rows, columns and blocks. The board is checked after each watched frame, so a broken state fails
 * at the frame where it shows up.
 */
#include <gtest/gtest.h>
#include "support/SourceTree.h"

#include <fstream>
#include <set>
#include <utility>

#include "match3/BoardWatch.h"
#include "match3/MoveLoopFixture.h"
#include "match3/items/ItemPackage.h"
#include "match3/items/ItemSimple.h"
#include "match3/items/ItemStriped.h"
#include "match3/items/PlusFiveBonus.h"

using namespace Corvela;
using namespace match3_test;
using Scripts::Items::PieceHandle;

namespace {

using Cell = std::pair<int, int>;  // column, row
using Cells = std::set<Cell>;
using T = ItemsTypes;

Cells Row(int row) {
    Cells out;
    for (int c = 0; c < 9; ++c) out.insert({c, row});
    return out;
}
Cells Column(int col) {
    Cells out;
    for (int r = 0; r < 9; ++r) out.insert({col, r});
    return out;
}
// A square of side 2 * radius + 1, cut off at the edges of the 9 x 9 board. Block(5, 4, 2) has 25
// squares, while Block(5, 7, 2) loses the row below the board and has 20.
Cells Block(int col, int row, int radius) {
    Cells out;
    for (int c = col - radius; c <= col + radius; ++c)
        for (int r = row - radius; r <= row + radius; ++r)
            if (c >= 0 && r >= 0 && c < 9 && r < 9) out.insert({c, r});
    return out;
}
// The first set is taken by value, so the caller's set stays unchanged and calls can be nested.
// Squares in both sets count once.
Cells Join(Cells a, const Cells& b) {
    a.insert(b.begin(), b.end());
    return a;
}
Cells Without(Cells a, std::initializer_list<Cell> gone) {
    for (const Cell& c : gone) a.erase(c);
    return a;
}


class BonusPiecesTest : public MoveLoopTest {
protected:
    // The game's pool settings without the effect entries: no stripe, blast or splash can be had.
    void WithoutEffects() {
        // Call this before StartBoard, so that the filtered settings are in place when the board
        // is started.
        std::ifstream in(std::string(testing_support::ContentDir()) + "/resources/Scriptable/PoolSettings.asset.json");
        json settings = json::parse(in);
        // Starts as an explicit array, so the setting remains a list even if no entry is kept.
        json kept = json::array();
        for (const auto& entry : settings["itemsToPool"])
            if (entry["objectToPool"].get<std::string>().find("Effects/") == std::string::npos) kept.push_back(entry);
        settings["itemsToPool"] = kept;
        resources.WriteAsset("Scriptable/PoolSettings", settings);
    }

    void StartBoard() {
        Start();
        Repaint();
        RunFrames(1);
        // Every destruction reported to the goals, by the square it happened in.
        level->moveLoopHooks().checkItems = [this](const std::vector<Item*>& items) {
            // Reports outside the recorded stretch are dropped. Lines that form by chance while
            // the board refills would otherwise end up in the compared set.
            if (!recording) return;
            // A piece that has already left its square has no position to record and is passed
            // over.
            for (Item* p : items)
                if (p->square) destroyed.insert({p->square->col, p->square->row});
        };
    }

    // Turns the piece at (col, row) into `kind`, in a colour of its own (no line can form with it).
    Item* Place(int col, int row, T kind, int colour = 4) {
        // The square is asked again after the type change, and that second answer is returned, so
        // callers hold the piece that really has the new type.
        At(col, row)->GetItem()->SetType(kind, false);
        Item* piece = At(col, row)->GetItem();
        EXPECT_EQ(piece->currentType, kind);
        piece->colorableComponent->SetColor(colour);
        return piece;
    }

    // Frames with the board watched until `done`; false (with a failure) when it breaks or never comes.
    bool Watch(const std::function<bool()>& done, int maxFrames = 900) {
        for (int i = 0; i < maxFrames; ++i) {
            // The condition is tested before a frame is run, so one that already holds costs no
            // frame.
            if (done()) return true;
            RunFrames(1);
            const std::string broken = watch.Check(*level->field(), *pool);
            EXPECT_EQ(broken, "");
            CheckBoard();
            // HasFailure looks at the whole test, so any earlier failure also ends the wait after
            // one frame instead of repeating the same message up to 900 times.
            if (HasFailure()) return false;
        }
        ADD_FAILURE() << "did not happen in " << maxFrames << " frames";
        return false;
    }

    // Records what the pieces clear until they are gone, then lets the board settle.
    void PlayUntilGoneAndSettled(std::vector<PieceHandle> bonusPieces) {
        // Handles are used because they turn false once their piece is gone, which a raw pointer
        // could not show. The wait ends when all of them are empty.
        recording = true;
        ASSERT_TRUE(Watch([&] {
            for (const auto& h : bonusPieces)
                if (h) return false;
            return true;
        }));
        // Recording stops before the refill is awaited, so the set holds what the bonus pieces
        // cleared and not what later falls bring about.
        recording = false;
        ASSERT_TRUE(Watch([&] { return Settled() && BoardWatch::Settled(*level->field(), *pool); }, 1500));
    }

    BoardWatch watch;
    Cells destroyed;
    bool recording = false;
};

// One swap of the pair table: the dragged piece at (4, 4) moves right onto the other piece at (5, 4).
struct PairCase {
    const char* name;
    // NONE stands for a plain piece.
    T dragged, other;
    // The squares whose pieces the pair destroys, given the dragged piece's and the other piece's squares after the swap.
    std::function<Cells(Cell draggedAt, Cell otherAt)> expected;
};

// The position in this list is the test parameter, and the names become part of the test names, so
// each name must stay unique after its special characters are replaced.
std::vector<PairCase> PairCases() {
    // The striped piece is the dragged one, so its line runs through the square it lands on. Its
    // own square is left out, but the plain partner's is not: a horizontal stripe landing on (5,
    // 4) leaves 8 squares of row 4.
    const auto line = [](bool row) {
        return [row](Cell s, Cell p) {
            const Cell striped = s;
            (void)p;
            return Without(row ? Row(striped.second) : Column(striped.first), {striped});
        };
    };
    // The same line for a striped piece that was swapped with. The square is now the second
    // argument.
    const auto lineOfOther = [](bool row) {
        return [row](Cell p, Cell s) {
            (void)p;
            return Without(row ? Row(s.second) : Column(s.first), {s});
        };
    };
    // Row and column both run through the dragged piece's square, whichever way the two stripes
    // point. At (5, 4) that is 9 + 9 - 1 = 17 squares, less the two pieces = 15.
    const auto cross = [](Cell d, Cell o) { return Without(Join(Row(d.second), Column(d.first)), {d, o}); };
    // Striped + package: the package's square decides the three rows and columns.
    const auto threeByThree = [](bool packageDragged) {
        return [packageDragged](Cell d, Cell o) {
            const Cell package = packageDragged ? d : o;
            Cells all;
            for (int k = -1; k <= 1; ++k) {
                // Row and Column do not check their argument, so lines beyond the edge have to be
                // kept out here. With the package at (5, 4), rows 3 to 5 and columns 4 to 6 give
                // 27 + 27 - 9 = 45 squares, less the two pieces = 43.
                if (package.second + k >= 0 && package.second + k < 9) all = Join(all, Row(package.second + k));
                if (package.first + k >= 0 && package.first + k < 9) all = Join(all, Column(package.first + k));
            }
            return Without(all, {d, o});
        };
    };
    const auto area = [](bool packageDragged) {
        return [packageDragged](Cell d, Cell o) {
            const Cell package = packageDragged ? d : o;
            // Only the package's square is left out. The plain partner lies inside the area and is
            // destroyed with it, which makes 25 - 1 = 24 squares.
            return Without(Block(package.first, package.second, 2), {package});
        };
    };
    const auto twoAreas = [](Cell d, Cell o) {
        // The areas around (5, 4) and (4, 4) overlap and together span columns 2 to 7 in five
        // rows: 30 squares, less the two packages = 28.
        return Without(Join(Block(d.first, d.second, 2), Block(o.first, o.second, 2)), {d, o});
    };
    return {
        {"horizontal striped + plain", T::HORIZONTAL_STRIPED, T::NONE, line(true)},
        {"plain + horizontal striped", T::NONE, T::HORIZONTAL_STRIPED, lineOfOther(true)},
        {"vertical striped + plain", T::VERTICAL_STRIPED, T::NONE, line(false)},
        {"plain + vertical striped", T::NONE, T::VERTICAL_STRIPED, lineOfOther(false)},
        {"striped + striped", T::VERTICAL_STRIPED, T::HORIZONTAL_STRIPED, cross},
        {"striped + striped, other order", T::HORIZONTAL_STRIPED, T::VERTICAL_STRIPED, cross},
        {"striped + package", T::HORIZONTAL_STRIPED, T::PACKAGE, threeByThree(false)},
        {"package + striped", T::PACKAGE, T::VERTICAL_STRIPED, threeByThree(true)},
        {"package + plain", T::PACKAGE, T::NONE, area(true)},
        {"plain + package", T::NONE, T::PACKAGE, area(false)},
        {"package + package", T::PACKAGE, T::PACKAGE, twoAreas},
    };
}

// The parameter holds an index into PairCases and whether the effects are taken out of the pool.
// The expected squares are the same either way, so clearing must not depend on an effect being
// there.
class StripedPackagePairTest : public BonusPiecesTest, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(StripedPackagePairTest, EachPairClearsItsSquaresAndTheBoardSettles) {
    const auto [index, withoutEffects] = GetParam();
    // The case is copied, because the list returned by PairCases is gone at the end of this
    // statement.
    const PairCase c = PairCases()[static_cast<std::size_t>(index)];
    SCOPED_TRACE(std::string(c.name) + (withoutEffects ? ", no effects in the pool" : ""));
    if (withoutEffects) WithoutEffects();
    StartBoard();
    if (withoutEffects) {
        // Makes sure the filter worked; with effects still in the pool this variant would test
        // nothing new.
        ASSERT_EQ(pool->GetPooledObject("StripedEffects", nullptr, false), nullptr);
    }
    Item* dragged = Place(4, 4, c.dragged);
    Item* other = Place(5, 4, c.other);
    std::vector<PieceHandle> bonusPieces;
    // Only bonus pieces are waited for, and a plain partner is not followed by a handle.
    if (c.dragged != T::NONE) bonusPieces.emplace_back(dragged);
    if (c.other != T::NONE) bonusPieces.emplace_back(other);
    const int limit = level->levelData->limit;
    Swipe(4, 4, 1, 0);
    PlayUntilGoneAndSettled(bonusPieces);
    // A striped piece dragged onto a package is the one combination in which the two stay on their
    // own squares. In the others they have changed places by the time they go off, so the dragged
    // piece counts from (5, 4).
    const bool kept = (c.dragged == T::HORIZONTAL_STRIPED || c.dragged == T::VERTICAL_STRIPED) && c.other == T::PACKAGE;
    const Cell draggedAt = kept ? Cell{4, 4} : Cell{5, 4};
    const Cell otherAt = kept ? Cell{5, 4} : Cell{4, 4};
    // The bonus pieces themselves leave by their own road (some are reported to the goals as a pair).
    if (c.dragged != T::NONE) destroyed.erase(draggedAt);
    if (c.other != T::NONE) destroyed.erase(otherAt);
    EXPECT_EQ(destroyed, c.expected(draggedAt, otherAt));
    EXPECT_EQ(level->levelData->limit, limit - 1);
    // Falling must not still be held back once the pair is done, or the next refill would hang.
    EXPECT_FALSE(level->StopFall());
}

INSTANTIATE_TEST_SUITE_P(Pairs, StripedPackagePairTest,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(PairCases().size())), ::testing::Bool()),
                         [](const auto& info) {
                             std::string name = PairCases()[static_cast<std::size_t>(std::get<0>(info.param))].name;
                             std::string out;
                             // Test names may hold only letters, digits and underscores, so
                             // "striped + package" becomes "striped___package". The cast is needed
                             // because isalnum is undefined for negative char values.
                             for (char ch : name) out += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return out + (std::get<1>(info.param) ? "_NoEffects" : "");
                         });


TEST_F(BonusPiecesTest, ABonusPieceInAClearedAreaSetsItselfOff) {
    struct Case {
        const char* name;
        T swapped;
        Cell extraAt;
        // The square of this extra piece stays in the expected set, so its own destruction must be
        // reported too.
        T extra;
        std::function<Cells()> expected;  // with the swapped piece's square left out
    };
    const Case cases[] = {
        // The row of the horizontal stripe holds a vertical one: its column goes too.
        {"stripe sets off a stripe", T::HORIZONTAL_STRIPED, {7, 4}, T::VERTICAL_STRIPED,
         [] { return Without(Join(Row(4), Column(7)), {{5, 4}}); }},
        // A vertical stripe inside the package's area clears its whole column.
        {"package sets off a stripe", T::PACKAGE, {6, 5}, T::VERTICAL_STRIPED,
         [] { return Without(Join(Block(5, 4, 2), Column(6)), {{5, 4}}); }},
        // A package in the stripe's column blows up its area.
        {"stripe sets off a package", T::VERTICAL_STRIPED, {5, 7}, T::PACKAGE,
         [] { return Without(Join(Column(5), Block(5, 7, 2)), {{5, 4}}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartBoard();
        Item* swapped = Place(4, 4, c.swapped);
        Item* extra = Place(c.extraAt.first, c.extraAt.second, c.extra, 3);
        // The set belongs to the fixture and lasts through the loop, so the squares of the
        // previous case have to go first.
        destroyed.clear();
        Swipe(4, 4, 1, 0);
        PlayUntilGoneAndSettled({PieceHandle(swapped), PieceHandle(extra)});
        destroyed.erase({5, 4});
        EXPECT_EQ(destroyed, c.expected());
        // Each case needs a fresh scene inside one test, so the fixture is taken down by hand, its
        // pointers are cleared and the remaining root objects destroyed. The framework calls
        // TearDown once more at the end, so it has to bear being called repeatedly.
        TearDown();
        level = nullptr;
        pool = nullptr;
        for (auto& object : engine::AllRootObjects()) engine::Object::DestroyImmediate(object);
    }
}

TEST_F(BonusPiecesTest, TapSelectsThenSetsOffAndCountsAMoveOnlyInAMovesLevel) {
    for (const LIMIT limitType : {LIMIT::MOVES, LIMIT::TIME}) {
        SCOPED_TRACE(LimitName(limitType));
        StartBoard();
        // The kind of limit is switched on the running level, so both rounds play on the same sort
        // of board.
        level->levelData->limitType = limitType;
        for (const T kind : {T::HORIZONTAL_STRIPED, T::PACKAGE}) {
            SCOPED_TRACE(ItemsTypeName(kind));
            Item* piece = Place(4, 4, kind);
            RunFrames(1);
            // Read once before both taps, so the later checks also prove that the first tap cost
            // nothing.
            const int limit = level->levelData->limit, move = level->moveID;
            piece->clickThis = true;
            piece->OnClickHandler(piece);
            RunFrames(5);
            EXPECT_FALSE(piece->destroying) << "a first tap only selects";
            EXPECT_EQ(level->moveID, move);
            // The flag is set again before the second call, so the test does not rely on it
            // surviving the first.
            piece->clickThis = true;
            piece->OnClickHandler(piece);
            EXPECT_TRUE(piece->destroying);
            EXPECT_EQ(level->levelData->limit, limitType == LIMIT::MOVES ? limit - 1 : limit);
            // The move number rises in both kinds of level, while the limit goes down only where
            // moves are what is limited.
            EXPECT_EQ(level->moveID, move + 1);
            destroyed.clear();
            PlayUntilGoneAndSettled({PieceHandle(piece)});
            destroyed.erase({4, 4});
            EXPECT_EQ(destroyed, kind == T::PACKAGE ? Without(Block(4, 4, 2), {{4, 4}}) : Without(Row(4), {{4, 4}}));
        }
        TearDown();
        level = nullptr;
        pool = nullptr;
        for (auto& object : engine::AllRootObjects()) engine::Object::DestroyImmediate(object);
    }
}

TEST_F(BonusPiecesTest, PlusFiveBonusesOnlyInTimeLevelsAtMostSpawnAmountAndWorthTimeOnlyInPlay) {
    // A time level: the first fill and a few refills never put more bonuses on the board than a piece allows.
    resources.WriteLevel(1, [] {
        json record = LevelRecordJson({"EEEEEEEEE", ".........", ".........", ".........", ".........", ".........",
                                       ".........", ".........", "........."});
        record["limitType"] = 1;
        return record;
    }());
    // Bonuses appear by chance, and the fixed seed makes the run repeatable.
    engine::Random::InitState(7);
    MakeScene();
    level->SetGameStatus(GameState::PrepareGame);
    ASSERT_TRUE(level->LoadAndBuild(1));
    level->InstallMoveLoop();
    ASSERT_EQ(level->levelData->limitType, LIMIT::TIME);
    const int allowed = At(0, 0)->GetItem()->SpawnAmount;
    ASSERT_GT(allowed, 0);
    int most = 0;
    for (int round = 0; round < 4; ++round) {
        // The first round covers the opening fill and the other three cover refills during play,
        // so the cap is checked in both states.
        level->SetGameStatus(round == 0 ? GameState::PrepareGame : GameState::Playing);
        ASSERT_TRUE(RunUntil([&] { return level->field()->firstFillDone && !level->findMatchesStarted; }, 600));
        most = std::max(most, PlusFiveBonus::CountOnBoard());
        EXPECT_LE(PlusFiveBonus::CountOnBoard(), allowed);
        level->DestroyItems(false);
        RunFrames(60);
    }
    // Without this the cap checks would also pass on a board where no bonus ever appeared.
    EXPECT_GT(most, 0) << "no bonus came in four fills";

    // Collecting: five more seconds while playing, nothing otherwise.
    Item* carrier = nullptr;
    // A falling or dying piece could lose its bonus before it is collected, so only a resting one
    // is taken. The loop does not stop at the first hit, so the last match on the board is used.
    ASSERT_TRUE(RunUntil([&] {
        for (Square* s : level->field()->squaresArray)
            if (Item* p = s->GetItem(); p && !p->plusTimeObj.expired() && !p->destroying && !p->falling) carrier = p;
        return carrier != nullptr;
    }, 600));
    level->SetGameStatus(GameState::Playing);
    // No frame runs between reading the limit and collecting, so the difference of 5 comes from
    // the bonus alone.
    int limit = level->levelData->limit;
    PlusFiveBonus::CollectFrom(*carrier);
    EXPECT_EQ(level->levelData->limit, limit + 5);
    EXPECT_TRUE(carrier->plusTimeObj.expired());

    Item* other = At(4, 4)->GetItem() == carrier ? At(5, 5)->GetItem() : At(4, 4)->GetItem();
    // TrySpawn may decline, so it is repeated until the piece carries a bonus, with 1000 tries as
    // the bound.
    for (int i = 0; i < 1000 && other->plusTimeObj.expired(); ++i) PlusFiveBonus::TrySpawn(*other);
    ASSERT_FALSE(other->plusTimeObj.expired());
    level->SetGameStatus(GameState::PreWinAnimations);
    limit = level->levelData->limit;
    PlusFiveBonus::CollectFrom(*other);
    EXPECT_EQ(level->levelData->limit, limit);
}

TEST_F(BonusPiecesTest, NoPlusFiveBonusInAMovesLevel) {
    StartBoard();
    for (int round = 0; round < 3; ++round) {
        level->DestroyItems(false);
        ASSERT_TRUE(Watch([&] { return Settled(); }, 900));
        EXPECT_EQ(PlusFiveBonus::CountOnBoard(), 0);
    }
}

TEST_F(BonusPiecesTest, StripedPackageAtTheEdgeClearsOnlyTheLinesThatExist) {
    StartBoard();
    Item* striped = Place(7, 4, T::VERTICAL_STRIPED);
    Item* package = Place(8, 4, T::PACKAGE);
    Swipe(7, 4, 1, 0);
    PlayUntilGoneAndSettled({PieceHandle(striped), PieceHandle(package)});
    destroyed.erase({7, 4});
    destroyed.erase({8, 4});
    // The package stays at column 8, so its three columns shrink to 7 and 8, while rows 3 to 5 all
    // exist: 27 + 18 - 6 = 39 squares, less the two pieces = 37.
    EXPECT_EQ(destroyed, Without(Join(Join(Join(Row(3), Row(4)), Row(5)), Join(Column(7), Column(8))), {{7, 4}, {8, 4}}));
}

TEST_F(BonusPiecesTest, StripedPieceOnAWireOnlyHitsTheWire) {
    Build({"EEE", "W..", "..."});
    // This small board does not go through StartBoard, so the move loop is installed and the first
    // fill awaited by hand.
    level->InstallMoveLoop();
    ASSERT_TRUE(RunUntil([&] { return level->field()->firstFillDone && !level->findMatchesStarted; }, 300));
    level->SetGameStatus(GameState::Playing);
    ASSERT_EQ(At(0, 1)->type, SquareTypes::WireBlock);
    Item* striped = Place(0, 1, T::HORIZONTAL_STRIPED);
    Item* neighbour = At(1, 1)->GetItem();
    // Destroy is called directly, without a swap, so whatever changes is due to this one hit.
    striped->GetTopItemInterface()->Destroy(striped, nullptr);
    EXPECT_NE(At(0, 1)->type, SquareTypes::WireBlock) << "the wire took the hit";
    EXPECT_FALSE(striped->destroying);
    // A line clear could take some frames to show, so the pieces are compared afterwards. The same
    // pointers mean that neither was replaced.
    RunFrames(30);
    EXPECT_EQ(At(0, 1)->GetItem(), striped);
    EXPECT_EQ(At(1, 1)->GetItem(), neighbour) << "no line was cleared";
}

}  // namespace
