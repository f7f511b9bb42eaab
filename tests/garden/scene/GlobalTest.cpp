// The garden registry: assets through the "Garden" resource manager, the
// data assets and grid, scene look-ups, walkable sets, the camera-near
// search, the buildings' table and states, interaction look-ups, quest group
// and enumeration text.
#include "garden/scene/Global.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "garden/actors/MapUnitRecords.h"
#include "garden/map/MapGrid.h"
#include "garden/scene/GardenFixture.h"

namespace garden_test {
namespace {

using Pellorin::MultiState;
using Pellorin::Garden::ActorType;
using Pellorin::Garden::BuildingState;
using Pellorin::Garden::MapInteractionSettings;
using Pellorin::Garden::MapSettings;
using Pellorin::Garden::MapUnitInteractionConfig;

// Areas that share a bit cannot be told apart once they are in the set, so a set built from Entry
// also contains Street.
MultiState SetOf(std::initializer_list<MapArea> areas) {
    MultiState set;
    for (MapArea area : areas) set.Add(area);
    return set;
}

class GlobalTest : public GardenTest {};

TEST_F(GlobalTest, AssetsLoadThroughTheGardenManagerAndOnlyWithWhatTheyNeed) {
    auto settings = CacheMap({"..", ".."});
    engine::LoadedAsset answer;
    int calls = 0;
    // No frame runs between this call and the checks: the asset is cached, so the callback has to
    // fire before LoadAsset returns.
    Global::LoadAsset([&](engine::LoadedAsset a) { answer = a, ++calls; }, engine::AssetFilter::Any(), "MapSettings",
                      "Settings");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(answer.As<MapSettings>(), settings);

    CacheSkeleton("3", "12", {{"2_0", 1.0f}});
    std::shared_ptr<skeleton::SkeletonDataAsset> data;
    // The registry adds the "_SkeletonData" suffix itself: id 12 finds the asset cached as
    // "12_SkeletonData" in "MapSpines_3".
    Global::LoadSkeletonDataAsset([&](auto d) { data = d, ++calls; }, "12", "MapSpines_3");
    EXPECT_EQ(calls, 2);
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->GetSkeletonData()->FindAnimation("2_0"));

