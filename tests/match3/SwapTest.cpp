/*
 * Checks which swaps of two pieces stand, and how a press is told apart as a tap or a drag. The
 * first test feeds a table of piece types, match results and boosts straight to the rule, with no
 * real match on the board. The second drives a piece through SwitchDirection and lets frames pass,
 * reading currentPressTime to see whether the tap was handled.
 */
#include <gtest/gtest.h>

#include "match3/Match3Fixture.h"
#include "match3/SwapInput.h"

using namespace Corvela;
using namespace match3_test;

namespace {

class SwapTest : public Match3Test {};

TEST_F(SwapTest, WhichSwapsStandAndWhichGoBack) {
    using T = ItemsTypes;
    // The last field applies to the second piece alone and defaults to true, so only the row about
    // combining bonuses has to give it.
    struct Case {
        const char* name;
        T dragged, other;
        bool matched;
        int boost;
        bool stands;
        bool otherWithBonus = true;
    };
    // A match is not enough for each pair: colour bomb with spiral goes back despite one, while
    // two time bombs need one. A free move stands without a match.
    const Case cases[] = {
        {"two plain pieces without a match", T::NONE, T::NONE, false, kBoostNone, false},
        {"two plain pieces with a match", T::NONE, T::NONE, true, kBoostNone, true},
        {"free move without a match", T::NONE, T::NONE, false, kBoostFreeMove, true},
        {"colour bomb and a plain piece", T::MULTICOLOR, T::NONE, false, kBoostNone, true},
        {"plain piece onto a colour bomb", T::NONE, T::MULTICOLOR, false, kBoostNone, true},
        {"colour bomb and an ingredient", T::MULTICOLOR, T::INGREDIENT, false, kBoostNone, false},
        {"colour bomb and a spiral", T::SPIRAL, T::MULTICOLOR, true, kBoostNone, false},
        {"two time bombs without a match", T::TimeBomb, T::TimeBomb, false, kBoostNone, false},
        {"two time bombs with a match", T::TimeBomb, T::TimeBomb, true, kBoostNone, true},
        {"two striped pieces", T::VERTICAL_STRIPED, T::HORIZONTAL_STRIPED, false, kBoostNone, true},
        {"striped and package", T::HORIZONTAL_STRIPED, T::PACKAGE, false, kBoostNone, true},
        {"striped with one not combinable with bonuses", T::VERTICAL_STRIPED, T::PACKAGE, false, kBoostNone, false, false},
        {"striped and a plain piece", T::VERTICAL_STRIPED, T::NONE, false, kBoostNone, true},
        {"ingredient and a plain piece", T::INGREDIENT, T::NONE, false, kBoostNone, false},
    };
    Build({"..", ".."});
    Item* a = At(0, 0)->GetItem();
    Item* b = At(1, 0)->GetItem();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        a->currentType = c.dragged;
        b->currentType = c.other;
        b->CombinableWithBonus = c.otherWithBonus;
        // The partner link stays set after the loop, and the two checks on the pair below rely on
        // it.
        a->switchItem = b;
        EXPECT_EQ(SwapStands(*a, *b, c.matched, c.boost), c.stands);
    }
    a->currentType = T::HORIZONTAL_STRIPED;
    b->currentType = T::PACKAGE;
    // The asked piece is the striped one, so the answer has to take its partner, the package, into
    // account.
    EXPECT_TRUE(a->IsSwitchPackage());
    EXPECT_TRUE(a->IsSwitchProps());
    a->switchItem = nullptr;
}

TEST_F(SwapTest, TapOnABonusPieceReachesItsHandlerAfterTheTapTime) {
    Build({"..", ".."});
    level->SetGameStatus(GameState::Playing);
    Item* piece = At(0, 0)->GetItem();
    // Here -1 marks that no tap was handled; it is put back before the drag part for the same
    // reason.
    piece->currentPressTime = -1;
    piece->clickThis = true;
    piece->SwitchDirection(engine::Vector3::zero());  // no movement: a tap
    EXPECT_TRUE(piece->clickStarted);
    RunFrames(15);
    EXPECT_EQ(piece->currentPressTime, -1);  // a plain piece ignores taps
    piece->currentType = ItemsTypes::PACKAGE;
    piece->clickThis = true;
    piece->SwitchDirection(engine::Vector3::zero());
    // Six frames fall short of the tap time, and the ten that follow carry the wait past it.
    RunFrames(6);
    EXPECT_EQ(piece->currentPressTime, -1);  // not before 0.2 s
    RunFrames(10);
    EXPECT_NE(piece->currentPressTime, -1);
    // A drag beyond the threshold within the tap time is a drag.
    piece->currentPressTime = -1;
    piece->clickThis = true;
    piece->SwitchDirection(engine::Vector3::zero());
    // No frame runs between press and movement, so the drag falls within the tap time. The piece
    // is still a package, and twenty frames would have been enough for a tap.
    piece->SwitchDirection(engine::Vector3(0, 0.5f, 0));
    RunFrames(20);
    EXPECT_EQ(piece->currentPressTime, -1);
}

}  // namespace
