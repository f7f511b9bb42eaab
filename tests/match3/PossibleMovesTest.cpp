/*
 * Checks the search for a possible move and the hint made from it: which pieces are picked, which
 * one moves and in which direction. Cases start from a painted board without a move, so a hint can
 * come only through the pieces a case changes. FindPossibleMove leaves its result in the
 * component, where the tests read it. Showing the hint is a later step that needs frames to run,
 * and it is dropped if a piece, the move count or the permission changes meanwhile. The last test
 * reads the same result through the level's hooks.
 */
#include <gtest/gtest.h>

#include <string_view>

#include <algorithm>

#include "match3/AI.h"
#include "match3/LevelManagerMoveLoop.h"
#include "match3/Match3Fixture.h"

using namespace Corvela;
using namespace match3_test;
using engine::Vector3;

namespace {

// Rows are counted downward while the world's y axis points up, so kUp takes a piece from row 4 to
// row 3.
const Vector3 kUp(0, 1, 0), kDown(0, -1, 0), kLeft(-1, 0, 0), kRight(1, 0, 0);

// A 7 x 7 board painted (col + 2 row) % 4: no swap makes a line or a 2 x 2
// square; colour 4 is free for the pieces of a case.
class PossibleMovesTest : public Match3Test {
protected:
    void SetUp() override {
        Build(std::vector<std::string>(7, "......."), nullptr, 6);
        // Reset reads the piece on every square, so the board must be full before it runs.
        ASSERT_TRUE(RunUntil([&] { return level->field()->firstFillDone; }, 300));
        auto object = engine::GameObject::Create("AI");
        ai = object->AddComponent<AI>().get();
        ai->InitSprites();
        Reset();
    }
    // The base board again: plain pieces in the pattern, no restrictions.
    void Reset() {
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 7; ++c) {
                Square* s = At(c, r);
                // Undoes whatever a case may have spoiled, so that one board can serve many cases.
                // The component's squareHints and allowShowTip are left alone; a test that depends
                // on them sets them itself.
                s->directionRestriction.clear();
                s->canMoveIn = s->canMoveOut = true;
                // Only special pieces are exchanged. Plain ones stay the same objects and just get
                // their colour back.
                if (s->GetItem()->currentType != ItemsTypes::NONE) Place(c, r, ItemsTypes::NONE, 0);
                s->GetItem()->Combinable = true;
                // Rows read 0 1 2 3 0 1 2 and 2 3 0 1 2 3 0 in turn. A column thus reads 0 2 0,
                // but the 2 has only a 1 and a 3 at its sides, so no swap brings in the missing 0.
                Paint(c, r, (c + 2 * r) % 4);
            }
        ai->currentPreCombine.clear();
    }
    void Paint(int col, int row, int colour) { At(col, row)->GetItem()->colorableComponent->SetColor(colour); }
    // A piece of another kind in place of the square's piece.
    Item* Place(int col, int row, ItemsTypes type, int colour) {
        Square* s = At(col, row);
        Item* old = s->GetItem();
        // The square and the old piece let go of each other before the piece is destroyed, so
        // neither keeps a pointer to the other.
        s->SetItem(nullptr);
        old->square = nullptr;
        old->DestroyBehaviour();
        Item* made = s->GenItem(false, type, colour, nullptr);
        s->SetItem(made);
        return made;
    }
    // The first entry of kPatterns at fixed squares: (3, 4) goes up to (3, 3) and joins (2, 3) and
    // (1, 3).
    void PaintLine1() {
        for (auto [col, row] : {std::pair{3, 4}, {2, 3}, {1, 3}}) Paint(col, row, 4);
    }
    // Belongs to its game object; the pointer is dead once that object is destroyed.
    AI* ai = nullptr;
};

// Offsets are (column, row) from T at (3, 3); the first cell is the moving piece.
struct PatternCase {
    // Also steers the test: a name that starts with "square" turns square hints on.
    const char* name;
    std::vector<std::pair<int, int>> cells;
    Vector3 direction;
    // A square made unenterable: the pieces of a 2 x 2 also make a line with
    // the mover going elsewhere, which the scan may reach first.
    std::pair<int, int> blocked{0, 0};
};

