/*
 * Plays moves on a built level and checks what a turn leaves behind: the board, the moves limit,
 * the move counter and the number of turn ends. Start has to come first in a test, since it builds
 * the level, hooks the counters and resets them; Repaint then clears chance lines, so that colour
 * 4 painted by the test is the one thing that can match. Moves come in as swipes, as direct
 * FindMatches calls or as hand-set piece state, and frames are run until the level reports the
 * turn's end or the board has settled. The later tests find their own swaps on a snapshot or set
 * the combo count by hand.
 */
#include <gtest/gtest.h>

#include "match3/MoveLoopFixture.h"

using namespace Corvela;
using namespace match3_test;

namespace {

// Swapping (0, 0) with (1, 0) turns the row's 0 1 2 3 into 1 0 2 3. Below them lie colours 2 and
// 3, so no line forms in either direction and the swap has to be undone.
TEST_F(MoveLoopTest, InvalidSwapGoesBackAndCostsNothing) {
    Start();
    Repaint();
    RunFrames(2);
    const auto before = Colours();
    const int limit = level->levelData->limit, move = level->moveID;
    Item* dragged = At(0, 0)->GetItem();
    Swipe(0, 0, 1, 0);
    // The pointer events are handled in later frames. Without seeing input blocked first, the test
    // would also pass if the swipe had started no swap, because an untouched board looks the same
    // as a restored one.
    ASSERT_TRUE(RunUntil([&] { return level->dragBlocked; }, 30));
    ASSERT_TRUE(RunChecked([&] { return Settled(); }));
    EXPECT_EQ(Colours(), before);
    EXPECT_EQ(At(0, 0)->GetItem(), dragged);
    EXPECT_EQ(level->levelData->limit, limit);
    EXPECT_EQ(level->moveID, move);
    EXPECT_EQ(turnEnds, 0);
    // The checks above cover the board's links and colours. The piece's own transform could still
    // be left part of the way to its neighbour, so its place is compared as well.
    const auto p = dragged->transform()->position(), q = At(0, 0)->worldPosition();
    EXPECT_NEAR(p.x, q.x, 0.01f);
    EXPECT_NEAR(p.y, q.y, 0.01f);
}

// Row 8 repaints to 0 1 2 3, and the three painted squares make it 4 4 2 4. Dragging the piece in
// column 3 one step left gives 4 4 4 2, a line of three at columns 0 to 2.
TEST_F(MoveLoopTest, ValidSwapCostsOneMoveAndTheTurnEndsSettled) {
    Start();
    Repaint();
    Paint(0, 8, 4);
    Paint(1, 8, 4);
    Paint(3, 8, 4);
    RunFrames(2);
    const int limit = level->levelData->limit, move = level->moveID;
    // The pieces are remembered before the swipe, because after the match other pieces stand on
    // these squares.
    std::vector<Item*> line = {At(0, 8)->GetItem(), At(1, 8)->GetItem(), At(3, 8)->GetItem()};
    Swipe(3, 8, -1, 0);
    // The turn's end alone is not enough: Settled also asks for a resting piece on every square,
    // no run under way and no pointer event waiting.
    ASSERT_TRUE(RunChecked([&] { return turnEnds == 1 && Settled(); }));
    // One swap costs one move, however many cascades the refill sets off.
    EXPECT_EQ(level->levelData->limit, limit - 1);
    EXPECT_EQ(level->moveID, move + 1);
    for (Item* p : line) EXPECT_EQ(reported[p], 1) << "each matched piece reaches the goals once";
    EXPECT_TRUE(level->combineManager().GetCombines(*level->field(), ItemsTypes::NONE).empty());
    EXPECT_TRUE(level->field()->GetEmptySquares().empty());
    EXPECT_FALSE(log.HasErrorsOrExceptions()) << (log.Errors().empty() ? "" : log.Errors().front());
}

// A dRow of 1 goes down the screen, so the piece from (2, 7) fills the gap in 4 4 2 4 and
// completes columns 0 to 3. The striped piece is expected on the square the dragged piece landed
// on, not at an end of the row.
TEST_F(MoveLoopTest, RowOfFourMakesAStripedPieceWhereTheSwapLanded) {
    Start();
    Repaint();
    for (int c : {0, 1, 3}) Paint(c, 8, 4);
    Paint(2, 7, 4);  // dragged down into (2, 8): a row of four
    RunFrames(2);
    Swipe(2, 7, 0, 1);
    ASSERT_TRUE(RunChecked([&] { return turnEnds == 1 && Settled(); }));
    // The dragged piece's square holds the striped piece of the line's colour (cascades may make more).
    Item* made = At(2, 8)->GetItem();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->currentType, ItemsTypes::HORIZONTAL_STRIPED);
    EXPECT_EQ(made->color(), 4);
}

