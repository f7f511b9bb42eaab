/*
 * Holds the garden's shared state in static members and answers queries on it. Assets and scene
 * objects are looked up on first use, cached, and looked up again once the cached one is gone. The
 * look-ups build on each other: the grid needs the settings, which need the resource manager,
 * while the building table needs the buildings' object, found through the map and the scene.
 * Building states combine two sources, the unit's own state and an override in buildingCaches that
 * wins when present. The camera search is the one part written to run beside the main thread, so
 * it reads the finished grid and triggers no look-up.
 */
#include "garden/scene/Global.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <deque>

#include "framework/BBKeys.h"
#include "framework/Blackboard.h"
#include "garden/actors/MapUnit.h"
#include "garden/actors/MapUnitRecords.h"
#include "garden/map/MapGrid.h"
#include "garden/map/MapSettings.h"
#include "garden/scene/MapCamera.h"
#include "resources/LuaHelper.h"
#include "resources/ResourceManager.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Transform.h"
#include "runtime/mvc/Facade.h"
#include "runtime/skeleton/SkeletonAnimation.h"

namespace Pellorin::Garden {

MultiState Global::majorWalkableAreas;
MultiState Global::minorWalkableAreas;
std::map<int, std::shared_ptr<BuildingCache>> Global::buildingCaches;
std::vector<Vector2Int> Global::noFreeInteractionLocations;
engine::Event<void(int)> Global::onTouchBuilding;
std::string Global::questGroup;

// Weak pointers here cache objects without keeping them alive, so each use must lock them and be
// ready to search again. The settings and the grid are held strongly.
std::weak_ptr<AssetBundles::ResourceManager> Global::_resMgr;
std::shared_ptr<MapSettings> Global::_settings;
std::shared_ptr<const MapGrid> Global::_grid;
std::shared_ptr<MapInteractionSettings> Global::_interactionSettings;
std::weak_ptr<MapCamera> Global::_mapCamera;
std::weak_ptr<engine::GameObject> Global::_scene;
std::weak_ptr<engine::Transform> Global::_map;
std::weak_ptr<engine::Transform> Global::_buildings;
Global::MapUnitTable Global::_mapUnits;
bool Global::_mapUnitsBuilt = false;

// --- assets ---

bool Global::HasFacade() { return Blackboard::Get<std::shared_ptr<mvc::Facade>>(BBKeys::AppFacade) != nullptr; }

// A successful lock is not enough: the object must also pass engine::Alive, or it is looked up
// afresh. May return null, which every caller has to handle.
std::shared_ptr<AssetBundles::ResourceManager> Global::resMgr() {
    auto cached = _resMgr.lock();
    if (engine::Alive(cached)) return cached;
    // Asked before the managers exist, the look-up itself logs; the garden runs without them.
    if (!Kestrune::LuaHelper::managers()) return nullptr;
    cached = Kestrune::LuaHelper::GetResourceManager(name);
    _resMgr = cached;
    return cached;
}

void Global::LoadAsset(AssetCallback callback, const engine::AssetFilter& type, const std::string& assetName,
                       const std::string& package) {
    // Without a manager the request is dropped, so a caller must not wait for the callback to
    // learn of a failure.
    auto manager = resMgr();
    if (!manager) return;
    manager->LoadAsset(package, assetName, false, type,
                       [callback = std::move(callback)](engine::LoadedAsset asset) {
                           // An empty std::function throws when called, so a caller that wants no
                           // answer may pass one.
                           if (callback) callback(std::move(asset));
                       });
}

void Global::LoadTexture(const std::string& relativeUrl, TextureCallback callback) {
    if (!HasFacade()) return;
    auto manager = resMgr();
    if (!manager) return;
    manager->LoadTextureResource(relativeUrl, [callback = std::move(callback)](std::shared_ptr<engine::Texture2D> picture) {
        if (callback) callback(std::move(picture));
    });
}

void Global::LoadSkeletonDataAsset(SkeletonDataCallback callback, const std::string& skeletonName,
                                   const std::string& package) {
    if (!HasFacade()) return;
    LoadAsset(
        [callback = std::move(callback)](engine::LoadedAsset asset) {
            // The answer is narrowed to the skeleton type before it is handed on, so the caller
            // has to test for null. For the name "Hero" the asset asked for is
            // "Hero_SkeletonData".
            if (callback) callback(asset.As<skeleton::SkeletonDataAsset>());
        },
        engine::AssetFilter::Of<skeleton::SkeletonDataAsset>(), skeletonName + "_SkeletonData", package);
}

// Failure is not remembered: while the asset is missing, each call asks the manager again and logs
// again. interactionSettings() follows the same pattern.
std::shared_ptr<MapSettings> Global::settings() {
    if (!engine::Alive(_settings)) {
        // Dropped first, so that without a manager the result is null and not the dead object.
        _settings = nullptr;
        if (auto manager = resMgr()) _settings = manager->GetAssetObject("MapSettings").As<MapSettings>();
        if (!_settings) engine::Debug::LogError("[ERROR] Map settings not loaded!");
    }
    return _settings;
}

std::shared_ptr<MapInteractionSettings> Global::interactionSettings() {
    if (!engine::Alive(_interactionSettings)) {
        _interactionSettings = nullptr;
        if (auto manager = resMgr())
            _interactionSettings = manager->GetAssetObject("MapInteractionSettings").As<MapInteractionSettings>();
        if (!_interactionSettings) engine::Debug::LogError("[ERROR] Map interaction settings not loaded!");
    }
    return _interactionSettings;
}

std::shared_ptr<const MapGrid> Global::grid() {
    // Unlike the other caches this one is not tested with engine::Alive. Once built, the grid
    // stays the same even if settings() later picks up another asset.
    if (_grid) return _grid;
    auto mapSettings = settings();
    if (!mapSettings) return nullptr;
    // The grid shares the asset's map, so it keeps the asset alive.
    _grid = std::make_shared<const MapGrid>(std::shared_ptr<const Map>(mapSettings, &mapSettings->map));
    return _grid;
}

// --- scene objects ---

std::shared_ptr<engine::GameObject> Global::scene() {
    auto cached = _scene.lock();
    if (engine::Alive(cached)) return cached;
    // An existing object is preferred, and one is created only when the search fails, so the other
    // scene look-ups can use the result without a null test.
    cached = engine::GameObject::Find("Scene");
    if (!cached) cached = engine::GameObject::Create("Scene");
    _scene = cached;
    return cached;
}

// Calling this can create the "Scene" object as a side effect, since it goes through scene(). The
// returned pointer is not owning and should not be stored.
engine::Transform* Global::map() {
    auto cached = _map.lock();
    if (engine::Alive(cached)) return cached.get();
    // The scene's own child is tried first, so another object that happens to be called "Map" is
    // used only when the scene has none.
    engine::Transform* found = scene()->transform()->Find("Map");
    if (!found) {
        if (auto object = engine::GameObject::Find("Map")) found = object->transform();
    }
    // Storing an empty pointer after a failed search makes the next call search again, so a map
    // that appears later is still found.
    _map = found ? found->gameObject()->sharedTransform() : std::weak_ptr<engine::Transform>();
    return found;
}

engine::Transform* Global::buildings() {
    auto cached = _buildings.lock();
    if (engine::Alive(cached)) return cached.get();
    engine::Transform* mapTransform = map();
    engine::Transform* found = mapTransform ? mapTransform->Find("Buildings") : nullptr;
    _buildings = found ? found->gameObject()->sharedTransform() : std::weak_ptr<engine::Transform>();
    return found;
}

void Global::SetSceneActive(bool active) {
    auto root = scene();
    // SetActive is called only on a real change, so repeating the same request does nothing.
    if (root && root->activeSelf() != active) root->SetActive(active);
}

std::shared_ptr<MapCamera> Global::mapCamera() {
    auto cached = _mapCamera.lock();
    if (engine::Alive(cached)) return cached;
    cached = engine::Object::FindObjectOfType<MapCamera>();
    _mapCamera = cached;
    return cached;
}

// --- walkable areas ---

bool Global::GetActorWalkableState(MapArea area, ActorType type) {
    // Every type other than Major uses the minor set; SetActorWalkableState makes the same choice,
    // so the two stay in step.
    return (type == ActorType::Major ? majorWalkableAreas : minorWalkableAreas).Contain(area);
}

void Global::SetActorWalkableState(MapArea area, ActorType type, bool state) {
    MultiState& set = type == ActorType::Major ? majorWalkableAreas : minorWalkableAreas;
    if (state)
        set.Add(area);
    else
        set.Remove(area);
}

// Works in two steps: collect the matching areas in grid order, then build the set from that list.
// Both outputs are emptied before the input is read, so the new set must be a different object
// from the original one. Without a grid the result is the same as with no match: empty outputs, a
// log entry and false.
bool Global::FilterActorSpecialWalkableAreas(const MultiState& originalWalkableAreasState,
                                             MultiState& newWalkableAreasState, std::vector<MapArea>& walkableAreas) {
    newWalkableAreasState = MultiState();
    walkableAreas.clear();
    if (auto mapGrid = grid()) {
        // Area 100 can still pass and 101 cannot, whatever the given set holds.
        for (MapArea area : mapGrid->GetAreas())
            if (static_cast<int>(area) <= 100 && originalWalkableAreasState.Contain(area)) walkableAreas.push_back(area);
    }
    if (walkableAreas.empty()) {
        engine::Debug::LogError("No walking area found!");
        return false;
    }
    for (MapArea area : walkableAreas) newWalkableAreasState.Add(area);
    return true;
}

MultiState Global::FilterActorSpecialWalkableAreas(const MultiState& originalWalkableAreasState) {
    MultiState result;
    std::vector<MapArea> areas;
    // The success flag is dropped here: the caller sees a failure only as an empty set, though it
    // is still logged.
    FilterActorSpecialWalkableAreas(originalWalkableAreasState, result, areas);
    return result;
}

// Reads _grid directly and not through grid(), which could load settings and write the caches from
// a worker. It therefore returns null until the main thread has called grid() once. The local copy
// keeps the grid alive during the search.
const MapNode* Global::GetCameraNearNode(engine::Vector3 cameraPosition, const MultiState& walkableAreasState) {
    // The grid, once built, never changes, so a worker reads it as it is.
    const auto mapGrid = _grid;
    if (!mapGrid) return nullptr;
    return GetCameraNearNode(*mapGrid, cameraPosition, walkableAreasState);
}

// Picks the nearest row, then the nearest column in it, and if that node is blocked searches
// outward from it. The two scans rely on the points being sorted along their axis, since each
// stops at the first distance that fails to shrink.
const MapNode* Global::GetCameraNearNode(const MapGrid& grid, engine::Vector3 cameraPosition,
                                         const MultiState& walkableAreasState) {
    const auto& rows = grid.map().column;
    // Rows run by height: scan until the distance stops shrinking.
    int bestRow = -1;
    float bestDistance = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].row.empty()) continue;
        const float d = std::fabs(rows[i].row.front().point.y - cameraPosition.y);
        // With rows at heights 0, 1 and 2 and a camera at 1.2 the distances are 1.2, 0.2 and 0.8,
        // so the scan stops at the third row and keeps the second. Equal distances also stop it,
        // so the earlier row wins a tie.
        if (bestRow >= 0 && !(d < bestDistance)) break;
        bestRow = static_cast<int>(i);
        bestDistance = d;
    }
    if (bestRow < 0) return nullptr;
    const auto& row = rows[static_cast<std::size_t>(bestRow)].row;
    int bestColumn = 0;
    bestDistance = std::fabs(row.front().point.x - cameraPosition.x);
    for (std::size_t j = 1; j < row.size(); ++j) {
        const float d = std::fabs(row[j].point.x - cameraPosition.x);
        if (!(d < bestDistance)) break;
        bestColumn = static_cast<int>(j);
        bestDistance = d;
    }
    // Grid positions are column first, row second, the reverse of how the rows are indexed above.
    const MapNode* start = grid.GetNode(Vector2Int(bestColumn, bestRow));
    if (!start) return nullptr;
    if (MapGrid::Passable(*start, &walkableAreasState)) return start;

    // One flag per node, addressed by the grid's index. A node is marked when it is queued, not
    // when it is taken out, so neighbours that share it cannot queue it twice.
    std::vector<char> visited(static_cast<std::size_t>(grid.NodeCount()), 0);
    std::deque<const MapNode*> queue{start};
    if (const int index = grid.IndexOf(start); index != MapGrid::kNoNode) visited[static_cast<std::size_t>(index)] = 1;
    while (!queue.empty()) {
        const MapNode* node = queue.front();
        queue.pop_front();
        if (MapGrid::Passable(*node, &walkableAreasState)) return node;
        // Neighbours are taken regardless of obstacles, because the start is itself blocked and
        // the way to a walkable node may lead through more blocked ones. The first passable node
        // found is the one fewest steps away, which need not be the closest in a straight line.
        for (const MapNode* neighbor : grid.NeighborsIgnoreObstacle(*node)) {
            const int index = grid.IndexOf(neighbor);
            if (index == MapGrid::kNoNode || visited[static_cast<std::size_t>(index)]) continue;
            visited[static_cast<std::size_t>(index)] = 1;
            queue.push_back(neighbor);
        }
    }
    return nullptr;
}

