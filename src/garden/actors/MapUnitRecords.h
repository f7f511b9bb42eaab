#pragma once
// The plain records a building carries and the garden-wide interaction
// settings: per-action animation options, where characters stand to interact
// with a building, which interactions it offers with their bark icons, and
// the "MapInteractionSettings" data asset:
//   {"$type": "Pellorin.Garden.MapInteractionSettings",
//    "configs": [{"name": "Sit", "animations": [{"name": "Sit_F", "loopMin": 1, "loopMax": 3, "face": 1}]}]}
#include <cstdint>
#include <string>
#include <vector>

#include "garden/actors/ActorTypes.h"
#include "garden/actors/BuildingTypes.h"
#include "garden/map/MapTypes.h"
#include "runtime/engine/ScriptableObject.h"

namespace Pellorin::Garden {

// For one action: the parts play at `timeScale`, and a multi-part start waits
// `delta` seconds before each part.
struct MapUnitAnimationOption {
    BuildingAnimationType type = BuildingAnimationType::Change;
    float timeScale = 1;
    float delta = 0.1f;
};

// Where an interacting character stands and the way it faces there.
struct MapUnitInteractionSite {
    Vector2Int location;
    MoveDirection direction = MoveDirection::None;
};

// A bark icon with the face (or the explicit animation) that goes with it.
struct MapUnitInteractionIcon {
    std::string icon;
    ActorFaceType face = ActorFaceType::None;
    std::string animation;  // empty: pick by face
};

struct MapUnitInteractionConfig {
    std::string name;
    std::vector<std::string> animations;  // empty: any
    std::vector<MapUnitInteractionIcon> ideas;
    std::vector<MapUnitInteractionIcon> emotions;
};

struct MapInteractionAnimation {
    std::string name;
    std::uint8_t loopMin = 0;
    std::uint8_t loopMax = 0;
    ActorFaceType face = ActorFaceType::None;
};

struct MapInteractionConfig {
    std::string name;
    std::vector<MapInteractionAnimation> animations;
};

class MapInteractionSettings : public engine::ScriptableObject {
public:
    std::vector<MapInteractionConfig> configs;
};

// Registers the records above, MapUnit and MapUnitElement under
// "Pellorin.Garden." + their names. Safe to call again.
void RegisterBuildingTypes();

}  // namespace Pellorin::Garden
