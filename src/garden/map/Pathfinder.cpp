#include "garden/map/Pathfinder.h"

#include <cstdlib>

namespace Pellorin::Garden {
namespace {

// Per-node search state, valid only where `stamp` equals the search's number,
// so a new search needs no clearing pass over the whole map.
struct Slot {
    double cost = 0;
    std::int32_t cameFrom = MapGrid::kNoNode;
    std::uint32_t stamp = 0;
};

struct SearchScratch {
    std::vector<Slot> slots;
    Pathfinder::PriorityQueue<std::int32_t> frontier;
    std::uint32_t search = 0;

    // The number of a new search over `count` nodes.
    std::uint32_t Begin(int count) {
        if (slots.size() < static_cast<std::size_t>(count)) slots.resize(static_cast<std::size_t>(count));
        frontier.Clear();
        if (++search == 0) {  // wrapped: old stamps could match again
            for (Slot& slot : slots) slot.stamp = 0;
            search = 1;
        }
        return search;
    }
};

// One per thread: concurrent searches never share state.
thread_local SearchScratch scratch;

}  // namespace

bool Pathfinder::AStarSearch(const MapGrid& graph, const MapNode* start, const MapNode* goal,
                             const MultiState* walkableAreas, Path& path) {
    path.clear();
    const int from = graph.IndexOf(start);
    const int to = graph.IndexOf(goal);
    if (from == MapGrid::kNoNode || to == MapGrid::kNoNode) return false;

    const std::uint32_t search = scratch.Begin(graph.NodeCount());
    Slot* slots = scratch.slots.data();
    auto& frontier = scratch.frontier;
    const Vector2Int target = goal->location;
    constexpr double kStepCost = 5.0;  // MapGrid::Cost onto a walkable node: every passable neighbour is one

    slots[from] = {0, from, search};
    frontier.Enqueue(from, 0);
    while (frontier.Count() > 0) {
        const double priority = frontier.PeekPriority();
        const std::int32_t current = frontier.Dequeue();
        // An entry queued before the node's cost last dropped: the node was
        // already expanded with its current cost, which now relaxes nothing.
        const Vector2Int here = graph.LocationAt(current);
        if (priority > slots[current].cost + std::abs(here.x - target.x) + std::abs(here.y - target.y)) continue;
        if (current == to) {
            for (std::int32_t at = to;; at = slots[at].cameFrom) {
                path.push_back(&graph.NodeAt(at));
                if (at == from) break;
            }
            std::reverse(path.begin(), path.end());
            return true;
        }
        const double newCost = slots[current].cost + kStepCost;
        for (const std::int32_t next : graph.NeighborIndices(current)) {
            if (next == MapGrid::kNoNode) continue;
            const std::uint32_t bit = graph.AreaBit(next);
            if (bit == 0) continue;
            if (walkableAreas != nullptr && (static_cast<std::uint32_t>(walkableAreas->GetValue()) & bit) == 0) continue;
            Slot& slot = slots[next];
            if (slot.stamp == search && !(newCost < slot.cost)) continue;
            slot = {newCost, current, search};
            const Vector2Int at = graph.LocationAt(next);
            frontier.Enqueue(next, newCost + std::abs(at.x - target.x) + std::abs(at.y - target.y));
        }
    }
    return false;
}

std::optional<Pathfinder::Path> Pathfinder::AStarSearch(const MapGrid& graph, const MapNode* start,
                                                        const MapNode* goal, const MultiState* walkableAreas) {
    Path path;
    if (!AStarSearch(graph, start, goal, walkableAreas, path)) return std::nullopt;
    return path;
}

std::optional<Pathfinder::Path> Pathfinder::AStarSearch(const MapGrid& graph,
                                                        const std::vector<const MapNode*>& waypoints) {
    Path result;
    Path leg;
    for (std::size_t i = 0; i + 1 < waypoints.size(); ++i) {
        if (!AStarSearch(graph, waypoints[i], waypoints[i + 1], nullptr, leg)) return std::nullopt;
        // Each leg but the last ends where the next one starts.
        const bool last = i + 2 == waypoints.size();
        result.insert(result.end(), leg.begin(), last ? leg.end() : leg.end() - 1);
    }
    return result;
}

}  // namespace Pellorin::Garden