// In square1 the mover goes from (3, 4) up to T and closes a square with (2, 2), (3, 2) and (2,
// 3). Going left to (2, 4) instead, it would line up with (2, 2) and (2, 3), so (2, 4) is closed
// to it.
const PatternCase kPatterns[] = {
    {"line1", {{0, 1}, {-1, 0}, {-2, 0}}, kUp},
    {"line2", {{0, -1}, {-1, 0}, {-2, 0}}, kDown},
    {"line3", {{0, 1}, {1, 0}, {2, 0}}, kUp},
    {"line4", {{0, -1}, {1, 0}, {2, 0}}, kDown},
    {"line5", {{1, 0}, {0, -1}, {0, -2}}, kLeft},
    {"line6", {{1, 0}, {0, 1}, {0, 2}}, kLeft},
    {"line7", {{-1, 0}, {0, -1}, {0, -2}}, kRight},
    {"line8", {{-1, 0}, {0, 1}, {0, 2}}, kRight},
    {"line9", {{-1, 0}, {1, 0}, {2, 0}}, kRight},
    {"line10", {{1, 0}, {-1, 0}, {-2, 0}}, kLeft},
    {"line11", {{0, -1}, {0, 1}, {0, 2}}, kDown},
    {"line12", {{0, 1}, {0, -1}, {0, -2}}, kUp},
    {"square1", {{0, 1}, {-1, -1}, {0, -1}, {-1, 0}}, kUp, {-1, 1}},
    {"square2", {{1, 0}, {-1, -1}, {0, -1}, {-1, 0}}, kLeft, {1, -1}},
    {"square3", {{0, 1}, {0, -1}, {1, -1}, {1, 0}}, kUp, {1, 1}},
    {"square4", {{-1, 0}, {0, -1}, {1, -1}, {1, 0}}, kRight, {-1, -1}},
    {"square5", {{-1, 0}, {1, 0}, {0, 1}, {1, 1}}, kRight, {-1, 1}},
    {"square6", {{0, -1}, {1, 0}, {0, 1}, {1, 1}}, kDown, {1, -1}},
    {"square7", {{0, -1}, {-1, 0}, {-1, 1}, {0, 1}}, kDown, {-1, -1}},
    {"square8", {{1, 0}, {-1, 0}, {-1, 1}, {0, 1}}, kLeft, {1, 1}},
    {"crossVertical", {{-1, 0}, {0, -1}, {0, 1}}, kRight},
    {"crossHorizontal", {{0, 1}, {-1, 0}, {1, 0}}, kUp},
};

// The ground for the other cases: if the bare board held a move, a hint could come from pieces
// that no case had touched.
TEST_F(PossibleMovesTest, BaseBoardHasNoMove) {
    EXPECT_FALSE(ai->FindPossibleMove());
    EXPECT_TRUE(ai->currentPreCombine.empty());
}

TEST_F(PossibleMovesTest, EveryPatternGivesItsMoverAndDirection) {
    for (const PatternCase& c : kPatterns) {
        SCOPED_TRACE(c.name);
        Reset();
        // Offset (0, 0) is T, which the mover has to enter, so it can stand for "nothing blocked".
        if (c.blocked != std::pair{0, 0}) At(3 + c.blocked.first, 3 + c.blocked.second)->canMoveIn = false;
        // Set on every pass, as Reset does not touch it; otherwise the cross patterns would run
        // with the setting of the squares before them.
        ai->squareHints = std::string_view(c.name).starts_with("square");
        std::vector<Item*> expected;
        for (auto [dc, dr] : c.cells) {
            Paint(3 + dc, 3 + dr, 4);
            expected.push_back(At(3 + dc, 3 + dr)->GetItem());
        }
        ASSERT_TRUE(ai->FindPossibleMove());
        EXPECT_EQ(ai->TipItem(), expected.front());
        EXPECT_EQ(ai->vDirection, c.direction);
        // The sizes must agree first: is_permutation below is given no end for the second list and
        // relies on it being as long as the first.
        ASSERT_EQ(ai->currentPreCombine.size(), expected.size());
        EXPECT_EQ(ai->currentPreCombine.front(), expected.front());
        EXPECT_TRUE(std::is_permutation(expected.begin(), expected.end(), ai->currentPreCombine.begin()));
        EXPECT_TRUE(ai->gotTip);
    }
}