// Mended: after a swap, pending bonus kinds turn into their pieces only during
// play, and the new piece is guarded against the combine that made it.
class PendingKindAfterSwapTest : public MoveLoopTest, public testing::WithParamInterface<GameState> {};

// The pending piece waits in the top right corner, away from columns 0 to 2, where the line is
// cleared and refilled. During play it is replaced by another Item object, so the pointer differs;
// in the tutorial the same object stays, still of kind NONE.
TEST_P(PendingKindAfterSwapTest, PendingKindsChangeAfterASwapOnlyDuringPlay) {
    const GameState state = GetParam();
    Start();
    Repaint();
    Paint(0, 8, 4);
    Paint(1, 8, 4);
    Paint(3, 8, 4);
    RunFrames(2);
    // Start leaves the level in Playing, so the state under test has to be set after it and before
    // the swipe.
    level->SetGameStatus(state);
    Item* pending = At(8, 0)->GetItem();
    pending->SetNextType(ItemsTypes::PACKAGE);
    Swipe(3, 8, -1, 0);
    ASSERT_TRUE(RunUntil([&] { return level->dragBlocked; }, 30));
    // The first wait sees the swap begin and this one sees it finish. On its own this condition
    // would already hold before the swipe was handled.
    ASSERT_TRUE(RunUntil([&] { return !level->dragBlocked && !level->findMatchesStarted; }, 600));
    Item* now = At(8, 0)->GetItem();
    ASSERT_TRUE(now);
    if (state == GameState::Playing) {
        ASSERT_NE(now, pending);
        EXPECT_EQ(now->currentType, ItemsTypes::PACKAGE);
        EXPECT_TRUE(now->dontDestroyForThisCombine);
    } else {
        EXPECT_EQ(now, pending);
        EXPECT_EQ(now->currentType, ItemsTypes::NONE);
    }
}

// The name function makes the cases end in Tutorial and Playing instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(States, PendingKindAfterSwapTest, testing::Values(GameState::Tutorial, GameState::Playing),
                         [](const testing::TestParamInfo<GameState>& info) {
                             return std::string(info.param == GameState::Playing ? "Playing" : "Tutorial");
                         });

TEST_F(MoveLoopTest, SameSeedAndSwapsGiveTheSameBoard) {
    // Plays a whole game and takes the scene down by hand, because the second call builds another
    // level within the same test. The checks inside are EXPECT, since ASSERT returns without a
    // value and cannot stand in a lambda that returns a pair.
    auto play = [this](int seed) {
        Start(seed);
        Repaint();
        Paint(0, 8, 4);
        Paint(1, 8, 4);
        Paint(3, 8, 4);
        RunFrames(2);
        Swipe(3, 8, -1, 0);
        EXPECT_TRUE(RunChecked([&] { return turnEnds == 1 && Settled(); }));
        // A second move wherever one exists: a vertical swap in the middle.
        Swipe(4, 4, 0, 1);
        // This swap may or may not form a line, so the wait asks for a settled board and not for a
        // second turn end.
        EXPECT_TRUE(RunChecked([&] { return Settled() && !level->dragBlocked; }));
        RunFrames(30);
        // Colours and limit are read before the level that holds them is destroyed.
        auto colours = Colours();
        const int limit = level->levelData->limit;
        engine::Object::DestroyImmediate(level->gameObject());
        engine::Object::DestroyImmediate(pool->gameObject());
        engine::Object::DestroyImmediate(camera->gameObject());
        if (DestroyingPipeline::THIS) engine::Object::DestroyImmediate(DestroyingPipeline::THIS->gameObject());
        level = nullptr;
        pool = nullptr;
        // Takes the turn counter off the static event. Left on, it would be added again by the
        // next Start, and one turn would then count as two.
        TearDown();
        return std::make_pair(colours, limit);
    };
    const auto first = play(7);
    const auto second = play(7);
    EXPECT_EQ(first, second);
}

