#pragma once
// The garden's walkable graph, built once from the map asset and read-only
// afterwards: node look-ups by grid location, the staggered four-way
// neighbourhood, walkable nodes per area and passability under an actor's
// walkable-area set. Path searches on worker threads read it without locks.
//
// Rows alternate: a node of an odd row (odd y) has its Up and Left neighbours
// in the row before and its Right and Down neighbours in the row after, with
// the offsets of DIRS; even rows use DIRS2. Offsets apply to a node's stored
// location; look-ups index the rows by position (the two agree in a sound
// asset, and the build logs every node where they do not).
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

#include "framework/MultiState.h"
#include "garden/map/MapNode.h"
#include "garden/map/MapTypes.h"

namespace Pellorin::Garden {

class MapGrid {
public:
    // Offsets in the order Up, Right, Down, Left (MoveDirection i + 1 is entry i).
    static constexpr std::array<Vector2Int, 4> DIRS{{{0, -1}, {0, 1}, {-1, 1}, {-1, -1}}};  // odd rows
    static constexpr std::array<Vector2Int, 4> DIRS2{{{1, -1}, {1, 1}, {0, 1}, {0, -1}}};   // even rows
    static constexpr int kNoNode = -1;

    // Shares the map (a MapSettings asset's field can be passed with the
    // aliasing constructor, so the grid keeps the asset alive). Null builds an empty grid.
    explicit MapGrid(std::shared_ptr<const Map> map);
    explicit MapGrid(Map map);
    MapGrid(const MapGrid&) = delete;
    MapGrid& operator=(const MapGrid&) = delete;

    [[nodiscard]] const Map& map() const { return *map_; }
    // Every walkable node in row order, within a row in x order.
    [[nodiscard]] const std::vector<const MapNode*>& walkableNodes() const { return walkableNodes_; }
    // The areas with a walkable node, in the order their first walkable node was met.
    [[nodiscard]] const std::vector<MapArea>& GetAreas() const { return areas_; }
    // The area's walkable nodes; null when it has none.
    [[nodiscard]] const std::vector<const MapNode*>* GetAreaNodes(MapArea area) const;
    // A random node of the area, or of the whole map when the area has no
    // walkable node; null when the map has none. Draws from the engine's
    // seeded generator (main thread only), so a seeded run repeats.
    [[nodiscard]] const MapNode* GetWalkableNode(MapArea area) const;

    // The node at position x of row y; null outside the rows or that row.
    [[nodiscard]] const MapNode* GetNode(Vector2Int location) const;
    // Both values truncated towards zero (-0.5 finds row 0; -1 does not).
    [[nodiscard]] const MapNode* GetNode(float x, float y) const;
    [[nodiscard]] bool InBounds(const MapNode& node) const;

    // None for the same location and for a node that is not a neighbour.
    [[nodiscard]] static MoveDirection GetDirection(const MapNode& start, const MapNode& goal);
    // Null for None, Length and values above Left, and outside the map.
    [[nodiscard]] const MapNode* GetNeighbor(const MapNode& node, MoveDirection dir) const;
    [[nodiscard]] static const std::array<Vector2Int, 4>& Offsets(int row) { return (row & 1) != 0 ? DIRS : DIRS2; }

    // Walkable, and inside the set when there is one (area bit = area & 31).
    [[nodiscard]] static bool Passable(const MapNode& node, const MultiState* walkableAreas) {
        return node.walk == 1 && (walkableAreas == nullptr || walkableAreas->Contain(static_cast<int>(node.area)));
    }
    // The cost of a step: 5 onto a walkable node, else 1.
    [[nodiscard]] static double Cost(const MapNode& /*from*/, const MapNode& to) { return to.walk == 1 ? 5.0 : 1.0; }
    // The turn cost of going a -> b -> c: 0 without a or straight on, else 1.
    [[nodiscard]] static double Cost(const MapNode* a, const MapNode& b, const MapNode& c);

    // The existing neighbours of a node in the order Up, Right, Down, Left,
    // evaluated one offset per step; with a filter only the passable ones.
    class NeighborRange {
    public:
        class iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = const MapNode*;
            using difference_type = std::ptrdiff_t;
            using pointer = const MapNode* const*;
            using reference = const MapNode* const&;

            iterator() = default;
            reference operator*() const { return current_; }
            iterator& operator++() {
                ++slot_;
                Settle();
                return *this;
            }
            iterator operator++(int) {
                iterator before = *this;
                ++*this;
                return before;
            }
            friend bool operator==(const iterator& a, const iterator& b) { return a.slot_ == b.slot_; }

        private:
            friend class NeighborRange;
            iterator(const NeighborRange* range, int slot) : range_(range), slot_(slot) { Settle(); }
            void Settle();

            const NeighborRange* range_ = nullptr;
            int slot_ = 4;
            const MapNode* current_ = nullptr;
        };

        [[nodiscard]] iterator begin() const { return iterator(this, 0); }
        [[nodiscard]] iterator end() const { return iterator(); }

    private:
        friend class MapGrid;
        NeighborRange(const MapGrid& grid, const MapNode& node, const MultiState* walkableAreas, bool filter)
            : grid_(&grid), node_(&node), walkableAreas_(walkableAreas), filter_(filter) {}

        const MapGrid* grid_;
        const MapNode* node_;
        const MultiState* walkableAreas_;
        bool filter_;
    };
    // The set may change on another thread while the range is walked: each step reads the word then current.
    [[nodiscard]] NeighborRange Neighbors(const MapNode& node, const MultiState* walkableAreas) const {
        return NeighborRange(*this, node, walkableAreas, true);
    }
    [[nodiscard]] NeighborRange NeighborsIgnoreObstacle(const MapNode& node) const {
        return NeighborRange(*this, node, nullptr, false);
    }

    // Dense numbering of the nodes (row by row) for searches that keep
    // per-node state in flat arrays.
    [[nodiscard]] int NodeCount() const { return static_cast<int>(nodes_.size()); }
    [[nodiscard]] const MapNode& NodeAt(int index) const { return *nodes_[static_cast<std::size_t>(index)]; }
    // kNoNode for null and for a node that is not one of this grid's.
    [[nodiscard]] int IndexOf(const MapNode* node) const;
    // The stored location of the node at `index` (kept flat for searches).
    [[nodiscard]] Vector2Int LocationAt(int index) const { return locations_[static_cast<std::size_t>(index)]; }
    // The neighbours' indices in the order Up, Right, Down, Left, kNoNode where there is none.
    [[nodiscard]] const std::array<std::int32_t, 4>& NeighborIndices(int index) const {
        return neighbors_[static_cast<std::size_t>(index)];
    }
    // The set bit a walkable node needs (1 << (area & 31)); 0 for a blocked node.
    [[nodiscard]] std::uint32_t AreaBit(int index) const { return areaBits_[static_cast<std::size_t>(index)]; }

private:
    void Build();
    [[nodiscard]] int IndexAt(Vector2Int location) const;

    std::shared_ptr<const Map> map_;
    std::vector<const MapNode*> walkableNodes_;
    std::map<MapArea, std::vector<const MapNode*>> areaDict_;
    std::vector<MapArea> areas_;

    std::vector<int> rowStart_;  // index of each row's first node; one entry more than rows
    std::vector<const MapNode*> nodes_;
    std::vector<Vector2Int> locations_;
    std::vector<std::array<std::int32_t, 4>> neighbors_;
    std::vector<std::uint32_t> areaBits_;
};

}  // namespace Pellorin::Garden