    // Without the facade no skeleton data loads; without a manager nothing answers.
    RemoveFacade();
    // The skeleton is still cached and its manager still present, so the missing facade alone
    // keeps this callback from running.
    Global::LoadSkeletonDataAsset([&](auto) { ++calls; }, "12", "MapSpines_3");
    Kestrune::LuaHelper::managers()->RemoveResourceManager(Global::name);
    RunFrames(1);  // the manager's object goes at the end of the frame
    Global::LoadAsset([&](engine::LoadedAsset) { ++calls; }, engine::AssetFilter::Any(), "MapSettings", "Settings");
    // One check covers both refused loads: an answer from either would have raised the count to 3.
    EXPECT_EQ(calls, 2);
}

TEST_F(GlobalTest, DataAssetsAreTakenOnlyOnceLoadedAndOfTheirType) {
    EXPECT_EQ(Global::settings(), nullptr);
    EXPECT_EQ(Global::grid(), nullptr);
    EXPECT_EQ(Global::interactionSettings(), nullptr);
    // settings() and grid() each log the missing map once, which makes 2; the grid depends on the
    // same asset.
    EXPECT_EQ(LinesWith("[ERROR] Map settings not loaded!"), 2);
    EXPECT_EQ(LinesWith("[ERROR] Map interaction settings not loaded!"), 1);

    // An asset of that name but another type does not count.
    Cache("Other", "MapInteractionSettings", engine::ScriptableObject::CreateInstance<MapSettings>());
    // The package "Other" is no obstacle in itself; the null comes from the asset being a
    // MapSettings under the wanted name.
    EXPECT_EQ(Global::interactionSettings(), nullptr);

    // The earlier misses are not remembered: once the asset is cached, the same accessors return
    // it.
    auto settings = CacheMap({"..", ".#"});
    EXPECT_EQ(Global::settings(), settings);
    auto grid = Global::grid();
    ASSERT_TRUE(grid);
    // Four cells less the one blocked by # leave 3 walkable nodes.
    EXPECT_EQ(grid->walkableNodes().size(), 3u);
    // A second call gives the same grid object, so node pointers taken from one call can be
    // compared with those of a later one.
    EXPECT_EQ(Global::grid(), grid);
}

TEST_F(GlobalTest, InteractionSettingsAreADataAssetOfTheirOwnType) {
    auto asset = engine::ScriptableObject::FromJson(
        R"({"$type": "Pellorin.Garden.MapInteractionSettings",
            "configs": [{"name": "Sit", "animations": [{"name": "Sit_F", "loopMin": 1, "loopMax": 3, "face": 1}]}]})",
        "MapInteractionSettings.asset");
    // Asserted first, because the static cast on the next line is only valid if "$type" really
    // produced this class.
    ASSERT_TRUE(std::dynamic_pointer_cast<MapInteractionSettings>(asset));
    Cache("Settings", "MapInteractionSettings", std::static_pointer_cast<MapInteractionSettings>(asset));
    auto settings = Global::interactionSettings();
    ASSERT_TRUE(settings);
    ASSERT_EQ(settings->configs.size(), 1u);
    EXPECT_EQ(settings->configs[0].name, "Sit");
    ASSERT_EQ(settings->configs[0].animations.size(), 1u);
    const auto& animation = settings->configs[0].animations[0];
    EXPECT_EQ(animation.name, "Sit_F");
    EXPECT_EQ(animation.loopMin, 1);
    EXPECT_EQ(animation.loopMax, 3);
    // The file stores the face as a number; 1 reads back as Front.
    EXPECT_EQ(animation.face, Pellorin::Garden::ActorFaceType::Front);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(GlobalTest, SceneLookUpsFindTheGardenObjectsOrMakeTheRoot) {
    EXPECT_EQ(Global::map(), nullptr);  // makes an empty "Scene"
    auto root = engine::GameObject::Find("Scene");
    ASSERT_TRUE(root);
    EXPECT_EQ(Global::scene(), root);
    EXPECT_EQ(Global::buildings(), nullptr);

    // Destroyed at once, not at the end of the frame, so that the root built by Buildings() is the
    // only "Scene" when the registry looks again. The checks that follow also show that it does
    // not cling to the destroyed root.
    engine::Object::DestroyImmediate(root);
    engine::Transform* buildings = Buildings();
    EXPECT_EQ(Global::buildings(), buildings);
    EXPECT_EQ(Global::map(), buildings->parent());
    EXPECT_EQ(Global::scene()->transform(), buildings->parent()->parent());

    Global::SetSceneActive(false);
    // scene() has to find the root even when it is inactive; a newly made, active root would fail
    // this check.
    EXPECT_FALSE(Global::scene()->activeSelf());
}

TEST_F(GlobalTest, WalkableSetsArePerActorType) {
    Global::SetActorWalkableState(MapArea::Living, ActorType::Major, true);
    Global::SetActorWalkableState(MapArea::Street, ActorType::Minor, true);
    EXPECT_TRUE(Global::GetActorWalkableState(MapArea::Living, ActorType::Major));
    // The same area was opened for Major only, so the two actor types must not share one set.
    EXPECT_FALSE(Global::GetActorWalkableState(MapArea::Living, ActorType::Minor));
    EXPECT_TRUE(Global::GetActorWalkableState(MapArea::Street, ActorType::Minor));
    // Special areas share bits with ordinary ones (101 is bit 5, Street's).
    EXPECT_TRUE(Global::GetActorWalkableState(MapArea::Entry, ActorType::Minor));
    // Removing Street clears the bit that made Entry walkable for Minor too.
    Global::SetActorWalkableState(MapArea::Street, ActorType::Minor, false);
    EXPECT_FALSE(Global::GetActorWalkableState(MapArea::Street, ActorType::Minor));
}

