// The garden map grid: staggered neighbour offsets, bounds-checked look-ups
// on rows of different lengths, passability under walkable-area sets with
// their shared bits, costs, neighbour order, areas and random walkable nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "garden/map/MapGrid.h"
#include "garden/map/MapFixture.h"
#include "runtime/engine/Random.h"
#include "support/CapturedLog.h"

namespace {

using namespace garden_test;
using Pellorin::MultiState;
using Pellorin::Garden::MapGrid;
using Pellorin::Garden::MoveDirection;

// 7 rows of 5; a blocked node at (2, 2).
const std::vector<std::string> kOpenMap = {".....", ".....", "..#..", ".....", ".....", ".....", "....."};

// Neighbours always lie in the row above or below, and the parity of y decides the x shift. From
// an odd row, Up and Right keep x while Down and Left take x - 1; from an even row, Up and Right
// take x + 1 while Down and Left keep x. So Up from (3, 5) is (3, 4), but from (3, 4) it is (4,
// 3).
TEST(MapGrid, NeighbourOffsetsFollowTheRowParity) {
    MapGrid grid(DrawMap(kOpenMap));
    struct Case {
        Vector2Int node;
        MoveDirection dir;
        Vector2Int neighbour;
    } cases[] = {
        {{3, 5}, MoveDirection::Up, {3, 4}},    {{3, 5}, MoveDirection::Right, {3, 6}},
        {{3, 5}, MoveDirection::Down, {2, 6}},  {{3, 5}, MoveDirection::Left, {2, 4}},
        {{3, 4}, MoveDirection::Up, {4, 3}},    {{3, 4}, MoveDirection::Right, {4, 5}},
        {{3, 4}, MoveDirection::Down, {3, 5}},  {{3, 4}, MoveDirection::Left, {3, 3}},
        {{1, 1}, MoveDirection::Up, {1, 0}},    {{1, 2}, MoveDirection::Up, {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.node) + " dir " + std::to_string(static_cast<int>(c.dir)));
        const MapNode* node = grid.GetNode(c.node);
        ASSERT_NE(node, nullptr);
        const MapNode* next = grid.GetNeighbor(*node, c.dir);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->location, c.neighbour);
        // GetDirection must undo GetNeighbor, so both have to follow the same parity rule.
        EXPECT_EQ(MapGrid::GetDirection(*node, *next), c.dir);
    }
    // A node has no direction to itself, and direction values outside the four real ones give null
    // instead of reaching past the offsets.
    const MapNode& node = *grid.GetNode({1, 1});
    EXPECT_EQ(MapGrid::GetDirection(node, node), MoveDirection::None);
    EXPECT_EQ(MapGrid::GetDirection(node, *grid.GetNode({1, 3})), MoveDirection::None);  // two rows away
    for (auto dir : {MoveDirection::None, MoveDirection::Length, static_cast<MoveDirection>(9)})
        EXPECT_EQ(grid.GetNeighbor(node, dir), nullptr);
}

TEST(MapGrid, LookUpsAreBoundsCheckedPerRow) {
    // Rows of 3, 1 and 5 nodes: x is checked against its own row, so (1, 1) is outside although
    // (1, 0) and (1, 2) exist.
    MapGrid grid(DrawMap({"...", ".", "....."}));
    struct Case {
        Vector2Int at;
        bool found;
    } cases[] = {{{0, 0}, true}, {{2, 0}, true},  {{3, 0}, false},  {{0, 1}, true},   {{1, 1}, false},
                 {{4, 2}, true}, {{5, 2}, false}, {{-1, 0}, false}, {{0, -1}, false}, {{0, 3}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.at));
        const MapNode* node = grid.GetNode(c.at);
        EXPECT_EQ(node != nullptr, c.found);
        if (node) {
            EXPECT_EQ(node->location, c.at);
        }
        // The probe is not part of the grid and carries only a location, which shows that InBounds
        // judges by the location alone.
        MapNode probe;
        probe.location = c.at;
        EXPECT_EQ(grid.InBounds(probe), c.found);
    }

    // Fractions are cut towards zero: 2.9 becomes 2 and -0.5 becomes 0, which is inside, while
    // -1.0 stays outside. NaN and values such as 1e12 fit no int, so they have to be turned away
    // before the conversion.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct FloatCase {
        float x, y;
        const MapNode* expected;
    } floats[] = {
        {2.9f, 0.99f, grid.GetNode({2, 0})}, {1.99f, 2.9f, grid.GetNode({1, 2})}, {-0.5f, -0.5f, grid.GetNode({0, 0})},
        {-1.0f, 0.0f, nullptr},              {0.0f, 3.0f, nullptr},               {nan, 0.0f, nullptr},
        {0.0f, 1e12f, nullptr},              {-1e12f, 0.0f, nullptr},
    };
    for (const FloatCase& c : floats) EXPECT_EQ(grid.GetNode(c.x, c.y), c.expected) << c.x << ", " << c.y;

    // A grid over a null map answers look-ups like one without nodes.
    MapGrid empty(std::shared_ptr<const Map>{});
    EXPECT_EQ(empty.GetNode({0, 0}), nullptr);
}