// --- buildings ---

void Global::BuildMapUnits() {
    engine::Transform* root = buildings();
    // Without the buildings' object there is nothing to build from yet; try again on the next use.
    if (!root) return;
    // Set only once the root is known, and even if no unit qualifies, so an empty table counts as
    // built and is not searched for on every query.
    _mapUnitsBuilt = true;
    _mapUnits.clear();
    for (const auto& unit : root->gameObject()->GetComponentsInChildren<MapUnit>(true)) {
        const std::string& objectName = unit->gameObject()->name();
        // The id comes from the object's name, and the whole int range is allowed, so zero and
        // negative ids are accepted.
        const auto buildingId = ParseDecimalName(objectName, std::numeric_limits<int>::min(),
                                                 std::numeric_limits<int>::max());
        if (!buildingId) {
            engine::Debug::LogErrorFormat("[ERROR] Building \"{}\" is not named with a number; it is left out.",
                                          objectName);
            continue;
        }
        // A unit with no area of its own depends on its parent's name. The parse only checks that
        // the name is a number from 0 to 255; the number is not stored here.
        if (unit->area == MapArea::None) {
            const engine::Transform* parent = unit->transform()->parent();
            const std::string parentName = parent ? parent->gameObject()->name() : std::string();
            if (!ParseDecimalName(parentName, 0, 255)) {
                engine::Debug::LogErrorFormat(
                    "[ERROR] Building \"{}\" is under \"{}\", which is not an area number; it is left out.",
                    objectName, parentName);
                continue;
            }
        }
        // Units come in hierarchy order, so of two with the same id the first is kept.
        const bool repeated = std::any_of(_mapUnits.begin(), _mapUnits.end(),
                                          [&](const auto& entry) { return entry.first == *buildingId; });
        if (repeated) {
            engine::Debug::LogErrorFormat("[ERROR] Building id {} is used twice; the later one is left out.",
                                          *buildingId);
            continue;
        }
        _mapUnits.emplace_back(*buildingId, unit);
    }
}