TEST_F(GlobalTest, FilterKeepsTheGridsOrdinaryAreasOfTheSetInGridOrder) {
    // Read row by row, the grid meets L, then the dot, then 6. The expected order is therefore
    // Living, Station, Area6, although the first case lists Station first.
    CacheMap({"CL.", "6E#"});
    struct Case {
        MultiState given;
        bool found;
        std::vector<MapArea> areas;
    };
    // In the second case Area8 is dropped because no cell has it. In the third, Cutscene and Entry
    // are special areas, so nothing remains and the result is false.
    const std::vector<Case> cases{
        {SetOf({MapArea::Station, MapArea::Living, MapArea::Area6}), true,
         {MapArea::Living, MapArea::Station, MapArea::Area6}},
        {SetOf({MapArea::Area6, MapArea::Area8}), true, {MapArea::Area6}},
        {SetOf({MapArea::Cutscene, MapArea::Entry}), false, {}},
    };
    for (const auto& c : cases) {
        MultiState filtered;
        filtered.Add(MapArea::Area16);  // replaced, not added to
        // Starts with an unrelated area, so the comparison below fails if the function appends to
        // the list instead of replacing it.
        std::vector<MapArea> areas{MapArea::Area9};
        EXPECT_EQ(Global::FilterActorSpecialWalkableAreas(c.given, filtered, areas), c.found);
        EXPECT_EQ(areas, c.areas);
        EXPECT_FALSE(filtered.Contain(MapArea::Area16));
        for (MapArea area : c.areas) EXPECT_TRUE(filtered.Contain(area));
        // The overload without outputs must give the same set. It runs the filter again, so the
        // one case that finds nothing logs its message twice, hence the 2 after the loop.
        EXPECT_EQ(Global::FilterActorSpecialWalkableAreas(c.given).GetValue(), filtered.GetValue());
    }
    EXPECT_EQ(LinesWith("No walking area found!"), 2);
}

TEST_F(GlobalTest, CameraNearNodeIsTheNearestNodeOrTheFirstWalkableOneReachedFromIt) {
    // Nodes stand at (10x, -10y).
    CacheMap({"...#", "#L##", "##.."});
    const auto grid = Global::grid();
    const MultiState station = SetOf({MapArea::Station});
    struct Case {
        engine::Vector3 camera;
        MultiState set;
        std::optional<Vector2Int> expected;
    };
    // Camera (21, -1) is closest to node (2, 0) at (20, 0). Camera (10, -5) is 5 units from both
    // (1, 0) and (1, 1), and the earlier row wins. Camera (0, -10) lies on the blocked node (0,
    // 1), whose upper neighbour (0, 0) is a Station. Area8 is nowhere on the map, so the search
    // runs out and gives null.
    const std::vector<Case> cases{
        {{21, -1, 0}, station, Vector2Int{2, 0}},
        // Exactly between rows 0 and 1: the first of the two.
        {{10, -5, 0}, SetOf({MapArea::Station, MapArea::Living}), Vector2Int{1, 0}},
        {{10, -10, 0}, SetOf({MapArea::Living}), Vector2Int{1, 1}},
        // Blocked nearest node: breadth-first, neighbours Up, Right, Down, Left.
        {{30, -20, 0}, station, Vector2Int{3, 2}},
        {{0, -10, 0}, station, Vector2Int{0, 0}},
        {{0, 0, 0}, SetOf({MapArea::Area8}), std::nullopt},
    };
    for (const auto& c : cases) {
        const MapNode* node = Global::GetCameraNearNode(c.camera, c.set);
        // Has to leave the iteration here, since the checks below read the expected location.
        if (!c.expected) {
            EXPECT_EQ(node, nullptr);
            continue;
        }
        ASSERT_NE(node, nullptr) << c.camera.x << "," << c.camera.y;
        EXPECT_EQ(node->location, *c.expected) << c.camera.x << "," << c.camera.y;
        // The result points into the registry's own grid and is not a copy, so the caller must not
        // delete it.
        EXPECT_EQ(node, grid->GetNode(*c.expected));
    }
}

