// The marmalade and its flights: the target cascade step by step, claims,
// level-data targets, the reseeded random generator, wire squares, taps,
// partners and the conversion kind of a pooled piece.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "match3/items/ColorBombMarmaladeFixture.h"
#include "runtime/engine/ComponentRegistry.h"

using namespace Corvela;
using namespace match3_test;
using Scripts::Items::ItemMarmalade;
using Scripts::Items::MarmaladeFly;
using Scripts::Items::MarmaladeTargetable;

namespace {

// Stands in for the goals' marker on goal pieces where that component is not registered.
class GoalMarkerStandIn final : public engine::Behaviour {};

// Each test fills a board, puts the marmalade on a chosen square and then either calls single
// steps of a flight by hand or lets frames run. The flights are reached through the marmalades
// list of the piece, which holds three of them.
class MarmaladeTest : public SpecialsTest {
protected:
    ~MarmaladeTest() override {
        if (standIn_) engine::ComponentRegistry::Unregister("Corvela.TargetComponent");
    }

    // A board out of play, filled; the marmalade sits at (col, row).
    ItemMarmalade* Board(const std::vector<std::string>& rows, int col, int row, const std::function<void(json&)>& edit = nullptr) {
        Build(rows, edit);
        // The first fill has to end before Place, so that the marmalade is not put onto a board
        // that is still filling.
        EXPECT_TRUE(RunUntil([&] { return level->field()->firstFillDone; }, 300));
        auto* m = dynamic_cast<ItemMarmalade*>(Place(col, row, ItemsTypes::MARMALADE, 4));
        // This is an EXPECT because the ASSERT macros return nothing and do not compile in a
        // function with a result. After a failure m, possibly null, still goes back to the caller.
        EXPECT_TRUE(m && m->marmalades.size() == 3);
        return m;
    }

    void MarkAsGoalPiece(Item* piece) {
        if (!engine::ComponentRegistry::Find("Corvela.TargetComponent")) {
            engine::ComponentRegistry::Register<GoalMarkerStandIn>("Corvela.TargetComponent");
            standIn_ = true;
        }
        EXPECT_TRUE(piece->gameObject()->AddComponent("Corvela.TargetComponent"));
    }