const Global::MapUnitTable& Global::mapUnits() {
    // While the buildings' object is missing the flag stays false, so each call tries again and
    // meanwhile returns an empty table.
    if (!_mapUnitsBuilt) BuildMapUnits();
    return _mapUnits;
}

// Looks at the table as it stands and does not build it. Erasing shifts the later entries, so this
// must not be called while looping over mapUnits().
bool Global::RemoveMapUnit(int buildingId) {
    const auto it = std::find_if(_mapUnits.begin(), _mapUnits.end(),
                                 [&](const auto& entry) { return entry.first == buildingId; });
    if (it == _mapUnits.end()) return false;
    _mapUnits.erase(it);
    return true;
}

// Comparing the address as well protects a newer unit that has taken over the same id. The pointer
// is only compared, never followed.
bool Global::RemoveMapUnit(int buildingId, const MapUnit* unit) {
    const auto it = std::find_if(_mapUnits.begin(), _mapUnits.end(), [&](const auto& entry) {
        return entry.first == buildingId && entry.second.get() == unit;
    });
    if (it == _mapUnits.end()) return false;
    _mapUnits.erase(it);
    return true;
}

std::shared_ptr<MapUnit> Global::GetBuilding(int buildingId) {
    // The table can still hold a unit that is no longer alive; it is reported as null, the same as
    // an unknown id.
    for (const auto& [entryId, unit] : mapUnits())
        if (entryId == buildingId) return engine::Alive(unit) ? unit : nullptr;
    return nullptr;
}