TEST(MapGrid, PassableUsesTheSharedAreaBits) {
    MapGrid grid(DrawMap({"8S.#C6L"}));
    auto node = [&](int x) -> const MapNode& { return *grid.GetNode({x, 0}); };
    // Builds a set by adding areas one by one; areas that share a bit cannot be told apart in it
    // afterwards.
    auto set = [](std::initializer_list<MapArea> areas) {
        MultiState s;
        for (MapArea a : areas) s.Add(a);
        return s;
    };
    // Area8 is not listed, yet node 0 passes through the bit it shares with Cutscene. Code that
    // needs the exact area has to compare the node's area instead of asking the set.
    const MultiState cutscene = set({MapArea::None, MapArea::Station, MapArea::Cutscene});
    const MultiState entryOnly = set({MapArea::Entry});
    const MultiState area6 = set({MapArea::Area6});
    struct Case {
        int x;
        const MultiState* areas;
        bool passable;
    } cases[] = {
        {0, &cutscene, true},   // Area8 shares bit 8 with Cutscene
        {1, &cutscene, false},  {2, &cutscene, true},  {3, &cutscene, false},  // blocked: never
        {4, &cutscene, true},   {1, &entryOnly, true},  // Street shares bit 5 with Entry
        {2, &entryOnly, false}, {5, &area6, true},      {6, &area6, false},
        {3, nullptr, false},    {6, nullptr, true},     {0, nullptr, true},  // no set: every walkable node
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapGrid::Passable(node(c.x), c.areas), c.passable) << "node " << c.x;

    // The cost depends on the node entered: 5 for the Street node 1, 1 for the Station node 3.
    // Node 3 is blocked, so Cost does not look at passability; callers have to ask Passable first.
    EXPECT_EQ(MapGrid::Cost(node(0), node(1)), 5.0);
    EXPECT_EQ(MapGrid::Cost(node(0), node(3)), 1.0);
}

TEST(MapGrid, TurnCostIsOneOnAChangeOfDirection) {
    MapGrid grid(DrawMap(kOpenMap));
    auto at = [&](int x, int y) -> const MapNode& { return *grid.GetNode({x, y}); };
    // (1, 1) -Right-> (1, 2) -Right-> (2, 3): straight on; (1, 1) -Right-> (1, 2) -Up-> (2, 1): a turn.
    EXPECT_EQ(MapGrid::Cost(&at(1, 1), at(1, 2), at(2, 3)), 0.0);
    // Both steps start in even row 2, where Right leads to (2, 3) and Up to (2, 1). Having come by
    // Right, only the second changes direction.
    EXPECT_EQ(MapGrid::Cost(&at(1, 1), at(1, 2), at(2, 1)), 1.0);
    // Without a previous node, as at the start of a path, there is no direction to change and no
    // turn cost.
    EXPECT_EQ(MapGrid::Cost(nullptr, at(1, 2), at(2, 1)), 0.0);
}

TEST(MapGrid, NeighboursComeUpRightDownLeft) {
    MapGrid grid(DrawMap(kOpenMap));
    // Takes the range by value and walks it to the end, so the comparisons cover the order as well
    // as the members.
    auto collect = [](auto range) {
        std::vector<const MapNode*> out;
        for (const MapNode* n : range) out.push_back(n);
        return Locations(out);
    };
    using V = std::vector<Vector2Int>;
    // (2, 1) is odd: Up (2, 0), Right (2, 2) blocked, Down (1, 2), Left (1, 0).
    const MapNode& node = *grid.GetNode({2, 1});
    EXPECT_EQ(collect(grid.NeighborsIgnoreObstacle(node)), (V{{2, 0}, {2, 2}, {1, 2}, {1, 0}}));
    auto range = grid.Neighbors(node, nullptr);
    EXPECT_EQ(collect(range), (V{{2, 0}, {1, 2}, {1, 0}}));
    EXPECT_EQ(collect(range), (V{{2, 0}, {1, 2}, {1, 0}}));  // a sequence may be walked again
    // Corner (0, 0) is even: only Right (1, 1) and Down (0, 1) exist.
    EXPECT_EQ(collect(grid.NeighborsIgnoreObstacle(*grid.GetNode({0, 0}))), (V{{1, 1}, {0, 1}}));
    // Bottom right (4, 6) is even: only Left (4, 5) lies inside.
    EXPECT_EQ(collect(grid.Neighbors(*grid.GetNode({4, 6}), nullptr)), (V{{4, 5}}));

    // Under a set, only neighbours of its areas.
    MapGrid areas(DrawMap({"..", "SL", ".."}));
    // From (0, 0) the grid offers Right (1, 1), a Living node, and Down (0, 1), a Street node. The
    // set leaves only the first.
    MultiState living;
    living.Add(MapArea::Living);
    EXPECT_EQ(collect(areas.Neighbors(*areas.GetNode({0, 0}), &living)), (V{{1, 1}}));
}