// Two requests share one run: the second sets checkMatchesAgain, and the loop passes at least
// twice before a single turn end.
TEST_F(MoveLoopTest, FindMatchesDuringARunAsksForAnotherPassOnly) {
    Start();
    Repaint();
    RunFrames(2);
    // A fall under way keeps the run going past its first waits.
    Item* piece = At(4, 4)->GetItem();
    piece->falling = true;
    level->FindMatches();
    ASSERT_TRUE(level->findMatchesStarted);
    level->FindMatches();
    EXPECT_TRUE(level->checkMatchesAgain);
    piece->falling = false;
    ASSERT_TRUE(RunChecked([&] { return turnEnds == 1; }));
    EXPECT_GE(level->destLoopIterations, 2);
}

// The blocker has to hold the run open for 120 frames with no turn end, and removing it has to be
// enough to let the same run finish.
TEST_F(MoveLoopTest, FallBlockerHoldsTheLoopUntilItGoes) {
    Start();
    Repaint();
    RunFrames(2);
    auto blocker = engine::GameObject::Create("Effect");
    blocker->AddComponent<GameBlocker>();
    RunFrames(1);
    ASSERT_TRUE(level->StopFall());
    level->FindMatches();
    RunFrames(120);
    EXPECT_TRUE(level->findMatchesStarted);
    EXPECT_EQ(turnEnds, 0);
    engine::Object::Destroy(blocker);
    ASSERT_TRUE(RunChecked([&] { return turnEnds == 1; }));
}

// The release has to fall between frame 170 and frame 185 after the block.
TEST_F(MoveLoopTest, BlockedInputIsReleasedAfterThreeSecondsWithinOneMove) {
    Start();
    level->SetDragBlocked(true);
    RunFrames(170);
    EXPECT_TRUE(level->dragBlocked);
    RunFrames(15);
    EXPECT_FALSE(level->dragBlocked);
    level->SetDragBlocked(true);
    level->moveID += 1;  // a move was counted meanwhile: the watchdog leaves it
    RunFrames(200);
    EXPECT_TRUE(level->dragBlocked);
}

// SwitchDirection is called directly, with the drag flags set by hand. Its vector points from the
// finger back to where the press began, so a positive x means a move to the left.
TEST_F(MoveLoopTest, DrawsAndTapsThatAreNoSwap) {
    Start();
    Repaint();
    RunFrames(2);
    Item* piece = At(4, 4)->GetItem();
    // Exactly diagonal: cancelled without cost.
    piece->dragThis = true;
    piece->SwitchDirection(engine::Vector3(0.5f, 0.5f, 0));
    EXPECT_FALSE(piece->dragThis);
    EXPECT_FALSE(level->dragBlocked);
    // A short drag within the threshold does nothing yet.
    piece->dragThis = true;
    piece->clickThis = true;
    piece->SwitchDirection(engine::Vector3(0.05f, 0, 0));
    // The press still counts as a possible tap until the threshold is passed.
    EXPECT_TRUE(piece->clickThis);
    EXPECT_EQ(piece->switchDirection, engine::Vector3::zero());
    piece->ResetDrag();
    // Off the board: no neighbour, cancelled.
    Item* corner = At(0, 0)->GetItem();
    corner->dragThis = true;
    corner->SwitchDirection(engine::Vector3(0.5f, 0, 0));  // the finger went left
    EXPECT_FALSE(corner->dragThis);
    EXPECT_FALSE(level->dragBlocked);
    EXPECT_EQ(level->moveID, 0);
}

}  // namespace