    // Moves the flight at once, without its own motion, so the next FindTarget searches from this
    // square.
    static void FlyOver(MarmaladeFly& fly, Square* s) { fly.transform()->SetPosition(s->worldPosition()); }

private:
    bool standIn_ = false;
};

// Works on its own copy of the record and returns it. Squares lie row by row: (4, 2) on a board
// five wide is index 2 * 5 + 4 = 14. The sugar is added behind the blocks that the square already
// has.
json SugarAt(json record, int col, int row, int cols) {
    record["fields"][0]["levelSquares"][static_cast<std::size_t>(row * cols + col)]["blocks"].push_back({{"squareType", "SugarSquare"}});
    return record;
}

// The rows of the table fill these fields by position, so a field added in the middle shifts all
// values after it. A row that stops before col and row would expect its target at (0, 0).
struct CascadeCase {
    const char* name;
    std::vector<std::string> rows;
    bool sugarAt42 = false;
    bool setJelly = false;
    const char* goal = "";
    bool ingredientAt31 = false;   // a goal piece at (3, 1): the piece below it is the candidate
    bool plainInCageAt42 = false;  // the wire square (4, 2) holds a plain piece
    int flyCol = 0, flyRow = 1;
    int col, row;          // where the chosen target is
    bool square = false;   // the target is the square itself
};

// GoogleTest finds this by the argument's namespace and prints the case's name instead of its raw
// bytes.
void PrintTo(const CascadeCase& c, std::ostream* out) { *out << c.name; }

// Except in the last case, the flight starts at (0, 1) and the expected target is not the piece
// there, so merely taking the nearest piece would fail. In the jelly case (0, 1) is itself a jelly
// square, and the closest square without jelly is (0, 0), one step up. The last case sets no
// condition and expects the piece right under the flight.
const CascadeCase kCascade[] = {
    {"CagedPieceFirst", {"EEEEE", ".....", "....W"}, false, false, "", false, true, 0, 1, 4, 2},
    {"JellyLeavesJellySquares", {"EEEEE", "JJ...", "JJ..."}, false, true, "", false, false, 0, 1, 0, 0},
    {"SugarGoalSendsToSugar", {"EEEEE", ".....", "....."}, true, false, "SugarSquare", false, false, 0, 1, 4, 2},
    {"SolidGoalSendsToObstacles", {"EEEEE", ".....", "....S"}, false, false, "SolidBlock", false, false, 0, 1, 4, 2, true},
    {"BelowAGoalPiece", {"EEEEE", ".....", "....."}, false, false, "", true, false, 0, 1, 3, 2},
    {"DestroyableObstacle", {"EEEEE", ".....", "....S"}, false, false, "", false, false, 0, 1, 4, 2, true},
    {"NearestPiece", {"EEEEE", ".....", "....."}, false, false, "", false, false, 1, 1, 1, 1},
};

class MarmaladeCascadeTest : public MarmaladeTest, public testing::WithParamInterface<CascadeCase> {};

TEST_P(MarmaladeCascadeTest, FindTargetTakesTheFirstNonEmptyCandidateSetNearestFirst) {
    const CascadeCase& c = GetParam();
    // Sugar belongs to the level record, so it is added before the board is built from it.
    auto edit = [&](json& record) {
        if (c.sugarAt42) record = SugarAt(record, 4, 2, 5);
    };
    // The marmalade stands at (2, 0), which is neither a start nor an expected target in the
    // table.
    ItemMarmalade* m = Board(c.rows, 2, 0, edit);
    ASSERT_TRUE(m);
    if (c.plainInCageAt42) Place(4, 2, ItemsTypes::NONE, 1);
    if (c.ingredientAt31) MarkAsGoalPiece(Place(3, 1, ItemsTypes::INGREDIENT));
    MarmaladeFly& fly = *m->marmalades[0];
    fly.setJelly = c.setJelly;
    fly.setFlyTarget = c.goal;
    // The position, the jelly flag and the goal are inputs of the search and must be set before
    // FindTarget.
    FlyOver(fly, At(c.flyCol, c.flyRow));
    fly.FindTarget();
    // A targetable can stand for a square or for the piece on it, and obstacle cases expect the
    // square.
    const MarmaladeTargetable expected = c.square ? MarmaladeTargetable::Of(At(c.col, c.row)) : MarmaladeTargetable::Of(At(c.col, c.row)->GetItem());
    // Stops the test here on an empty target, since the next message asks the target's scene
    // object for its name.
    ASSERT_FALSE(fly.TargetItem.empty()) << "no target";
    EXPECT_TRUE(fly.TargetItem == expected) << "chose " << fly.TargetItem.GetSceneObject()->name();
    EXPECT_EQ(fly.TargetItem.GetMarmaladeTarget(), fly.gameObject()) << "the chosen target is claimed";
}

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(MarmaladeSteps, MarmaladeCascadeTest, testing::ValuesIn(kCascade),
                         [](const testing::TestParamInfo<CascadeCase>& info) { return std::string(info.param.name); });

TEST_F(MarmaladeTest, TwoFlightsNeverClaimTheSameTarget) {
    ItemMarmalade* m = Board({"EEEEE", ".....", "....."}, 4, 2);
    MarmaladeFly& a = *m->marmalades[0];
    MarmaladeFly& b = *m->marmalades[1];
    FlyOver(a, At(1, 1));
    FlyOver(b, At(1, 1));
    // Both flights hover over (1, 1). The first search claims that piece, so the second has to
    // settle for another one.
    a.FindTarget();
    b.FindTarget();
    ASSERT_FALSE(a.TargetItem.empty());
    ASSERT_FALSE(b.TargetItem.empty());
    EXPECT_TRUE(a.TargetItem == MarmaladeTargetable::Of(At(1, 1)->GetItem()));
    EXPECT_FALSE(a.TargetItem == b.TargetItem);
    // A flight that goes lets its target go.
    a.gameObject()->SetActive(false);
    // The claim is read through a newly made targetable, so it must be kept with the piece and not
    // in the flight's own TargetItem.
    EXPECT_EQ(MarmaladeTargetable::Of(At(1, 1)->GetItem()).GetMarmaladeTarget(), nullptr);
    MarmaladeFly& c = *m->marmalades[2];
    FlyOver(c, At(1, 1));
    c.FindTarget();
    EXPECT_TRUE(c.TargetItem == MarmaladeTargetable::Of(At(1, 1)->GetItem()));
}

TEST_F(MarmaladeTest, LevelDataTargetsAreClaimedFirstAndTheLiftOffReseedsTheGenerator) {
    ItemMarmalade* m = Board({"EEEEE", ".....", "....."}, 0, 2);
    MarmaladeFly& fly = *m->marmalades[0];
    // From (0, 2) the square (1, 1) is nearer than (3, 2), so choosing (3, 2) shows that the order
    // of the list counts, not the distance.
    fly.targets = {{3, 2}, {1, 1}};
    fly.StartFly();
    EXPECT_TRUE(fly.TargetItem == MarmaladeTargetable::Of(At(3, 2)->GetItem()));
    EXPECT_EQ(fly.sortingLayerName, "ItemMask");
    EXPECT_EQ(fly.sortingOrder, 30);

    fly.SetDirection();
    // The state after SetDirection is compared with a replay: seed with the flight's hash code,
    // then draw one point in the unit circle. One more or one fewer draw in SetDirection would
    // leave another state and fail.
    const auto after = engine::Random::state();
    engine::Random::InitState(fly.gameObject()->GetHashCode());
    (void)engine::Random::insideUnitCircle<engine::Vector2>();
    EXPECT_EQ(engine::Random::state(), after) << "the generator continues from the flight's own seed";
}

TEST_F(MarmaladeTest, OnAWireSquareOnlyTheWireGoes) {
    ItemMarmalade* m = Board({"EEEEE", ".....", "....W"}, 4, 2);
    // Makes sure that placing the marmalade left the wire in place, otherwise the check after
    // Destroy would prove nothing.
    ASSERT_EQ(m->square->type, SquareTypes::WireBlock);
    m->Destroy(m, nullptr);
    EXPECT_NE(m->square->type, SquareTypes::WireBlock);
    EXPECT_FALSE(m->destroyStarted);
    EXPECT_FALSE(m->destroying);
}

TEST_F(MarmaladeTest, FirstTapSelectsSecondLaunchesAndCountsAMove) {
    StartPlay();
    auto* m = dynamic_cast<ItemMarmalade*>(Place(4, 4, ItemsTypes::MARMALADE, 4));
    // Both values are read before the first tap and compared after the second, so a selecting tap
    // that also cost a move would show up as a difference of two.
    const int limit = level->levelData->limit, move = level->moveID;
    m->clickThis = true;
    m->OnClickHandler(m);
    EXPECT_TRUE(m->_isSelectedState);
    EXPECT_FALSE(m->destroyStarted);
    m->OnClickHandler(m);
    EXPECT_TRUE(m->destroyStarted);
    EXPECT_EQ(level->levelData->limit, limit - 1);
    EXPECT_EQ(level->moveID, move + 1);
    // The piece must be on the watch list before RunWatched starts. The wait ends once it has left
    // and the board has settled.
    watched = {m};
    ASSERT_TRUE(RunWatched([&] { return left.count(m) && AllSettled(); }));
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

TEST_F(MarmaladeTest, PartnersSetTheFlightsKindAndAMarmaladePartnerLaunchesItsOwn) {
    StartPlay();
    auto* m = dynamic_cast<ItemMarmalade*>(Place(4, 4, ItemsTypes::MARMALADE, 4));
    auto* other = dynamic_cast<ItemMarmalade*>(Place(5, 4, ItemsTypes::MARMALADE, 3));
    // With a second marmalade as partner both pieces launch, and the partner's flights keep NONE,
    // so they convert nothing.
    m->Check(m, other);
    EXPECT_TRUE(m->destroyStarted);
    EXPECT_TRUE(other->destroyStarted);
    for (const auto& fly : other->marmalades) EXPECT_EQ(fly->nextItemType, ItemsTypes::NONE);
    ASSERT_TRUE(RunWatched([&] { return AllSettled(); }));

    // The first pair is let settle before new pieces go onto the same squares, so its flights
    // cannot interfere with this half.
    auto* next = dynamic_cast<ItemMarmalade*>(Place(4, 4, ItemsTypes::MARMALADE, 4));
    Item* striped = Place(5, 4, ItemsTypes::VERTICAL_STRIPED, 2);
    next->Check(next, striped);
    for (const auto& fly : next->marmalades) EXPECT_EQ(fly->nextItemType, ItemsTypes::VERTICAL_STRIPED);
    ASSERT_TRUE(RunWatched([&] { return AllSettled(); }));
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

// The conversion kind of a flight belongs to one life of the piece: a pooled
// marmalade taken again does not turn its targets into an earlier partner's kind.
TEST_F(MarmaladeTest, ConversionKindDoesNotOutliveThePiece) {
    ItemMarmalade* m = Board({"EEEEE", ".....", "....."}, 4, 2);
    // Leaves the marks of a used life on the piece by hand. InitItem must clear them all, or the
    // next life would start as already destroyed, without a launch, or converting its targets.
    for (const auto& fly : m->marmalades) fly->nextItemType = ItemsTypes::HORIZONTAL_STRIPED;
    m->destroyStarted = true;
    m->noMarmaladeLaunch = true;
    m->InitItem();
    EXPECT_FALSE(m->destroyStarted);
    EXPECT_FALSE(m->noMarmaladeLaunch);
    for (const auto& fly : m->marmalades) {
        EXPECT_EQ(fly->nextItemType, ItemsTypes::NONE);
        EXPECT_TRUE(fly->gameObject()->activeSelf());
    }
}

// With nothing a flight may aim at it lands where it is after a while instead of holding the move loop.
TEST_F(MarmaladeTest, FlightWithNoTargetAtAllLandsInPlace) {
    // The only square holds the marmalade itself, so there is no other piece or square to aim at.
    ItemMarmalade* m = Board({"E"}, 0, 0);
    ASSERT_TRUE(m);
    // Board leaves the level out of play, so play is entered before the flights launch.
    level->SetGameStatus(GameState::Playing);
    m->Destroy(m, nullptr);
    ASSERT_TRUE(m->destroyStarted);
    ASSERT_TRUE(RunUntil([&] { return !m->gameObject()->activeSelf(); }, 60 * 10)) << "the marmalade never went";
}

}  // namespace

namespace {

// Flights take on an open goal that counts destroyed things (here the sugar squares).
TEST_F(MarmaladeTest, FlightsServeAnOpenDestroyGoal) {
    json record = SugarAt(LevelRecordJson({"EEEEE", ".....", "....."}, "SugarSquare"), 4, 2, 5);
    resources.WriteLevel(1, record, 5, 1);
    // The goal measures the board by its picture: it has to be the sugar square's, or the goal finds
    // nothing to count and is dropped once the board is built.
    json goals = GoalListJson(5, 1);
    goals["targets"][0]["sprites"] = json::array({{{"icon", "SugarSquare"}, {"uiSprite", true}}});
    resources.WriteAsset("Levels/Targets/TargetLevel1", goals);
    // The level and its goal list are written first, because LoadAndBuild reads them.
    MakeScene();
    ASSERT_TRUE(level->LoadAndBuild(1)) << (log.Errors().empty() ? "" : log.Errors().front());
    ASSERT_TRUE(RunUntil([&] { return level->field()->firstFillDone; }, 300));
    // Catches a goal that was dropped while the board was built, before the flights are blamed for
    // it.
    ASSERT_FALSE(level->levelData->TargetCounters.empty());
    auto* m = dynamic_cast<ItemMarmalade*>(Place(0, 2, ItemsTypes::MARMALADE, 4));
    ASSERT_TRUE(m);
    m->Destroy(m, nullptr);
    for (const auto& fly : m->marmalades) EXPECT_EQ(fly->setFlyTarget, "SugarSquare");
    // Stands for the piece that is on the sugar square now. The marmalade starts at the other end
    // of that row, so a flight that just took the nearest piece would not pick it first.
    const MarmaladeTargetable sugar = MarmaladeTargetable::Of(At(4, 2)->GetItem());
    ASSERT_TRUE(RunUntil([&] {
        // One flight is enough, and the check runs during the wait because a flight may hold this
        // target only for a while.
        for (const auto& fly : m->marmalades)
            if (fly->TargetItem == sugar) return true;
        return false;
    }, 400)) << "no flight went for the piece on the sugar square";
}

}  // namespace
