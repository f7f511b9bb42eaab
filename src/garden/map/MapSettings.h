#pragma once
// The "MapSettings" data asset of the garden module: the map its grid is
// built from. Its file is JSON as every data asset:
//   {"$type": "Pellorin.Garden.MapSettings",
//    "map": {"column": [{"row": [{"location": [0, 0], "walk": 1, "area": "Living",
//                                 "depth": 10, "point": [12.5, -3]}, ...]}, ...]}}
// "location" is [x, y] or {"x", "y"}; "area" is a number or an area name.
#include "garden/map/MapNode.h"
#include "runtime/engine/ScriptableObject.h"

namespace Pellorin::Garden {

class MapSettings : public engine::ScriptableObject {
public:
    Map map;
};

// Registers MapSettings and the records it holds (Map, MapRow, MapNode,
// Vector2Int) under "Pellorin.Garden." + their names. Safe to call again.
void RegisterMapTypes();

}  // namespace Pellorin::Garden
