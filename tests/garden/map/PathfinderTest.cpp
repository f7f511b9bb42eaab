// A* path search on the garden grid: the rules' table on a small staggered
// map, the missing-node and chained-leg answers, and a randomised check
// against a plain linear-scan search (the reference below) and the shortest
// lengths of a breadth-first search.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <optional>
#include <random>
#include <thread>

#include "garden/map/MapFixture.h"
#include "garden/map/MapGrid.h"
#include "garden/map/Pathfinder.h"
#include "support/LinearScanSearch.h"

namespace {

using namespace garden_test;
using Pellorin::MultiState;
using Pellorin::Garden::MapGrid;
using Pellorin::Garden::Pathfinder;
using Path = std::vector<const MapNode*>;
using Locs = std::vector<Vector2Int>;

using garden_reference::LinearScanSearch;

// Fewest steps from start to goal, or -1.
int BreadthFirstSteps(const MapGrid& graph, const MapNode* start, const MapNode* goal, const MultiState* areas) {
    // The map also serves as the visited set: emplace does nothing for a known node, so the first
    // and therefore smallest count stands.
    std::map<const MapNode*, int> steps{{start, 0}};
    std::deque<const MapNode*> queue{start};
    while (!queue.empty()) {
        const MapNode* current = queue.front();
        queue.pop_front();
        // The goal is tested before any neighbour is looked at, so a start that is also the goal
        // gives 0. The start itself is never checked against the areas, which matches the rule of
        // the search under test.
        if (current == goal) return steps[current];
        for (const MapNode* next : graph.Neighbors(*current, areas))
            if (steps.emplace(next, steps[current] + 1).second) queue.push_back(next);
    }
    return -1;
}

// y0 .....   (2, 1) and (2, 3) both lead from (1, 2) to (2, 2) in two steps.
// y1 .....
// y2 ...S.   (3, 2) is Street
// y3 #....   (0, 3) is blocked
// y4 .....
const std::vector<std::string> kTableMap = {".....", ".....", "...S.", "#....", "....."};

// A dot in a drawn map is a Station node, so this set admits the dots and shuts out Street.
MultiState Stations() {
    MultiState s;
    s.Add(MapArea::Station);
    return s;
}

// The walk and area rules apply to nodes being entered, not to the start: a path may leave blocked
// (0, 3) or Street (3, 2), while a search towards either of them with the Station set finds
// nothing.
TEST(Pathfinder, FollowsTheSearchRules) {
    MapGrid grid(DrawMap(kTableMap));
    const MultiState stations = Stations();
    struct Case {
        const char* name;
        Vector2Int start, goal;
        // Null means no area filter. The last row of the table reaches Street (3, 2) that way,
        // though the Station set refuses the same goal.
        const MultiState* areas;
        std::optional<Locs> path;
    } cases[] = {
        {"start is goal", {1, 1}, {1, 1}, &stations, Locs{{1, 1}}},
        {"two neighbours", {1, 2}, {2, 1}, &stations, Locs{{1, 2}, {2, 1}}},
        {"blocked goal", {1, 2}, {0, 3}, &stations, std::nullopt},
        {"goal outside the set", {1, 2}, {3, 2}, &stations, std::nullopt},
        {"blocked start", {0, 3}, {0, 4}, &stations, Locs{{0, 3}, {0, 4}}},
        {"start outside the set", {3, 2}, {4, 3}, &stations, Locs{{3, 2}, {4, 3}}},
        // Up (2, 1) and Right (2, 3) reach (2, 2) at equal priority: Up was queued first, and the
        // equal cost through (2, 3) does not replace its predecessor.
        {"Up first on a tie", {1, 2}, {2, 2}, &stations, Locs{{1, 2}, {2, 1}, {2, 2}}},
        {"no set", {1, 2}, {3, 2}, nullptr, Locs{{1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto path = Pathfinder::AStarSearch(grid, grid.GetNode(c.start), grid.GetNode(c.goal), c.areas);
        // Fatal, because the locations can be compared only when both sides hold a path.
        ASSERT_EQ(path.has_value(), c.path.has_value());
        if (path) {
            EXPECT_EQ(Locations(*path), *c.path);
        }
    }
}

TEST(Pathfinder, MissingStartOrGoalAnswersNoPath) {
    MapGrid grid(DrawMap(kTableMap));
    const MapNode* node = grid.GetNode({1, 1});
    EXPECT_FALSE(Pathfinder::AStarSearch(grid, nullptr, node, nullptr));
    EXPECT_FALSE(Pathfinder::AStarSearch(grid, node, nullptr, nullptr));
    EXPECT_FALSE(Pathfinder::AStarSearch(grid, nullptr, nullptr, nullptr));
    // A node of another grid is no node of this one.
    MapGrid other(DrawMap(kTableMap));
    // The other grid has an equal node at the same location; nodes are told apart by address.
    EXPECT_FALSE(Pathfinder::AStarSearch(grid, node, other.GetNode({2, 2}), nullptr));
}

TEST(Pathfinder, ChainedSearchJoinsItsLegs) {
    MapGrid grid(DrawMap(kTableMap));
    auto at = [&](int x, int y) { return grid.GetNode({x, y}); };
    // The three legs have 2, 3 and 1 nodes. Each joint is kept once, so the result has 6 - 2 = 4
    // nodes, and the last leg, from (2, 2) to itself, adds nothing.
    auto chain = Pathfinder::AStarSearch(grid, Path{at(1, 1), at(1, 2), at(2, 2), at(2, 2)});
    ASSERT_TRUE(chain);
    EXPECT_EQ(Locations(*chain), (Locs{{1, 1}, {1, 2}, {2, 1}, {2, 2}}));
    // The legs ignore areas: Street (3, 2) is on the way.
    auto street = Pathfinder::AStarSearch(grid, Path{at(2, 2), at(3, 2)});
    ASSERT_TRUE(street);
    EXPECT_EQ(street->back(), at(3, 2));
    // With fewer than two nodes there is no leg to search. The answer is then an empty path, which
    // differs from the missing value that means no path.
    for (const Path& few : {Path{}, Path{at(1, 1)}}) {
        auto empty = Pathfinder::AStarSearch(grid, few);
        ASSERT_TRUE(empty);
        EXPECT_TRUE(empty->empty());
    }
}

TEST(Pathfinder, ChainWithALegWithoutPathAnswersNoPath) {
    MapGrid grid(DrawMap(kTableMap));
    auto at = [&](int x, int y) { return grid.GetNode({x, y}); };
    // Leaving blocked (0, 3) would be allowed, so it is the leg into it that fails, and one failed
    // leg voids the whole chain.
    EXPECT_FALSE(Pathfinder::AStarSearch(grid, Path{at(1, 1), at(0, 3), at(2, 2)}));  // blocked middle
    EXPECT_FALSE(Pathfinder::AStarSearch(grid, Path{at(1, 1), at(2, 2), nullptr}));
}

TEST(Pathfinder, QueueTakesTheLowestPriorityAndTheEarliestOnTies) {
    Pathfinder::PriorityQueue<char> queue;
    // The item 'a' is queued twice with different priorities, and both entries stay in the queue
    // and come out separately.
    for (auto [item, priority] : {std::pair{'a', 2.0}, {'b', 1.0}, {'c', 1.0}, {'d', 0.5}, {'e', 2.0}, {'a', 1.0}})
        queue.Enqueue(item, priority);
    std::string order;
    while (queue.Count() > 0) {
        order += queue.Dequeue();
        if (order == "db") queue.Enqueue('f', 1.0);  // queued later than c and the second a
    }
    // After d (0.5) and b, the entries at 1.0 are c, the second a and the late f, in that order.
    // The first a and e follow at 2.0.
    EXPECT_EQ(order, "dbcafae");
}

// Random maps with rows of different lengths, blocked nodes and several areas.
Map RandomMap(std::mt19937& random) {
    std::uniform_int_distribution<int> rows(1, 18), length(1, 18);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Between 70 and 98 percent of the nodes are open on average, so the rounds range from
    // cluttered maps to nearly free ones.
    const double open = 0.7 + 0.28 * unit(random);
    const std::string kinds = ".LS8C";
    std::vector<std::string> drawn(static_cast<std::size_t>(rows(random)));
    for (auto& row : drawn) {
        // Lengths start at 1, as does the number of rows, so a map has at least one node and the
        // index range 0 to NodeCount() - 1 is valid.
        row.resize(static_cast<std::size_t>(length(random)));
        for (char& c : row) c = unit(random) < open ? kinds[random() % kinds.size()] : '#';
    }
    return DrawMap(drawn);
}

TEST(Pathfinder, HeapSearchMatchesTheLinearScanOnRandomMaps) {
    // The fixed seed repeats the same maps from run to run. The standard leaves the distributions'
    // algorithms open, so another library may draw different maps.
    std::mt19937 random(2024);
    int found = 0;
    for (int round = 0; round < 60; ++round) {
        MapGrid grid(RandomMap(random));
        MultiState areas;
        // Each area is left out with a chance of about one in five, which gives some pairs no
        // path.
        for (MapArea a : {MapArea::Station, MapArea::Living, MapArea::Street, MapArea::Area8, MapArea::Cutscene})
            if (random() % 5 != 0) areas.Add(a);
        // Every fourth round, 15 of the 60, searches without an area filter.
        const MultiState* filter = round % 4 == 0 ? nullptr : &areas;
        std::uniform_int_distribution<int> pick(0, grid.NodeCount() - 1);
        for (int pair = 0; pair < 25; ++pair) {
            const MapNode* start = &grid.NodeAt(pick(random));
            const MapNode* goal = &grid.NodeAt(pick(random));
            SCOPED_TRACE(testing::Message() << "round " << round << " from " << testing::PrintToString(start->location)
                                            << " to " << testing::PrintToString(goal->location));
            auto expected = LinearScanSearch(grid, start, goal, filter);
            auto path = Pathfinder::AStarSearch(grid, start, goal, filter);
            ASSERT_EQ(path.has_value(), expected.has_value());
            const int steps = BreadthFirstSteps(grid, start, goal, filter);
            // When there is no path, all three searches have to agree on it.
            if (!path) {
                EXPECT_EQ(steps, -1);
                continue;
            }
            ++found;
            // Node for node, not just equal length: among several shortest paths the heap has to
            // settle ties as the linear scan does.
            ASSERT_EQ(*path, *expected);
            // A path of n nodes has n - 1 steps; this check does not depend on the reference
            // search being right about lengths.
            EXPECT_EQ(static_cast<int>(path->size()) - 1, steps);
        }
    }
    // Out of 60 * 25 = 1500 pairs.
    EXPECT_GT(found, 300);  // the maps are open enough for the check to mean something
}

TEST(Pathfinder, ConcurrentSearchesKeepTheirOwnState) {
    std::mt19937 random(7);
    std::vector<std::string> drawn(40, std::string(40, '.'));
    for (auto& row : drawn)
        for (char& c : row)
            if (random() % 4 == 0) c = '#';
    MapGrid grid(DrawMap(drawn));
    std::vector<std::pair<const MapNode*, const MapNode*>> pairs;
    std::uniform_int_distribution<int> pick(0, grid.NodeCount() - 1);
    for (int i = 0; i < 40; ++i) pairs.emplace_back(&grid.NodeAt(pick(random)), &grid.NodeAt(pick(random)));
    std::vector<std::optional<Path>> expected;
    // The expected paths are found on one thread before any worker starts, and the workers only
    // read them.
    for (auto [start, goal] : pairs) expected.push_back(Pathfinder::AStarSearch(grid, start, goal, nullptr));

    // Each thread counts in its own element, so the counters need no lock.
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&, t] {
            for (int repeat = 0; repeat < 5; ++repeat)
                for (std::size_t i = 0; i < pairs.size(); ++i) {
                    // The offset sends the threads to different pairs at the same time: thread 3
                    // begins at pair 21 and wraps round after pair 39.
                    const std::size_t k = (i + static_cast<std::size_t>(t) * 7) % pairs.size();
                    if (Pathfinder::AStarSearch(grid, pairs[k].first, pairs[k].second, nullptr) != expected[k])
                        ++mismatches[static_cast<std::size_t>(t)];
                }
        });
    // The counters may be read only after all the threads have ended.
    for (auto& w : workers) w.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

}  // namespace
