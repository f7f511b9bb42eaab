#pragma once
// A* path search on the garden's map grid, restricted to the areas an actor
// may walk on. Every step costs 5; the estimate is the Manhattan distance of
// the grid locations; neighbours are expanded Up, Right, Down, Left; a node's
// cost and predecessor change only on a strictly lower cost; among equal
// priorities the entry queued first is taken. So the path found is fixed by
// the grid alone, whatever the queue's inner order.
//
// Searches run on worker threads, several at once: each thread keeps its own
// scratch buffers (reused from search to search, so a search allocates only
// its result), and the grid is read-only. The walkable-area set may change on
// the main thread meanwhile; each passability test reads the word then current.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "framework/MultiState.h"
#include "garden/map/MapGrid.h"
#include "garden/map/MapNode.h"

namespace Pellorin::Garden {

class Pathfinder {
public:
    using Path = std::vector<const MapNode*>;

    // The open list: Dequeue answers the item of lowest priority, the earliest
    // queued among equal ones. An item may be queued several times. A binary
    // heap ordered on (priority, insertion number).
    template <typename T>
    class PriorityQueue {
    public:
        [[nodiscard]] int Count() const { return static_cast<int>(elements_.size()); }
        void Enqueue(T item, double priority) {
            elements_.push_back({priority, next_++, std::move(item)});
            std::push_heap(elements_.begin(), elements_.end(), Later);
        }
        // The priority Dequeue will answer next; only on a queue that is not empty.
        [[nodiscard]] double PeekPriority() const { return elements_.front().priority; }
        // Only on a queue that is not empty.
        T Dequeue() {
            std::pop_heap(elements_.begin(), elements_.end(), Later);
            T item = std::move(elements_.back().item);
            elements_.pop_back();
            return item;
        }
        // Empties the queue and keeps its storage.
        void Clear() {
            elements_.clear();
            next_ = 0;
        }

    private:
        struct Entry {
            double priority;
            std::uint64_t order;
            T item;
        };
        static bool Later(const Entry& a, const Entry& b) {
            return a.priority != b.priority ? a.priority > b.priority : a.order > b.order;
        }
        std::vector<Entry> elements_;
        std::uint64_t next_ = 0;
    };

    // The nodes from start to goal, both included; none when there is no path
    // (a null start or goal, a goal outside the set or blocked, a cut-off goal,
    // a node that is not the grid's). A null set filters no area. The start's
    // own passability is not tested.
    [[nodiscard]] static std::optional<Path> AStarSearch(const MapGrid& graph, const MapNode* start,
                                                         const MapNode* goal, const MultiState* walkableAreas);
    // The same into `path` (replaced; left empty when false), for callers that reuse it.
    static bool AStarSearch(const MapGrid& graph, const MapNode* start, const MapNode* goal,
                            const MultiState* walkableAreas, Path& path);
    // The legs between consecutive waypoints, searched without an area filter,
    // joined into one list (each shared waypoint once). Fewer than two
    // waypoints give an empty list; a leg without a path gives none.
    [[nodiscard]] static std::optional<Path> AStarSearch(const MapGrid& graph, const std::vector<const MapNode*>& waypoints);

    [[nodiscard]] static double Heuristic(const MapNode& a, const MapNode& b) {
        return std::abs(a.location.x - b.location.x) + std::abs(a.location.y - b.location.y);
    }
};

}  // namespace Pellorin::Garden
