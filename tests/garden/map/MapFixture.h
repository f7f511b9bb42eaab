#pragma once
// Test helper: small garden maps drawn as text, one string per row, one
// character per node: '.' a walkable Station node, '#' a blocked one, and
// walkable nodes of other areas: 'L' Living, 'S' Street, '6' Area6, '8' Area8,
// 'E' Entry, 'X' Exit, 'C' Cutscene. Node (x, y) stands at (10x, -10y) with depth y.
#include <ostream>
#include <string>
#include <vector>

#include "garden/map/MapNode.h"

namespace garden_test {

using Pellorin::Garden::Map;
using Pellorin::Garden::MapArea;
using Pellorin::Garden::MapNode;
using Pellorin::Garden::Vector2Int;

inline MapArea AreaOf(char c) {
    switch (c) {
        case 'L': return MapArea::Living;
        case 'S': return MapArea::Street;
        case '6': return MapArea::Area6;
        case '8': return MapArea::Area8;
        case 'E': return MapArea::Entry;
        case 'X': return MapArea::Exit;
        case 'C': return MapArea::Cutscene;
        default: return MapArea::Station;
    }
}

inline Map DrawMap(const std::vector<std::string>& rows) {
    Map map;
    for (std::size_t y = 0; y < rows.size(); ++y) {
        auto& row = map.column.emplace_back().row;
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            MapNode node;
            node.location = {static_cast<int>(x), static_cast<int>(y)};
            node.walk = rows[y][x] == '#' ? 0 : 1;
            node.area = AreaOf(rows[y][x]);
            node.depth = static_cast<int>(y);
            node.point = {10.0f * static_cast<float>(x), -10.0f * static_cast<float>(y)};
            row.push_back(node);
        }
    }
    return map;
}

// "(x, y)" of every node, for readable comparisons of paths.
inline std::vector<Vector2Int> Locations(const std::vector<const MapNode*>& nodes) {
    std::vector<Vector2Int> out;
    out.reserve(nodes.size());
    for (const MapNode* node : nodes) out.push_back(node->location);
    return out;
}

}  // namespace garden_test

namespace Pellorin::Garden {
// Lets gtest print locations in failure messages.
inline void PrintTo(Vector2Int v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
}  // namespace Pellorin::Garden
