#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "match3/GoalFixture.h"
#include "match3/TargetGUI.h"
#include "runtime/ui/Sprite.h"

using namespace Corvela;
using namespace match3_test;

namespace {

const std::vector<std::string> kSolids = {"EEEE", "S2S.", "....", "...."};

// A board-counted goal counts goal pictures on marked layers: a double block counts twice.
TEST_F(GoalTest, DestroyFromLevelCountsMarkedLayersAndIsMeasuredAgainEachTime) {
    BuildGoals(kSolids, {{kSolid, {"SolidBlock", "SolidBlock_2"}, 0}});
    TargetCounter& goal = Goal();
    EXPECT_EQ(goal.count, 4);
    EXPECT_EQ(goal.Savecount, 4);
    EXPECT_EQ(goal.GetCount(false), 4);
    EXPECT_FALSE(goal.IsTotalTargetReached());

    At(0, 1)->DestroyBlock(false);
    EXPECT_EQ(Flights(), 1);
    EXPECT_EQ(goal.count, 4);  // lowered when the flight arrives
    RunFrames(1);
    EXPECT_EQ(goal.GetCountForSquares(false), 3);  // the layer is gone at the end of its frame
    LetFlightsLand();
    EXPECT_EQ(Flights(), 0);
    EXPECT_EQ(goal.count, 3);
    EXPECT_EQ(goal.GetCount(true), 3);
    EXPECT_FALSE(log.HasErrorsOrExceptions()) << log.Errors().front();
}

TEST_F(GoalTest, MarkedLayersReportTheirDestructionOnce) {
    BuildGoals(kSolids, {{kSolid, {"SolidBlock", "SolidBlock_2"}, 0}});
    std::vector<std::string> gone;
    const auto handler = engine::Delegate<void(engine::GameObject&)>::WithIdentity(
        this, nullptr, [&gone](engine::GameObject& object) { gone.push_back(object.GetComponent<Square>()->sprite); });
    TargetComponent::OnDestroyEvent += handler;
    At(1, 1)->DestroyBlock(false);
    At(3, 3)->DestroyBlock(false);  // a plain square away from the blocks: no layer, no report
    RunFrames(2);
    TargetComponent::OnDestroyEvent -= handler;
    EXPECT_EQ(gone, (std::vector<std::string>{"SolidBlock_2"}));
}

// Two layers of one square broken while its first flight is under way: one flight, the recount catches up.
TEST_F(GoalTest, OneFlightPerSquareAtATimeAndTheRecountCatchesUp) {
    BuildGoals(kSolids, {{kSolid, {"SolidBlock", "SolidBlock_2"}, 0}});
    TargetCounter& goal = Goal();
    At(1, 1)->DestroyBlock(false);
    At(1, 1)->DestroyBlock(false);
    EXPECT_EQ(Flights(), 1);
    LetFlightsLand();
    EXPECT_EQ(goal.count, 3);
    level->moveLoopHooks().recountGoals();
    EXPECT_EQ(goal.count, 2);
    EXPECT_EQ(goal.preCount, 2);
}

TEST_F(GoalTest, ManualGoalCountsPiecesShowingItsPictureAndNotTheBonusThatDestroysThem) {
    BuildGoals({"EEEE", "....", "....", "...."}, {{kCollect, {"item_02", "item_02_vertical_striped"}, 5}});
    TargetCounter& goal = Goal();
    Item* victim = At(0, 3)->GetItem();
    Item* other = At(1, 3)->GetItem();
    victim->colorableComponent->SetColor(1);
    other->colorableComponent->SetColor(0);
    Item* plain = At(3, 3)->GetItem();
    plain->colorableComponent->SetColor(1);
    plain->SetType(ItemsTypes::VERTICAL_STRIPED, false);
    Item* striped = At(3, 3)->GetItem();
    ASSERT_NE(striped, plain);
    ASSERT_EQ(striped->currentType, ItemsTypes::VERTICAL_STRIPED);
    ASSERT_EQ(striped->colorableComponent->shownSprite, "item_02_vertical_striped");

    for (Item* p : {victim, other, striped}) p->DestroyItem(true, true, nullptr, false);
    EXPECT_EQ(Flights(), 1);
    LetFlightsLand();
    EXPECT_EQ(goal.count, 4);
    EXPECT_EQ(winLoseChecks, 0);
}

// 40 usable squares, 10 under jelly: 30 still to cover, the icon shows the 10 covered.
TEST_F(GoalTest, SpreadCountsUncoveredSquaresAndSpreadsFromAJellySquare) {
    BuildGoals({"EEEEEEEE", "JJJJJJJJ", "JJ......", "........", "........"}, {{kJelly, {"JellyBlock"}, 0}});
    TargetCounter& goal = Goal();
    EXPECT_EQ(goal.count, 30);
    EXPECT_EQ(goal.countALlsquares, 40);
    EXPECT_EQ(goal.GetCount(true), 10);
    EXPECT_EQ(goal.GetCount(false), 30);
    EXPECT_FALSE(goal.IsTotalTargetReached());

    // No jelly among the squares: nothing spreads.
    level->moveLoopHooks().checkSquares({At(4, 3), At(5, 3)});
    EXPECT_EQ(goal.count, 30);
    // A jelly square under a piece spreads to the others of the batch.
    level->moveLoopHooks().checkSquares({At(0, 2), At(2, 2), At(3, 2)});
    EXPECT_EQ(goal.count, 28);
    EXPECT_EQ(goal.GetCount(true), 12);
    LetFlightsLand();
    EXPECT_EQ(goal.count, 28);  // flights of spread squares leave the measured count as it is
    EXPECT_FALSE(log.HasErrorsOrExceptions()) << log.Errors().front();
}

TEST_F(GoalTest, ClearCountsClearedMarkedLayersOnlyOutsideADestruction) {
    json kinds = GoalKindsJson();
    kinds["targets"][kSolid]["collectAction"] = "Clear";
    resources.WriteAsset("Levels/TargetEditorScriptable", kinds);
    BuildGoals(kSolids, {{kSolid, {"SolidBlock", "SolidBlock_2"}, 0}});
    TargetCounter& goal = Goal();
    ASSERT_EQ(goal.collectingAction, CollectingTypes::Clear);
    EXPECT_EQ(goal.count, 4);

    level->moveLoopHooks().checkSquares({});
    Goal().CheckTarget({At(0, 1), At(1, 1)}, true);
    EXPECT_EQ(Flights(), 0);
    // The single block is cleared by its last layer; the double one is not.
    Goal().CheckTarget({At(0, 1), At(1, 1)}, false);
    EXPECT_EQ(Flights(), 1);
    LetFlightsLand();
    EXPECT_EQ(goal.count, 3);
}

TEST_F(GoalTest, ReachBottomCollectsTheGoalPiecesRestingOnTheBottomRow) {
    BuildGoals({"EEE", "...", "...", "..."}, {{kIngredients, {"INGREDIENT"}, 2}}, [](json& record) {
        auto& squares = record["fields"][0]["levelSquares"];
        squares[10]["item"] = {{"ItemType", "INGREDIENT"}, {"Color", -1}};  // column 1 of the bottom row
        squares[7]["item"] = {{"ItemType", "INGREDIENT"}, {"Color", -1}};   // column 1 of row 2
    });
    TargetCounter& goal = Goal();
    Item* bottom = At(1, 3)->GetItem();
    Item* high = At(1, 2)->GetItem();
    ASSERT_EQ(bottom->currentType, ItemsTypes::INGREDIENT);
    ASSERT_EQ(high->currentType, ItemsTypes::INGREDIENT);
    EXPECT_TRUE(bottom->GetComponent<TargetComponent>());  // marked as it got its colour
    EXPECT_FALSE(At(0, 3)->GetItem()->GetComponent<TargetComponent>());
    EXPECT_FALSE(goal.IsTargetReachedSublevel());

    level->moveLoopHooks().checkBottom();
    EXPECT_EQ(Flights(), 1);
    EXPECT_EQ(high->square, At(1, 2));  // not on the bottom: stays
    LetFlightsLand();
    EXPECT_EQ(goal.count, 1);
    EXPECT_FALSE(bottom->gameObject()->activeSelf());  // back in the pool
    EXPECT_EQ(winLoseChecks, 0);

    // The other one is brought down onto the same bottom square; its landing collects it by itself
    // (even while the first flight from that square may still be under way), which reaches the goal
    // and asks the level flow.
    ASSERT_TRUE(RunUntil([&] { return !high->gameObject()->activeSelf(); }, 300));
    LetFlightsLand();
    EXPECT_EQ(goal.count, 0);
    EXPECT_EQ(winLoseChecks, 1);
    EXPECT_TRUE(goal.IsTotalTargetReached());
    EXPECT_TRUE(goal.IsTargetReachedSublevel());
}

TEST_F(GoalTest, StarGoalFollowsTheStarsOrTheScore) {
    BuildGoals({"EEE", "...", "..."}, {{kStars, {"star"}, 2}, {kStars, {"star"}, 2, true}});
    TargetCounter& stars = Goal(0);
    TargetCounter& score = Goal(1);
    EXPECT_EQ(stars.count, 2);
    EXPECT_EQ(score.count, level->levelData->star2);

    LevelManager::Score = level->levelData->star1;
    level->moveLoopHooks().checkStars();
    EXPECT_EQ(level->stars, 1);
    EXPECT_EQ(stars.count, 1);
    At(0, 2)->GetItem()->DestroyItem(true, true, nullptr, false);
    EXPECT_EQ(score.count, level->levelData->star2 - level->levelData->star1);

    LevelManager::Score = level->levelData->star2;
    level->moveLoopHooks().checkStars();
    EXPECT_EQ(level->stars, 2);
    EXPECT_EQ(stars.count, 0);
    EXPECT_TRUE(stars.IsTotalTargetReached());
    EXPECT_EQ(Flights(), 0);  // stars do not fly
}

struct ChangeCase {
    int start;
    int delta;
    bool blocked;
    int checks;
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << "count " << c.start << " changed by " << c.delta << (c.blocked ? ", touches blocked" : "");
}

class GoalChangeCount : public GoalTest, public ::testing::WithParamInterface<ChangeCase> {};

// Reaching 0 asks the level flow for its win/lose check, unless touches are blocked at that moment.
TEST_P(GoalChangeCount, AsksForTheWinLoseCheckOnReachingZero) {
    const ChangeCase c = GetParam();
    BuildGoals({"EEE", "...", "..."}, {{kCollect, {"item_01"}, c.start}});
    level->dragBlocked = c.blocked;
    Goal().changeCount(c.delta);
    EXPECT_EQ(Goal().count, std::max(0, c.start + c.delta));
    EXPECT_EQ(Goal().preCount, Goal().count);
    EXPECT_EQ(winLoseChecks, c.checks);
}

INSTANTIATE_TEST_SUITE_P(Cases, GoalChangeCount,
                         ::testing::Values(ChangeCase{1, -1, false, 1}, ChangeCase{1, -1, true, 0}, ChangeCase{3, -1, false, 0},
                                           ChangeCase{1, -2, false, 1}, ChangeCase{2, 1, false, 0}),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) {
                             const ChangeCase& c = info.param;
                             return "From" + std::to_string(c.start) + (c.delta < 0 ? "Minus" : "Plus") +
                                    std::to_string(std::abs(c.delta)) + (c.blocked ? "Blocked" : "");
                         });

