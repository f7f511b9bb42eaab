/*
 * Defines three numbered enumerations and, for each, an EnumMembers table pairing its values with
 * their names. MapUnitElement joins the state and action numbers into animation names, so StyleOne
 * (3) with Change (4) asks for "3_4"; a renumbered value would ask for other assets.
 */
#pragma once
// The small enumerations of the garden's buildings. State numbers travel in
// Lua tables and the saved state, names in conversation scripts and sequence
// parameters, so values and names are fixed.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "garden/scene/EnumText.h"

namespace Pellorin::Garden {

// The number is also part of the sprite names MapUnit loads, such as "roof_2" for a piece "roof"
// in state Ordinary.
enum class BuildingState : std::int32_t {
    None = 0,  // hidden
    Shabby = 1,
    Ordinary = 2,
    StyleOne = 3,
    StyleTwo = 4,
    StyleThree = 5,
    // Counts as hidden, like None, when an action starts, but refreshing to it outside a preview
    // destroys the object.
    Destroyed = 6,
    State7 = 7,
    State8 = 8,
    State9 = 9,
    State10 = 10,
};

enum class BuildingAnimationType : std::int32_t {
    Idle = 0,
    Click = 1,
    Choose = 2,
    Select = 3,
    Change = 4,
    Create = 5,
    Destroy = 6,
};

// How a building's pictures are cut.
enum class BuildingSplicingType : std::int32_t {
    // Also means not set: MapUnit then derives the type from its children.
    None = 0,
    Single = 1,
    // The two slicing kinds add one more object name to the asset names.
    SingleSlicing = 2,
    Multiple = 3,
    MultipleSlicing = 4,
};

template <>
struct EnumMembers<BuildingState> {
    // The size must match the list: a new value needs its own entry here, and a list shorter than
    // the size would leave an entry with an empty name.
    static constexpr std::array<std::pair<std::string_view, BuildingState>, 11> members{{
        {"None", BuildingState::None},
        {"Shabby", BuildingState::Shabby},
        {"Ordinary", BuildingState::Ordinary},
        {"StyleOne", BuildingState::StyleOne},
        {"StyleTwo", BuildingState::StyleTwo},
        {"StyleThree", BuildingState::StyleThree},
        {"Destroyed", BuildingState::Destroyed},
        {"State7", BuildingState::State7},
        {"State8", BuildingState::State8},
        {"State9", BuildingState::State9},
        {"State10", BuildingState::State10},
    }};
};

template <>
struct EnumMembers<BuildingAnimationType> {
    static constexpr std::array<std::pair<std::string_view, BuildingAnimationType>, 7> members{{
        {"Idle", BuildingAnimationType::Idle},
        {"Click", BuildingAnimationType::Click},
        {"Choose", BuildingAnimationType::Choose},
        {"Select", BuildingAnimationType::Select},
        {"Change", BuildingAnimationType::Change},
        {"Create", BuildingAnimationType::Create},
        {"Destroy", BuildingAnimationType::Destroy},
    }};
};

template <>
struct EnumMembers<BuildingSplicingType> {
    static constexpr std::array<std::pair<std::string_view, BuildingSplicingType>, 5> members{{
        {"None", BuildingSplicingType::None},
        {"Single", BuildingSplicingType::Single},
        {"SingleSlicing", BuildingSplicingType::SingleSlicing},
        {"Multiple", BuildingSplicingType::Multiple},
        {"MultipleSlicing", BuildingSplicingType::MultipleSlicing},
    }};
};

}  // namespace Pellorin::Garden
