// Registration of the building component types and their records, so
// scenes, prefabs and the "MapInteractionSettings" asset can name them.
#include "garden/actors/MapUnit.h"
#include "garden/actors/MapUnitElement.h"
#include "garden/actors/MapUnitRecords.h"
#include "garden/map/MapJsonFields.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/render/SpriteRenderer.h"

namespace Pellorin::Garden {

// Each Register call gives a type its full name and each Field ties a key in the files to a
// member. The strings are the file format: a member can be renamed freely, but a changed string no
// longer matches existing files.
void RegisterBuildingTypes() {
    using engine::ComponentRegistry;
    // type picks the action, timeScale sets the skeleton's speed for it, and delta is the wait
    // between the starts of two neighbouring parts.
    ComponentRegistry::Register<MapUnitAnimationOption>("Pellorin.Garden.MapUnitAnimationOption")
        .Field("type", &MapUnitAnimationOption::type)
        .Field("timeScale", &MapUnitAnimationOption::timeScale)
        .Field("delta", &MapUnitAnimationOption::delta);
    ComponentRegistry::Register<MapUnitInteractionSite>("Pellorin.Garden.MapUnitInteractionSite")
        .Field("location", &MapUnitInteractionSite::location)
        .Field("direction", &MapUnitInteractionSite::direction);
    ComponentRegistry::Register<MapUnitInteractionIcon>("Pellorin.Garden.MapUnitInteractionIcon")
        .Field("icon", &MapUnitInteractionIcon::icon)
        .Field("face", &MapUnitInteractionIcon::face)
        .Field("animation", &MapUnitInteractionIcon::animation);
    // name and animations also appear in MapInteractionConfig below, but this record is a separate
    // type, held in a list by each building.
    ComponentRegistry::Register<MapUnitInteractionConfig>("Pellorin.Garden.MapUnitInteractionConfig")
        .Field("name", &MapUnitInteractionConfig::name)
        .Field("animations", &MapUnitInteractionConfig::animations)
        .Field("ideas", &MapUnitInteractionConfig::ideas)
        .Field("emotions", &MapUnitInteractionConfig::emotions);
    ComponentRegistry::Register<MapInteractionAnimation>("Pellorin.Garden.MapInteractionAnimation")
        .Field("name", &MapInteractionAnimation::name)
        .Field("loopMin", &MapInteractionAnimation::loopMin)
        .Field("loopMax", &MapInteractionAnimation::loopMax)
        .Field("face", &MapInteractionAnimation::face);
    ComponentRegistry::Register<MapInteractionConfig>("Pellorin.Garden.MapInteractionConfig")
        .Field("name", &MapInteractionConfig::name)
        .Field("animations", &MapInteractionConfig::animations);
    ComponentRegistry::Register<MapInteractionSettings>("Pellorin.Garden.MapInteractionSettings")
        .Field("configs", &MapInteractionSettings::configs);

    // splicingType and options are replaced when the building's skeleton data arrives, and state
    // and animationType change with each action played, so the file values are only the starting
    // ones.
    ComponentRegistry::Register<MapUnitElement>("Pellorin.Garden.MapUnitElement")
        .Field("splicingType", &MapUnitElement::splicingType)
        .Field("state", &MapUnitElement::state)
        .Field("animationType", &MapUnitElement::animationType)
        .Field("options", &MapUnitElement::options);
    // Several keys may be left at their defaults: area None, type None and a camera position of
    // (0, 0) are derived at set-up. id is overwritten by the object's name when that is a number.
    // The running tween and the set-up flags have no key, as they belong to a running building
    // only.
    ComponentRegistry::Register<MapUnit>("Pellorin.Garden.MapUnit")
        .Field("area", &MapUnit::area)
        .Field("id", &MapUnit::id)
        .Field("type", &MapUnit::type)
        .Field("state", &MapUnit::state)
        .Field("hasStyle", &MapUnit::hasStyle)
        .Field("cameraPosition", &MapUnit::cameraPosition)
        .Field("cameraOrthoSize", &MapUnit::cameraOrthoSize)
        .Field("renderers", &MapUnit::renderers)
        .Field("elements", &MapUnit::elements)
        .Field("animationOptions", &MapUnit::animationOptions)
        .Field("interactionSites", &MapUnit::interactionSites)
        .Field("interactionConfigs", &MapUnit::interactionConfigs);
}

}  // namespace Pellorin::Garden