TEST_F(GlobalTest, QuestGroupAndEnumerationText) {
    EXPECT_EQ(Global::GetQuestGroup(), "1");
    Global::SetQuestGroup("7");
    EXPECT_EQ(Global::GetQuestGroup(), "7");
    // An empty group is not stored as such; it brings back the default "1".
    Global::SetQuestGroup("");
    EXPECT_EQ(Global::GetQuestGroup(), "1");

    // A name gives its value, an empty text gives the fallback, digits are taken as the value
    // itself, and names separated by commas are combined into one value: Shabby with Ordinary
    // equals StyleOne.
    EXPECT_EQ(Global::StringToEnum("StyleTwo", BuildingState::None), BuildingState::StyleTwo);
    EXPECT_EQ(Global::StringToEnum("", BuildingState::Ordinary), BuildingState::Ordinary);
    EXPECT_EQ(Global::StringToEnum("4", BuildingState::None), BuildingState::StyleTwo);
    EXPECT_EQ(Global::StringToEnum("Shabby, Ordinary", BuildingState::None), BuildingState::StyleOne);
    // Wrong case, a trailing comma, letters after digits and an unknown name throw instead of
    // using the fallback, which is kept for empty text.
    for (const char* bad : {"styletwo", "StyleTwo,", "4x", "Nothing"})
        EXPECT_THROW((void)Global::StringToEnum(bad, BuildingState::None), std::invalid_argument) << bad;
}

TEST_F(GlobalTest, BadlyNamedOrRepeatedBuildingsAreLoggedAndLeftOutOfTheTable) {
    auto good = AddBuilding("3", "12");
    AddBuilding("3", "twelve");
    AddBuilding("3", "12");         // repeats 12
    AddBuilding("north", "14");     // area read from a parent that is no number
    auto authored = AddBuilding("north", "15");
    authored->area = MapArea::Living;  // its area is authored, so the parent's name is not read
    // A negative number is a valid id.
    auto inactive = AddBuilding("2", "-3");

    // Six buildings were added and three remain, in scene order: area 3, then north, then 2. All
    // are inactive, as AddBuilding leaves them, so the table does not depend on a building being
    // active.
    const auto& table = Global::mapUnits();
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0], std::make_pair(12, good));
    EXPECT_EQ(table[1], std::make_pair(15, authored));
    EXPECT_EQ(table[2], std::make_pair(-3, inactive));
    // One error each for "twelve", the second 12 and 14. Of the two buildings named 12 the first
    // keeps its place.
    EXPECT_EQ(log.Errors().size(), 3u);
    EXPECT_EQ(Global::GetBuilding(12), good);

    EXPECT_TRUE(Global::RemoveMapUnit(15));
    // Removing an id that is no longer in the table reports false and does nothing more.
    EXPECT_FALSE(Global::RemoveMapUnit(15));
    EXPECT_EQ(Global::GetBuilding(15), nullptr);
}

TEST_F(GlobalTest, BuildingStateIsTheStoredOneElseTheConfiguredOne) {
    // Before the root was looked up, a state is kept even for an unknown building.
    Global::SetBuildingState(99, BuildingState::StyleOne);
    // Checked before the entry is read, since indexing the table with an absent id would insert an
    // empty entry.
    ASSERT_EQ(Global::buildingCaches.count(99), 1u);
    EXPECT_EQ(Global::buildingCaches[99]->state, BuildingState::StyleOne);

    auto unit = AddBuilding("3", "12");
    unit->state = BuildingState::Ordinary;
    AddBuilding("3", "13");
    (void)Global::scene();
    // Nothing is stored for 12 yet, so the unit's own state answers; 13 was given none and shows
    // the default, Shabby.
    EXPECT_EQ(Global::GetBuildingState(12), BuildingState::Ordinary);
    EXPECT_EQ(Global::GetBuildingState(13), BuildingState::Shabby);
    // An unknown building counts as Destroyed, and the look-up logs it once.
    EXPECT_EQ(Global::GetBuildingState(7), BuildingState::Destroyed);
    EXPECT_EQ(LinesWith("Don't find building \"7\"."), 1);

    Global::SetBuildingState(12, BuildingState::StyleTwo);
    EXPECT_EQ(Global::GetBuildingState(12), BuildingState::StyleTwo);
    // After the root look-up an unknown id is refused and logged, unlike 99 above, which was
    // stored.
    Global::SetBuildingState(8, BuildingState::StyleTwo);
    EXPECT_EQ(LinesWith("Don't find building \"8\"."), 1);
    // Uses count, because indexing would itself create the entry whose absence is being checked.
    EXPECT_EQ(Global::buildingCaches.count(8), 0u);
}

