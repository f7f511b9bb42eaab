#pragma once
// The garden's process-wide service registry: class-wide state and
// operations only. It loads assets through the "Garden" module's resource
// manager, finds and caches the garden's scene objects and data assets
// ("MapSettings", "MapInteractionSettings"), owns the walkable-area sets of
// both actor types, answers building queries and keeps the changed building
// states the saved state persists. The character, skeletal-object, Lua-tip
// and ad members are added to this class beside these ones.
//
// Main thread only, except GetCameraNearNode (a plain search a worker may run
// once the grid exists).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/MultiState.h"
#include "garden/actors/ActorTypes.h"
#include "garden/actors/BuildingTypes.h"
#include "garden/map/MapTypes.h"
#include "garden/scene/EnumText.h"
#include "garden/scene/GardenCache.h"
#include "runtime/assets/BundleAssetLoader.h"
#include "runtime/engine/Delegate.h"
#include "runtime/engine/Vector3.h"

namespace AssetBundles {
class ResourceManager;
}
namespace engine {
class GameObject;
class Transform;
}  // namespace engine
namespace skeleton {
class SkeletonDataAsset;
}

namespace Pellorin::Garden {

class MapCamera;
class MapGrid;
class MapInteractionSettings;
class MapSettings;
class MapUnit;
struct MapNode;
struct MapUnitInteractionConfig;

// Called with the touched building's id.
using TouchBuildingDelegate = engine::Delegate<void(int)>;

class Global {
public:
    static constexpr int id = 1;
    static constexpr const char* name = "Garden";
    static constexpr const char* exitModuleId = "ExitModuleId";
    static constexpr const char* exitModuleState = "ExitModuleState";

    using AssetCallback = std::function<void(engine::LoadedAsset)>;
    using TextureCallback = std::function<void(std::shared_ptr<engine::Texture2D>)>;
    using SkeletonDataCallback = std::function<void(std::shared_ptr<skeleton::SkeletonDataAsset>)>;

    // --- assets (through the resource manager of module "Garden") ---
    // Whether the facade "AppFacade" is in the Blackboard (the garden loads nothing without it).
    [[nodiscard]] static bool HasFacade();
    [[nodiscard]] static std::shared_ptr<AssetBundles::ResourceManager> resMgr();
    // Without a resource manager nothing happens and the callback is never called.
    static void LoadAsset(AssetCallback callback, const engine::AssetFilter& type, const std::string& assetName,
                          const std::string& package);
    static void LoadTexture(const std::string& relativeUrl, TextureCallback callback);
    // "<name>_SkeletonData" from the package; null for an answer of another type. Needs the facade.
    static void LoadSkeletonDataAsset(SkeletonDataCallback callback, const std::string& skeletonName,
                                      const std::string& package);
    // The loaded data assets, taken from the resource manager; each logs while missing.
    [[nodiscard]] static std::shared_ptr<MapSettings> settings();
    [[nodiscard]] static std::shared_ptr<MapInteractionSettings> interactionSettings();
    // Built once from settings().map; null while the settings are missing.
    [[nodiscard]] static std::shared_ptr<const MapGrid> grid();

    // --- scene objects ---
    // "Scene", made empty when the scene has none.
    [[nodiscard]] static std::shared_ptr<engine::GameObject> scene();
    // The child "Map" of the scene (or any object "Map"), and its child "Buildings".
    [[nodiscard]] static engine::Transform* map();
    [[nodiscard]] static engine::Transform* buildings();
    static void SetSceneActive(bool active);
    [[nodiscard]] static std::shared_ptr<MapCamera> mapCamera();

    // --- walkable areas ---
    static MultiState majorWalkableAreas;
    static MultiState minorWalkableAreas;
    [[nodiscard]] static bool GetActorWalkableState(MapArea area, ActorType type);
    static void SetActorWalkableState(MapArea area, ActorType type, bool state);
    // The ordinary (non-special) areas of the grid that the given set holds,
    // in the grid's order, and the set of them; false (logged) when there are none.
    static bool FilterActorSpecialWalkableAreas(const MultiState& originalWalkableAreasState,
                                                MultiState& newWalkableAreasState, std::vector<MapArea>& walkableAreas);
    [[nodiscard]] static MultiState FilterActorSpecialWalkableAreas(const MultiState& originalWalkableAreasState);
    // The node nearest the camera that is walkable in the set (breadth-first
    // from the nearest node); null when none is. Reads only the grid and the set.
    [[nodiscard]] static const MapNode* GetCameraNearNode(engine::Vector3 cameraPosition,
                                                          const MultiState& walkableAreasState);
    [[nodiscard]] static const MapNode* GetCameraNearNode(const MapGrid& grid, engine::Vector3 cameraPosition,
                                                          const MultiState& walkableAreasState);

    // --- buildings ---
    // Changed building states by id; replaced by the scene's load.
    static std::map<int, std::shared_ptr<BuildingCache>> buildingCaches;
    using MapUnitTable = std::vector<std::pair<int, std::shared_ptr<MapUnit>>>;
    // Every MapUnit under "Buildings" (inactive ones too) by id, in hierarchy
    // order, built on first use. A building whose name, or whose parent's
    // name when its area is read from it, is not a number, or whose id repeats
    // another's, is logged and left out.
    [[nodiscard]] static const MapUnitTable& mapUnits();
    static bool RemoveMapUnit(int buildingId);
    // Removes the entry only while it is this unit (a torn-down building).
    static bool RemoveMapUnit(int buildingId, const MapUnit* unit);
    [[nodiscard]] static std::shared_ptr<MapUnit> GetBuilding(int buildingId);
    [[nodiscard]] static BuildingState GetBuildingState(int buildingId);
    static void SetBuildingState(int buildingId, BuildingState state);
    [[nodiscard]] static const MapUnitInteractionConfig* GetBuildingInteractionConfig(int buildingId,
                                                                                      std::string_view config);
    [[nodiscard]] static std::vector<int> GetInteractionBuildings(std::string_view config,
                                                                  const MultiState& walkableAreaState);
    static std::vector<Vector2Int> noFreeInteractionLocations;
    [[nodiscard]] static bool GetInteractionLocationFreeState(Vector2Int location);
    static void SetInteractionLocationFreeState(Vector2Int location, bool state);
    static engine::Event<void(int)> onTouchBuilding;

    // --- quest group and enumeration text ---
    static std::string questGroup;
    static void SetQuestGroup(std::string group) { questGroup = std::move(group); }
    [[nodiscard]] static std::string GetQuestGroup() { return questGroup.empty() ? "1" : questGroup; }
    // Empty text: the default; else a member name, a decimal number or names
    // joined by commas. Throws std::invalid_argument for anything else.
    template <typename T>
    [[nodiscard]] static T StringToEnum(std::string_view enumValue, T defaultValue) {
        return ParseEnumText<T>(enumValue, defaultValue);
    }

    // Everything back to the state of a new process (tests).
    static void ResetForTests();

private:
    static void BuildMapUnits();

    static std::weak_ptr<AssetBundles::ResourceManager> _resMgr;
    static std::shared_ptr<MapSettings> _settings;
    static std::shared_ptr<const MapGrid> _grid;
    static std::shared_ptr<MapInteractionSettings> _interactionSettings;
    static std::weak_ptr<MapCamera> _mapCamera;
    static std::weak_ptr<engine::GameObject> _scene;
    static std::weak_ptr<engine::Transform> _map;
    static std::weak_ptr<engine::Transform> _buildings;
    static MapUnitTable _mapUnits;
    static bool _mapUnitsBuilt;
};

}  // namespace Pellorin::Garden
