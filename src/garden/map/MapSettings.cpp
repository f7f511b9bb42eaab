/*
 * Binds the JSON keys of the map asset to the record members they fill, from the asset down to the
 * single node.
 */
#include "garden/map/MapSettings.h"

#include "garden/map/MapJsonFields.h"
#include "runtime/engine/ComponentRegistry.h"

namespace Pellorin::Garden {

using engine::ComponentRegistry;

void RegisterMapTypes() {
    // The location and area fields use the readers in MapJsonFields.h, so that include must stay.
    // The quoted keys must match the asset files.
    ComponentRegistry::Register<MapNode>("Pellorin.Garden.MapNode")
        .Field("location", &MapNode::location)
        .Field("walk", &MapNode::walk)
        .Field("area", &MapNode::area)
        .Field("depth", &MapNode::depth)
        .Field("point", &MapNode::point);
    ComponentRegistry::Register<MapRow>("Pellorin.Garden.MapRow").Field("row", &MapRow::row);
    ComponentRegistry::Register<Map>("Pellorin.Garden.Map").Field("column", &Map::column);
    ComponentRegistry::Register<MapSettings>("Pellorin.Garden.MapSettings").Field("map", &MapSettings::map);
}

}  // namespace Pellorin::Garden
