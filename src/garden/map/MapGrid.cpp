/*
 * Flattens the map's rows into parallel arrays that share one dense index, then answers location,
 * neighbour and area queries from them. Both constructors run Build, the only writer of those
 * arrays. Location look-ups all pass through IndexAt, which holds the bounds check. The node
 * pointers aim into the storage of the map, which the grid keeps alive by shared ownership.
 */
#include "garden/map/MapGrid.h"

#include <cmath>
#include <functional>
#include <limits>

#include "runtime/engine/Debug.h"
#include "runtime/engine/Random.h"

namespace Pellorin::Garden {
namespace {

// A badly authored map would otherwise flood the log with one line per node.
constexpr int kMaxLocationErrors = 20;

}  // namespace

// A null map is replaced by an empty one, so map_ can be dereferenced everywhere without a check.
MapGrid::MapGrid(std::shared_ptr<const Map> map) : map_(map ? std::move(map) : std::make_shared<const Map>()) {
    Build();
}

MapGrid::MapGrid(Map map) : map_(std::make_shared<const Map>(std::move(map))) { Build(); }

void MapGrid::Build() {
    const auto& rows = map_->column;
    rowStart_.reserve(rows.size() + 1);
    std::size_t total = 0;
    for (const MapRow& row : rows) {
        rowStart_.push_back(static_cast<int>(total));
        total += row.row.size();
    }
    // The closing entry lets the last row's length be found like the others. Rows of 3 and 2 nodes
    // give 0, 3, 5.
    rowStart_.push_back(static_cast<int>(total));
    nodes_.reserve(total);
    locations_.reserve(total);
    areaBits_.reserve(total);

    int misplaced = 0;
    for (std::size_t y = 0; y < rows.size(); ++y) {
        const auto& row = rows[y].row;
        for (std::size_t x = 0; x < row.size(); ++x) {
            const MapNode& node = row[x];
            nodes_.push_back(&node);
            locations_.push_back(node.location);
            if (node.location != Vector2Int(static_cast<int>(x), static_cast<int>(y))) {
                if (misplaced < kMaxLocationErrors)
                    engine::Debug::LogErrorFormat(
                        "Map grid: the node at row {}, index {} has location ({}, {}); its neighbours follow the "
                        "stored location",
                        y, x, node.location.x, node.location.y);
                ++misplaced;
            }
            if (!node.Walkable()) {
                // Blocked nodes still push an entry, which keeps areaBits_ in step with nodes_; a
                // zero bit matches no area set.
                areaBits_.push_back(0);
                continue;
            }
            // The mask keeps the shift below 32, so areas 32 apart share a bit: area 33 gives bit
            // 1, as area 1 does.
            areaBits_.push_back(std::uint32_t{1} << (static_cast<unsigned>(node.area) & 31u));
            walkableNodes_.push_back(&node);
            auto [list, added] = areaDict_.try_emplace(node.area);
            // areaDict_ sorts by area, so the order of first meeting has to be recorded
            // separately.
            if (added) areas_.push_back(node.area);
            list->second.push_back(&node);
        }
    }
    // With 25 misplaced nodes, 20 are logged one by one and this line reports 5 more.
    if (misplaced > kMaxLocationErrors)
        engine::Debug::LogErrorFormat("Map grid: {} more nodes have a location other than their place",
                                      misplaced - kMaxLocationErrors);

    neighbors_.resize(total);
    for (std::size_t i = 0; i < total; ++i) {
        const Vector2Int location = locations_[i];
        // The row's parity picks the offsets: (2, 1) is odd and gets (2, 0), (2, 2), (1, 2), (1,
        // 0).
        const auto& offsets = Offsets(location.y);
        for (std::size_t d = 0; d < 4; ++d) neighbors_[i][d] = IndexAt(location + offsets[d]);
    }
}

// Rows may differ in length, so x is checked against its own row. With row starts 0, 3, 5,
// location (1, 1) gives 4, while (2, 1) is outside.
int MapGrid::IndexAt(Vector2Int location) const {
    if (location.y < 0 || static_cast<std::size_t>(location.y) >= map_->column.size()) return kNoNode;
    const auto y = static_cast<std::size_t>(location.y);
    if (location.x < 0 || location.x >= rowStart_[y + 1] - rowStart_[y]) return kNoNode;
    return rowStart_[y] + location.x;
}

int MapGrid::IndexOf(const MapNode* node) const {
    if (node == nullptr) return kNoNode;
    // The stored location is only a first guess; the pointer comparison also turns down a copy of
    // a node from elsewhere.
    int index = IndexAt(node->location);
    if (index != kNoNode && nodes_[static_cast<std::size_t>(index)] == node) return index;
    // A node away from its place: find the row whose storage holds it.
    const auto& rows = map_->column;
    for (std::size_t y = 0; y < rows.size(); ++y) {
        const auto& row = rows[y].row;
        // std::less gives a total order over pointers into different arrays, which the plain
        // operators do not promise.
        if (!row.empty() && std::less_equal<>()(row.data(), node) && std::less<>()(node, row.data() + row.size()))
            return rowStart_[y] + static_cast<int>(node - row.data());
    }
    return kNoNode;
}

const std::vector<const MapNode*>* MapGrid::GetAreaNodes(MapArea area) const {
    auto it = areaDict_.find(area);
    return it == areaDict_.end() ? nullptr : &it->second;
}

const MapNode* MapGrid::GetWalkableNode(MapArea area) const {
    const auto* list = GetAreaNodes(area);
    if (list == nullptr) list = &walkableNodes_;
    // Area lists hold at least one node, so this catches a map without walkable nodes.
    if (list->empty()) return nullptr;
    return (*list)[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list->size())))];
}

