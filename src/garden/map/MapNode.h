#pragma once
// The garden map as its data asset describes it: rows of nodes on a staggered
// grid. Each node carries its own grid location, walkability, area, drawing
// depth and world position; the grid (MapGrid) is built over these records
// and never changes them.
#include <cstdint>
#include <vector>

#include "garden/map/MapTypes.h"
#include "runtime/engine/Vector2.h"

namespace Pellorin::Garden {

struct MapNode {
    Vector2Int location;          // must equal the node's place: index in its row, row index
    std::uint8_t walk = 0;        // 1 walkable, anything else blocked
    MapArea area = MapArea::None;
    std::int32_t depth = 0;       // sorting order of what stands on the node
    engine::Vector2 point;        // world position; a path's waypoints are these with z = 0

    [[nodiscard]] bool Walkable() const { return walk == 1; }
};

// One row of nodes in x order.
struct MapRow {
    std::vector<MapNode> row;
};

// The rows in y order (the field keeps the name the asset gives it).
struct Map {
    std::vector<MapRow> column;
};

}  // namespace Pellorin::Garden