BuildingState Global::GetBuildingState(int buildingId) {
    auto unit = GetBuilding(buildingId);
    // The unit is checked before the override, so a building that is gone reads as Destroyed even
    // if buildingCaches still has an entry for it.
    if (!unit) {
        engine::Debug::LogFormat("Don't find building \"{}\".", buildingId);
        return BuildingState::Destroyed;
    }
    if (const auto it = buildingCaches.find(buildingId); it != buildingCaches.end() && it->second)
        return it->second->state;
    return unit->state;
}

void Global::SetBuildingState(int buildingId, BuildingState state) {
    // Locks the cached pointer and does not call scene(), which would create the object. With no
    // live scene there is no unit to compare with, so the state is recorded unchecked.
    const auto root = _scene.lock();
    if (engine::Alive(root)) {
        auto unit = GetBuilding(buildingId);
        if (!unit) {
            engine::Debug::LogFormat("Don't find building \"{}\".", buildingId);
            return;
        }
        // For a unit whose own state is None, setting Destroyed adds an entry and setting None
        // again removes it. The unit's own state is not changed here.
        if (state == unit->state) {
            // Back to the state the scene data gives it: no entry needed, and
            // an older one would otherwise keep answering a state not shown.
            buildingCaches.erase(buildingId);
            return;
        }
    }
    // An existing record is updated in place, so whoever shares it sees the new state; a new one
    // is made only when the slot is empty.
    auto& entry = buildingCaches[buildingId];
    if (!entry) entry = std::make_shared<BuildingCache>();
    entry->id = buildingId;
    entry->state = state;
}

