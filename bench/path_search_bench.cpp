// Garden path search on a 256 x 256 staggered map with about a quarter of its
// nodes blocked, over a fixed set of start/goal pairs, against two baselines in
// the same iterations:
//  - the plain search with an unsorted open list scanned in full on every
//    dequeue and maps keyed by node (a copy of the tests' reference);
//  - Boost.Graph's astar_search on the same graph (an edge of cost 5 to every
//    walkable neighbour), the same Manhattan estimate, stopped at the goal.
// Counters: ratio_boost = our time / Boost's (goal: under 1.0) and
// ratio_linear = our time / the linear scan's; *_us are per set of pairs.
// All three build the node list of each path. Run the release build pinned to
// one core: taskset -c 2 build/release/pellorin_bench --benchmark_filter=PathSearch
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>

#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <vector>

#include "garden/map/MapGrid.h"
#include "garden/map/Pathfinder.h"
#include "support/LinearScanSearch.h"

namespace {

using Pellorin::MultiState;
using Pellorin::Garden::Map;
using Pellorin::Garden::MapArea;
using Pellorin::Garden::MapGrid;
using Pellorin::Garden::MapNode;
using Pellorin::Garden::Pathfinder;
using Path = std::vector<const MapNode*>;
using Clock = std::chrono::steady_clock;

constexpr int kSide = 256;
constexpr int kPairs = 16;

Map MakeMap() {
    std::mt19937 random(20260101);
    Map map;
    for (int y = 0; y < kSide; ++y) {
        auto& row = map.column.emplace_back().row;
        for (int x = 0; x < kSide; ++x) {
            MapNode node;
            node.location = {x, y};
            node.walk = random() % 4 == 0 ? 0 : 1;
            node.area = MapArea::Living;
            node.point = {static_cast<float>(x), static_cast<float>(y)};
            row.push_back(node);
        }
    }
    return map;
}

using garden_reference::LinearScanSearch;

using BoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                         boost::property<boost::edge_weight_t, double>>;
using Vertex = boost::graph_traits<BoostGraph>::vertex_descriptor;

struct FoundGoal {};

struct StopAtGoal : boost::default_astar_visitor {
    Vertex goal;
    explicit StopAtGoal(Vertex g) : goal(g) {}
    void examine_vertex(Vertex u, const BoostGraph&) const {
        if (u == goal) throw FoundGoal{};
    }
};

struct Manhattan : boost::astar_heuristic<BoostGraph, double> {
    const MapGrid* grid;
    int goalX, goalY;
    Manhattan(const MapGrid& g, const MapNode& goal) : grid(&g), goalX(goal.location.x), goalY(goal.location.y) {}
    double operator()(Vertex v) const {
        const auto& at = grid->NodeAt(static_cast<int>(v)).location;
        return std::abs(at.x - goalX) + std::abs(at.y - goalY);
    }
};

struct World {
    MapGrid grid{MakeMap()};
    BoostGraph graph{static_cast<std::size_t>(grid.NodeCount())};
    std::vector<std::pair<const MapNode*, const MapNode*>> pairs;
    std::vector<Vertex> predecessors;
    std::vector<double> distances;

    World() {
        for (int u = 0; u < grid.NodeCount(); ++u)
            for (int v : grid.NeighborIndices(u))
                if (v != MapGrid::kNoNode && grid.AreaBit(v) != 0)
                    boost::add_edge(static_cast<Vertex>(u), static_cast<Vertex>(v), 5.0, graph);
        predecessors.resize(static_cast<std::size_t>(grid.NodeCount()));
        distances.resize(static_cast<std::size_t>(grid.NodeCount()));
        // Walkable pairs that a path joins, far and near alike.
        std::mt19937 random(99);
        std::uniform_int_distribution<int> pick(0, grid.NodeCount() - 1);
        while (static_cast<int>(pairs.size()) < kPairs) {
            const MapNode* a = &grid.NodeAt(pick(random));
            const MapNode* b = &grid.NodeAt(pick(random));
            if (a->Walkable() && b->Walkable() && Pathfinder::AStarSearch(grid, a, b, nullptr)) pairs.emplace_back(a, b);
        }
    }

    bool BoostSearch(const MapNode* start, const MapNode* goal, Path& path) {
        const auto s = static_cast<Vertex>(grid.IndexOf(start));
        const auto g = static_cast<Vertex>(grid.IndexOf(goal));
        path.clear();
        try {
            boost::astar_search(graph, s, Manhattan(grid, *goal),
                                boost::predecessor_map(predecessors.data()).distance_map(distances.data()).visitor(
                                    StopAtGoal(g)));
        } catch (const FoundGoal&) {
            for (Vertex at = g;; at = predecessors[at]) {
                path.push_back(&grid.NodeAt(static_cast<int>(at)));
                if (at == s) break;
            }
            std::reverse(path.begin(), path.end());
            return true;
        }
        return false;
    }
};

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void BM_PathSearch(benchmark::State& state) {
    static World world;
    Path ours, theirs;
    double oursUs = 0, boostUs = 0, linearUs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (auto [start, goal] : world.pairs) {
            Pathfinder::AStarSearch(world.grid, start, goal, nullptr, ours);
            benchmark::DoNotOptimize(ours.data());
        }
        const auto t1 = Clock::now();
        for (auto [start, goal] : world.pairs) {
            world.BoostSearch(start, goal, theirs);
            benchmark::DoNotOptimize(theirs.data());
        }
        const auto t2 = Clock::now();
        for (auto [start, goal] : world.pairs) {
            auto path = LinearScanSearch(world.grid, start, goal, nullptr);
            benchmark::DoNotOptimize(path);
        }
        const auto t3 = Clock::now();
        oursUs += Micros(t1 - t0);
        boostUs += Micros(t2 - t1);
        linearUs += Micros(t3 - t2);
    }
    // The same shortest lengths (ties may be broken differently by Boost's queue).
    for (auto [start, goal] : world.pairs) {
        Pathfinder::AStarSearch(world.grid, start, goal, nullptr, ours);
        if (!world.BoostSearch(start, goal, theirs) || theirs.size() != ours.size()) {
            state.SkipWithError("Boost's path length differs from ours");
            return;
        }
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["ours_us"] = oursUs / n;
    state.counters["boost_us"] = boostUs / n;
    state.counters["linear_us"] = linearUs / n;
    state.counters["ratio_boost"] = boostUs > 0 ? oursUs / boostUs : 0;
    state.counters["ratio_linear"] = linearUs > 0 ? oursUs / linearUs : 0;
}
BENCHMARK(BM_PathSearch)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