namespace {

// A swap of two plain neighbours that makes a group, found on a snapshot of the board.
bool FindValidSwap(LevelManager& level, int& col, int& row, int& dCol, int& dRow) {
    // The search works on a copy of the cells, so the pieces on the real board keep their colours.
    // It expects a board without groups, as any group found is put down to the swap.
    FieldBoard& field = *level.field();
    BoardSnapshot board;
    board.Read(field);
    // Looking right and down is enough: a pair's left and up swaps are the same pair seen from the
    // other square.
    for (int r = 0; r < field.maxRows(); ++r)
        for (int c = 0; c < field.maxCols(); ++c)
            for (auto [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
                BoardCell* a = board.At(c, r);
                BoardCell* b = board.At(c + dc, r + dr);
                if (!a || !b || !a->item || !b->item || a->type != ItemsTypes::NONE || b->type != ItemsTypes::NONE) continue;
                std::swap(a->color, b->color);
                const bool groups = !level.combineManager().GetCombines(board, ItemsTypes::NONE).empty();
                // The colours go back before the result is used; otherwise later pairs would be
                // tried on an altered board.
                std::swap(a->color, b->color);
                if (groups) {
                    col = c;
                    row = r;
                    dCol = dc;
                    dRow = dr;
                    return true;
                }
            }
    return false;
}

// Plays on the seeded fill without repainting. Each round needs the previous one to end settled
// and free of groups, or FindValidSwap could take an old group for a new one.
TEST_F(MoveLoopTest, ALevelPlaysByScriptedSwapsFromFirstMoveToASettledBoard) {
    Start(99);
    const int limit = level->levelData->limit;
    for (int move = 1; move <= 6; ++move) {
        SCOPED_TRACE(move);
        int c = 0, r = 0, dc = 0, dr = 0;
        ASSERT_TRUE(FindValidSwap(*level, c, r, dc, dr));
        Swipe(c, r, dc, dr);
        ASSERT_TRUE(RunChecked([&] { return turnEnds == move && Settled(); }, 2400));
        EXPECT_EQ(level->levelData->limit, limit - move);
        EXPECT_EQ(level->moveID, move);
        EXPECT_TRUE(level->combineManager().GetCombines(*level->field(), ItemsTypes::NONE).empty());
        EXPECT_TRUE(level->field()->GetEmptySquares().empty());
    }
    EXPECT_FALSE(reported.empty());
    EXPECT_FALSE(log.HasErrorsOrExceptions()) << (log.Errors().empty() ? "" : log.Errors().front());
}

TEST_F(MoveLoopTest, ThreeGroupsInATurnShowPraiseTwoDoNot) {
    Start();
    Repaint();
    RunFrames(2);
    auto word = engine::GameObject::Create("Great");
    word->SetActive(false);
    // With a single word in the list, that word is the one to be shown.
    level->gratzWords = {word};
    int combos = 0;
    engine::Delegate<void()> onCombo([&combos] { ++combos; });
    LevelManager::OnCombo.Add(onCombo);
    for (int groups : {2, 3}) {
        SCOPED_TRACE(groups);
        Item* piece = At(4, 4)->GetItem();
        piece->falling = true;  // keeps the run open while the turn's groups are counted
        level->FindMatches();
        level->combo = groups;
        piece->falling = false;
        // turnEnds keeps counting over both rounds, so the wait is relative to its value here.
        const int before = turnEnds;
        ASSERT_TRUE(RunChecked([&] { return turnEnds == before + 1; }));
    }
    // The event is static and the delegate refers to a local variable, so it has to be removed
    // before the test returns.
    LevelManager::OnCombo.Remove(onCombo);
    // One call in total: two groups stay silent and three raise the event.
    EXPECT_EQ(combos, 1);
    EXPECT_TRUE(word->activeSelf());
    EXPECT_EQ(level->combo, 0);
}

}  // namespace
