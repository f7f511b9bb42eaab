// The "MapSettings" data asset as the garden module's content gives it.
#include <gtest/gtest.h>

#include "garden/map/MapGrid.h"
#include "garden/map/MapSettings.h"
#include "runtime/engine/ScriptableObject.h"
#include "support/CapturedLog.h"

namespace {

using namespace Pellorin::Garden;

TEST(MapSettings, ReadsRowsOfNodesFromItsDataFile) {
    // The data text names its class in "$type", so the map types are registered before it is
    // loaded.
    RegisterMapTypes();
    testing_support::CapturedLog log;
    const char* text = R"({"$type": "Pellorin.Garden.MapSettings", "map": {"column": [
        {"row": [{"location": [0, 0], "walk": 1, "area": "Living", "depth": 12, "point": [1.5, -2]},
                 {"location": {"x": 1, "y": 0}, "walk": 0, "area": 104}]},
        {"row": [{"location": [0, 1], "walk": 1, "area": "Cutscene", "depth": -3, "point": {"x": 4, "y": 5}}]}]}})";
    // The text mixes both spellings of a pair, [0, 0] and {"x": 1, "y": 0}, and both forms of an
    // area, a name and an integer. The checks below show that 104 and "Cutscene" give the same
    // area.
    auto settings = engine::LoadDataAsset(text, "MapSettings").As<MapSettings>();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(log.Errors().empty());
    const auto& rows = settings->map.column;
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0].row.size(), 2u);
    const MapNode& first = rows[0].row[0];
    EXPECT_EQ(first.area, MapArea::Living);
    EXPECT_EQ(first.depth, 12);
    EXPECT_EQ(first.point.x, 1.5f);
    EXPECT_EQ(first.point.y, -2.0f);
    EXPECT_EQ(rows[0].row[1].location, Vector2Int(1, 0));
    EXPECT_EQ(rows[0].row[1].area, MapArea::Cutscene);
    EXPECT_EQ(rows[1].row[0].point.y, 5.0f);

    // The grid shares the asset's map.
    MapGrid grid(std::shared_ptr<const Map>(settings, &settings->map));
    EXPECT_EQ(grid.GetNode({0, 1}), &rows[1].row[0]);
    // The three nodes carry Living, Cutscene and Cutscene; an area is listed once, in the order it
    // is first met.
    EXPECT_EQ(grid.GetAreas(), (std::vector<MapArea>{MapArea::Living, MapArea::Cutscene}));
}

TEST(MapSettings, BadValuesAreLoggedWithTheirPlace) {
    RegisterMapTypes();
    testing_support::CapturedLog log;
    const char* text = R"({"$type": "Pellorin.Garden.MapSettings", "map": {"column": [
        {"row": [{"location": [0], "area": "Garden"}, {"location": [1, 0], "walk": 300}]}]}})";
    (void)engine::LoadDataAsset(text, "MapSettings");
    // One error for each bad value: two in the first node and one in the second. Loading goes on
    // after a bad value, and the places count from zero, so row[1] is the second node.
    EXPECT_EQ(log.Errors().size(), 3u);
    for (const char* line : {"MapSettings: Pellorin.Garden.MapSettings.map.column[0].row[0].location: expected a "
                             "location [x, y], got a list",
                             "MapSettings: Pellorin.Garden.MapSettings.map.column[0].row[0].area: expected a map "
                             "area, got \"Garden\"",
                             "MapSettings: Pellorin.Garden.MapSettings.map.column[0].row[1].walk: 300 is out of "
                             "range for this field"})
        EXPECT_TRUE(log.Has(engine::LogType::Error, line)) << line;
}

}  // namespace