TEST_F(PossibleMovesTest, ASquareIsNoMoveUnlessSquareHintsAreOn) {
    // Square pattern 1 alone: the swap would leave a 2 x 2 square, which no swap takes as a match.
    for (auto [dc, dr] : std::vector<std::pair<int, int>>{{0, 1}, {-1, -1}, {0, -1}, {-1, 0}}) Paint(3 + dc, 3 + dr, 4);
    At(2, 4)->canMoveIn = false;
    // Off: the search may still find a line through these pieces, never the square.
    if (ai->FindPossibleMove()) {
        EXPECT_EQ(ai->currentPreCombine.size(), 3u);
    }
    ai->squareHints = true;
    ASSERT_TRUE(ai->FindPossibleMove());
    EXPECT_EQ(ai->currentPreCombine.size(), 4u);
}

TEST_F(PossibleMovesTest, RestrictedOrSpecialPiecesMakeNoHint) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    // Line 1: the piece below T moves up beside the pair on T's left.
    const Case cases[] = {
        {"step from T blocked", [this] { At(3, 3)->directionRestriction.push_back({0, -1}); }},
        {"pair piece striped", [this] { Place(2, 3, ItemsTypes::HORIZONTAL_STRIPED, 4); }},
        {"pair piece package", [this] { Place(1, 3, ItemsTypes::PACKAGE, 4); }},
        {"mover not combinable", [this] { At(3, 4)->GetItem()->Combinable = false; }},
        {"mover cannot leave its square", [this] { At(3, 4)->canMoveOut = false; }},
        {"T cannot be entered", [this] { At(3, 3)->canMoveIn = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        PaintLine1();
        c.spoil();
        EXPECT_FALSE(ai->FindPossibleMove());
    }
}

TEST_F(PossibleMovesTest, SpecialPairsAndColourBombs) {
    // Two striped pieces side by side: T's piece moves onto its neighbour.
    Item* a = Place(3, 3, ItemsTypes::VERTICAL_STRIPED, 0);
    // The two colours differ, so the hint comes from the kinds alone.
    Item* b = Place(4, 3, ItemsTypes::HORIZONTAL_STRIPED, 1);
    ASSERT_TRUE(ai->FindPossibleMove());
    EXPECT_EQ(ai->TipItem(), a);
    EXPECT_EQ(ai->vDirection, kRight);
    EXPECT_EQ(ai->currentPreCombine, (std::vector<Item*>{a, b}));

    // A lone striped piece gives none.
    Reset();
    Place(3, 3, ItemsTypes::VERTICAL_STRIPED, 0);
    EXPECT_FALSE(ai->FindPossibleMove());

    // A time bomb on T does not pair.
    Reset();
    Place(3, 3, ItemsTypes::TimeBomb, 0);
    Place(4, 3, ItemsTypes::HORIZONTAL_STRIPED, 1);
    ASSERT_TRUE(ai->FindPossibleMove());
    EXPECT_NE(ai->TipItem(), At(3, 3)->GetItem()) << "the striped piece leads, not the time bomb";

    // A colour bomb pairs with its first neighbour (below first); tipItem stays.
    Reset();
    // Cleared by hand because a bomb hint does not write them; the result of the time-bomb search
    // above would still stand here.
    ai->tipItem = nullptr;
    ai->vDirection = Vector3::zero();
    Item* bomb = Place(3, 3, ItemsTypes::MULTICOLOR, 0);
    bool bombHint = false;
    ASSERT_TRUE(ai->FindPossibleMove(&bombHint));
    EXPECT_TRUE(bombHint);
    EXPECT_EQ(ai->currentPreCombine, (std::vector<Item*>{At(3, 4)->GetItem(), bomb}));
    EXPECT_EQ(ai->TipItem(), nullptr);
    EXPECT_EQ(ai->vDirection, Vector3::zero());
    EXPECT_TRUE(ai->ColorBombOnField());
}

TEST_F(PossibleMovesTest, MarmaladeSquareIsTheFirstTwoByTwo) {
    EXPECT_FALSE(ai->GetMarmaladeCombines());
    for (auto [c, r] : {std::pair{4, 4}, {5, 4}, {4, 5}, {5, 5}}) Paint(c, r, 5);
    // Painted second yet found first: the place on the board decides, not the order of painting.
    for (auto [c, r] : {std::pair{1, 1}, {2, 1}, {1, 2}, {2, 2}}) Paint(c, r, 4);
    auto square = ai->GetMarmaladeCombines();
    ASSERT_TRUE(square);
    EXPECT_EQ(square->color, 4);
    // The pieces come row by row, left to right within a row.
    EXPECT_EQ(square->items, (std::vector<Item*>{At(1, 1)->GetItem(), At(2, 1)->GetItem(), At(1, 2)->GetItem(), At(2, 2)->GetItem()}));
}

TEST_F(PossibleMovesTest, HintIsShownASecondLaterUnlessItsPieceWent) {
    level->SetGameStatus(GameState::Playing);
    for (const bool pieceGoes : {false, true}) {
        SCOPED_TRACE(pieceGoes);
        Reset();
        PaintLine1();
        ai->allowShowTip = true;
        ASSERT_TRUE(ai->FindPossibleMove());
        std::vector<Item*> pieces = ai->currentPreCombine;
        // Showing the hint clears this flag, so a flag still set after the wait means that no hint
        // was shown.
        for (Item* p : pieces) p->anim->SetBool("package_idle", true);
        // The hint keeps the move count at which it was found, and a later move makes it stale.
        EXPECT_EQ(ai->tipID, level->moveID);
        if (pieceGoes) {
            pieces[1]->square->SetItem(nullptr);
            pieces[1]->square = nullptr;
            pieces[1]->DestroyBehaviour();
        }
        // Seventy frames are a little more than a second at 60 frames a second.
        RunFrames(70);
        // The middle piece is left out because the second pass destroys it. Its loss must keep the
        // hint from the other two as well.
        for (Item* p : {pieces[0], pieces[2]}) {
            EXPECT_EQ(p->anim->GetBool("package_idle"), pieceGoes);
            EXPECT_EQ(p->anim->GetCurrentAnimatorStateInfo().IsName("tip"), !pieceGoes);
        }
        EXPECT_EQ(ai->corCount, 0);
    }
}

TEST_F(PossibleMovesTest, NoHintIsShownAfterAMoveOrWhileHintsAreOff) {
    level->SetGameStatus(GameState::Playing);
    // Play's start runs a search that allows hints again every second and
    // shows its own; this case drives the hint routine alone.
    ai->StopAllCoroutines();
    PaintLine1();
    ai->allowShowTip = true;
    ASSERT_TRUE(ai->FindPossibleMove());
    std::vector<Item*> pieces = ai->currentPreCombine;
    for (Item* p : pieces) p->anim->SetBool("package_idle", true);
    // Raised during the wait, so the pending hint no longer matches the current move.
    level->moveID += 1;
    RunFrames(70);
    for (Item* p : pieces) EXPECT_TRUE(p->anim->GetBool("package_idle"));
    // This search takes the new move count, so only the permission withdrawn during the wait can
    // hold its hint back.
    ASSERT_TRUE(ai->FindPossibleMove());
    ai->allowShowTip = false;
    RunFrames(70);
    for (Item* p : pieces) EXPECT_TRUE(p->anim->GetBool("package_idle"));
}

TEST_F(PossibleMovesTest, HooksFollowTheComponent) {
    // A reference into the level, not into the component, so it can still be read after the
    // component is destroyed.
    MoveLoopHooks& hooks = level->moveLoopHooks();
    ASSERT_TRUE(hooks.checkPossibleCombines && hooks.allowShowTip && hooks.tipItem && hooks.tipDirection && hooks.currentPreCombine);
    PaintLine1();
    ASSERT_TRUE(ai->FindPossibleMove());
    EXPECT_EQ(hooks.tipItem(), ai->TipItem());
    EXPECT_EQ(hooks.tipDirection(), kUp);
    EXPECT_EQ(hooks.currentPreCombine().size(), 3u);
    hooks.allowShowTip(false);
    EXPECT_FALSE(ai->allowShowTip);
    // Takes effect at once, so the next lines can check the result. The hooks must be emptied
    // here, or the level would call into a component that is gone.
    engine::Object::DestroyImmediate(ai->gameObject());
    EXPECT_FALSE(hooks.checkPossibleCombines);
    EXPECT_FALSE(hooks.tipItem);
    EXPECT_EQ(AI::THIS, nullptr);
}

}  // namespace