TEST_F(GlobalTest, SettingTheConfiguredStateDropsTheOlderStoredOne) {
    auto unit = AddBuilding("3", "12");
    unit->state = BuildingState::Ordinary;
    (void)Global::scene();
    Global::SetBuildingState(12, BuildingState::StyleThree);
    // Equal to the unit's configured state, so the stored StyleThree is erased and not
    // overwritten. The look-up then falls back to the unit and still gives Ordinary.
    Global::SetBuildingState(12, BuildingState::Ordinary);
    EXPECT_EQ(Global::GetBuildingState(12), BuildingState::Ordinary);
    EXPECT_EQ(Global::buildingCaches.count(12), 0u);
}

TEST_F(GlobalTest, InteractionLookUps) {
    auto sit = MapUnitInteractionConfig{"Sit", {}, {}, {}};
    auto look = MapUnitInteractionConfig{"Look", {"Look_F"}, {}, {}};
    auto living = AddBuilding("2", "20");
    living->area = MapArea::Living;
    living->interactionSites.push_back({{1, 2}, Pellorin::Garden::MoveDirection::Up});
    // Sit comes second here, so finding it means searching past the first config.
    living->interactionConfigs = {look, sit};
    auto noSites = AddBuilding("2", "21");
    noSites->area = MapArea::Living;
    // Has the right area and config but no site, which is why 21 is missing from the results
    // below.
    noSites->interactionConfigs = {sit};
    auto street = AddBuilding("5", "22");
    street->area = MapArea::Street;
    street->interactionSites.push_back({{3, 3}, Pellorin::Garden::MoveDirection::Down});
    street->interactionConfigs = {sit};

    // A building qualifies with a config of that name, an area in the set and at least one
    // interaction site: 20 and 22 meet all three.
    EXPECT_EQ(Global::GetInteractionBuildings("Sit", SetOf({MapArea::Living, MapArea::Street})),
              (std::vector<int>{20, 22}));
    EXPECT_EQ(Global::GetInteractionBuildings("Sit", SetOf({MapArea::Living})), (std::vector<int>{20}));
    EXPECT_EQ(Global::GetInteractionBuildings("Look", SetOf({MapArea::Street})), (std::vector<int>{}));
    // Asserted because the next line dereferences the result, which is null when the building or
    // its config is missing.
    ASSERT_NE(Global::GetBuildingInteractionConfig(20, "Look"), nullptr);
    EXPECT_EQ(Global::GetBuildingInteractionConfig(20, "Look")->animations, std::vector<std::string>{"Look_F"});
    EXPECT_EQ(Global::GetBuildingInteractionConfig(21, "Look"), nullptr);
    EXPECT_EQ(Global::GetBuildingInteractionConfig(5, "Sit"), nullptr);

    // A location is free unless it is listed as taken, so one never mentioned before counts as
    // free.
    EXPECT_TRUE(Global::GetInteractionLocationFreeState({1, 2}));
    Global::SetInteractionLocationFreeState({1, 2}, false);
    // Taking a location twice leaves a single entry, so the one release below is enough to free
    // it.
    Global::SetInteractionLocationFreeState({1, 2}, false);
    EXPECT_EQ(Global::noFreeInteractionLocations.size(), 1u);
    EXPECT_FALSE(Global::GetInteractionLocationFreeState({1, 2}));
    Global::SetInteractionLocationFreeState({1, 2}, true);
    EXPECT_TRUE(Global::GetInteractionLocationFreeState({1, 2}));
}

TEST_F(GlobalTest, TouchListenersAreCalledOverACopy) {
    std::vector<std::string> calls;
    Pellorin::Garden::TouchBuildingDelegate second = [&](int id) { calls.push_back("second " + std::to_string(id)); };
    // Declared before it is assigned, because its body captures it by reference in order to remove
    // itself.
    Pellorin::Garden::TouchBuildingDelegate first;
    first = [&](int id) {
        calls.push_back("first " + std::to_string(id));
        Global::onTouchBuilding.Remove(first);
        // Removes a listener whose turn has not come yet. Over the live list "second 12" would be
        // lost; over the copy it still runs.
        Global::onTouchBuilding.Remove(second);
    };
    Global::onTouchBuilding.Add(first);
    Global::onTouchBuilding.Add(second);
    Global::onTouchBuilding.Invoke(12);
    // Both listeners are gone by now, so this call reaches nobody and no entry with 13 appears.
    Global::onTouchBuilding.Invoke(13);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 12", "second 12"}));
}

}  // namespace
}  // namespace garden_test