const MapNode* MapGrid::GetNode(Vector2Int location) const {
    const int index = IndexAt(location);
    return index == kNoNode ? nullptr : nodes_[static_cast<std::size_t>(index)];
}

const MapNode* MapGrid::GetNode(float x, float y) const {
    // Values beyond int (or not numbers at all) lie outside every map.
    constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
    const float tx = std::trunc(x);
    const float ty = std::trunc(y);
    // NaN fails every comparison, so the negated form rejects it before the cast to int, which
    // would be undefined.
    if (!(std::abs(tx) <= kLimit) || !(std::abs(ty) <= kLimit)) return nullptr;
    return GetNode(Vector2Int(static_cast<int>(tx), static_cast<int>(ty)));
}

bool MapGrid::InBounds(const MapNode& node) const { return IndexAt(node.location) != kNoNode; }

// Only the start's row decides the offsets. From (2, 1) to (1, 2) the step is (-1, 1), entry 2, so
// the result is 3, Down.
MoveDirection MapGrid::GetDirection(const MapNode& start, const MapNode& goal) {
    if (start.location == goal.location) return MoveDirection::None;
    const auto& offsets = Offsets(start.location.y);
    for (std::size_t i = 0; i < offsets.size(); ++i)
        if (start.location + offsets[i] == goal.location) return static_cast<MoveDirection>(i + 1);
    return MoveDirection::None;
}

const MapNode* MapGrid::GetNeighbor(const MapNode& node, MoveDirection dir) const {
    const auto step = static_cast<int>(dir);
    // The check must precede the indexing, as step - 1 is used directly as an array position.
    if (step < 1 || step > 4) return nullptr;
    return GetNode(node.location + Offsets(node.location.y)[static_cast<std::size_t>(step - 1)]);
}

double MapGrid::Cost(const MapNode* a, const MapNode& b, const MapNode& c) {
    if (a == nullptr) return 0;
    // Directions are compared because offsets change with the row: (2, 3) to (2, 2) to (3, 1) is
    // Up twice and costs 0.
    return GetDirection(*a, b) == GetDirection(b, c) ? 0 : 1;
}

// Moves to the next slot that yields a node, or stops at slot 4, which equals end() because
// equality looks at the slot alone. The iterator points to its range, so the range must outlive
// it.
void MapGrid::NeighborRange::iterator::Settle() {
    if (range_ == nullptr) {
        slot_ = 4;
        return;
    }
    const auto& offsets = Offsets(range_->node_->location.y);
    for (; slot_ < 4; ++slot_) {
        const MapNode* next = range_->grid_->GetNode(range_->node_->location + offsets[static_cast<std::size_t>(slot_)]);
        if (next == nullptr) continue;
        if (range_->filter_ && !Passable(*next, range_->walkableAreas_)) continue;
        current_ = next;
        return;
    }
    current_ = nullptr;
}

}  // namespace Pellorin::Garden