// The result points into the unit's own list, so it is valid only while that unit exists and its
// list is unchanged. The first entry with the name wins.
const MapUnitInteractionConfig* Global::GetBuildingInteractionConfig(int buildingId, std::string_view config) {
    auto unit = GetBuilding(buildingId);
    if (!unit) return nullptr;
    for (const auto& entry : unit->interactionConfigs)
        if (entry.name == config) return &entry;
    return nullptr;
}

std::vector<int> Global::GetInteractionBuildings(std::string_view config, const MultiState& walkableAreaState) {
    std::vector<int> ids;
    for (const auto& [entryId, unit] : mapUnits()) {
        // A building counts only if it is alive, lies in one of the given areas and has at least
        // one interaction site; offering the configuration alone is not enough.
        if (!engine::Alive(unit) || !walkableAreaState.Contain(unit->area) || unit->interactionSites.empty()) continue;
        const bool offers = std::any_of(unit->interactionConfigs.begin(), unit->interactionConfigs.end(),
                                        [&](const auto& entry) { return entry.name == config; });
        if (offers) ids.push_back(entryId);
    }
    return ids;
}

// Only occupied locations are listed, so a location nobody has ever marked is free.
bool Global::GetInteractionLocationFreeState(Vector2Int location) {
    return std::find(noFreeInteractionLocations.begin(), noFreeInteractionLocations.end(), location) ==
           noFreeInteractionLocations.end();
}

void Global::SetInteractionLocationFreeState(Vector2Int location, bool state) {
    const auto it = std::find(noFreeInteractionLocations.begin(), noFreeInteractionLocations.end(), location);
    // Occupation is not counted: a location is listed at most once through this method, so one
    // release frees it however often it was marked.
    if (state) {
        if (it != noFreeInteractionLocations.end()) noFreeInteractionLocations.erase(it);
    } else if (it == noFreeInteractionLocations.end()) {
        noFreeInteractionLocations.push_back(location);
    }
}

void Global::ResetForTests() {
    majorWalkableAreas.Clear();
    minorWalkableAreas.Clear();
    buildingCaches.clear();
    noFreeInteractionLocations.clear();
    onTouchBuilding.Clear();
    questGroup.clear();
    _resMgr.reset();
    _settings.reset();
    _grid.reset();
    _interactionSettings.reset();
    _mapCamera.reset();
    _scene.reset();
    _map.reset();
    _buildings.reset();
    _mapUnits.clear();
    // Must be cleared together with the table; otherwise mapUnits() would keep returning the
    // emptied table and no building would be found.
    _mapUnitsBuilt = false;
}

}  // namespace Pellorin::Garden