TEST(MapGrid, AreasInFirstMetOrder) {
    testing_support::CapturedLog log;
    // Nodes are met row by row, left to right. The blocked node at (0, 0) has the area Station in
    // the drawn map, yet Street comes first in the list: blocked nodes do not count towards areas.
    MapGrid grid(DrawMap({"#SS", "L#.", "#C8", "SL#"}));
    EXPECT_EQ(grid.GetAreas(),
              (std::vector<MapArea>{MapArea::Street, MapArea::Living, MapArea::Station, MapArea::Cutscene,
                                    MapArea::Area8}));
    EXPECT_EQ(Locations(grid.walkableNodes()),
              (std::vector<Vector2Int>{{1, 0}, {2, 0}, {0, 1}, {2, 1}, {1, 2}, {2, 2}, {0, 3}, {1, 3}}));
    ASSERT_NE(grid.GetAreaNodes(MapArea::Street), nullptr);
    EXPECT_EQ(Locations(*grid.GetAreaNodes(MapArea::Street)), (std::vector<Vector2Int>{{1, 0}, {2, 0}, {0, 3}}));
    EXPECT_EQ(Locations(*grid.GetAreaNodes(MapArea::Living)), (std::vector<Vector2Int>{{0, 1}, {1, 3}}));
    EXPECT_EQ(grid.GetAreaNodes(MapArea::Entry), nullptr);  // shares Street's bit, yet is its own area
    EXPECT_EQ(&grid.GetAreas(), &grid.GetAreas());          // the list itself, not a copy
    EXPECT_TRUE(log.Errors().empty());
}

TEST(MapGrid, WalkableNodeIsDrawnFromTheAreaOrTheWholeMap) {
    // Three Street nodes among six walkable ones, few enough for 200 draws to reach each of them.
    MapGrid grid(DrawMap({"#SL", "L#S", "S.#"}));
    const auto& street = *grid.GetAreaNodes(MapArea::Street);
    std::set<const MapNode*> streetSeen;
    std::set<const MapNode*> anySeen;
    std::vector<const MapNode*> first;
    // A fixed seed makes the draws repeatable, so the check that every node was seen cannot fail
    // by chance.
    engine::Random::InitState(77);
    for (int i = 0; i < 200; ++i) {
        const MapNode* node = grid.GetWalkableNode(MapArea::Street);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->area, MapArea::Street);
        streetSeen.insert(node);
        first.push_back(node);
        const MapNode* any = grid.GetWalkableNode(MapArea::Area16);  // no such nodes: the whole map
        ASSERT_NE(any, nullptr);
        EXPECT_TRUE(any->Walkable());
        anySeen.insert(any);
    }
    EXPECT_EQ(streetSeen.size(), street.size());
    EXPECT_EQ(anySeen.size(), grid.walkableNodes().size());
    // The engine's seed fixes the draws.
    engine::Random::InitState(77);
    // The replay repeats the Area16 draw as well. Both calls take from the same generator, so
    // leaving it out would shift every Street draw after the first.
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(grid.GetWalkableNode(MapArea::Street), first[static_cast<std::size_t>(i)]);
        (void)grid.GetWalkableNode(MapArea::Area16);
    }
}

TEST(MapGrid, WalkableNodeOfAMapWithoutWalkableNodesIsNull) {
    // The blocked nodes are Station nodes by area, but neither the area nor the fallback to the
    // whole map may return them, so null is all that remains. Callers must be ready for it.
    MapGrid blocked(DrawMap({"##", "#"}));
    EXPECT_EQ(blocked.GetWalkableNode(MapArea::Station), nullptr);
    MapGrid empty(Map{});
    EXPECT_EQ(empty.GetWalkableNode(MapArea::None), nullptr);
}

TEST(MapGrid, NodeAwayFromItsPlaceIsLoggedAtBuild) {
    Map map = DrawMap({"...", "...", "..."});
    // The node stays at row 1, index 2, but now claims to be at (0, 2), a place another node
    // already holds.
    map.column[1].row[2].location = {0, 2};
    // The log has to be captured before the grid is built, since the mismatch is reported during
    // construction.
    testing_support::CapturedLog log;
    MapGrid grid(std::move(map));
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Map grid: the node at row 1, index 2 has location (0, 2); its "
                                                      "neighbours follow the stored location"}));
    // Look-ups go by place; neighbours by the stored location (an even row's offsets from (0, 2)).
    const MapNode* moved = grid.GetNode({2, 1});
    ASSERT_NE(moved, nullptr);
    // From (0, 2), in an even row, Up gives (1, 1). Going by its real place (2, 1), in an odd row,
    // it would be (2, 0).
    EXPECT_EQ(grid.GetNeighbor(*moved, MoveDirection::Up), grid.GetNode({1, 1}));
    // The index follows the place and not the stored location: three nodes in row 0 plus index 2
    // make 5.
    EXPECT_EQ(grid.IndexOf(moved), 5);
}

}  // namespace