// A flight heads for the icon that shows its picture.
TEST_F(GoalTest, FlightsHeadForTheIconShowingTheGoalPicture) {
    BuildGoals({"EEE", "...", "..."}, {{kCollect, {"item_01"}, 3}});
    auto iconObject = engine::GameObject::Create("Icon");
    auto imageObject = engine::GameObject::Create("Image");
    imageObject->transform()->SetParent(iconObject->transform(), false);
    auto icon = iconObject->AddComponent<TargetGUI>();
    auto image = imageObject->AddComponent<ui::Sprite>();
    icon->image = image.get();
    iconObject->transform()->SetPosition(engine::Vector3(30, 40, 0));
    icon->SetTarget(level->levelData->TargetCounters[0]);
    EXPECT_EQ(image->spriteName(), "item_01");
    EXPECT_EQ(TargetGUI::GetTargetGUIPosition("item_01"), engine::Vector3(30, 40, 0));
    EXPECT_EQ(TargetGUI::GetTargetGUIPosition("item_02"), engine::Vector3(0, 0, 0));

    Item* piece = At(0, 2)->GetItem();
    piece->colorableComponent->SetColor(0);
    level->moveLoopHooks().checkItems({piece});
    ASSERT_EQ(Flights(), 1);
    auto flight = level->animateItems.front().lock();
    EXPECT_EQ(flight->picture, "item_01");
    EXPECT_EQ(flight->linkObjectHash, At(0, 2)->hashCode);
    RunFrames(29);
    const auto p = flight->transform()->position();
    EXPECT_NEAR(p.x, 30, 0.01f);
    EXPECT_GT(p.y, 20);
    LetFlightsLand();
    EXPECT_EQ(Goal().count, 2);
}

}  // namespace
