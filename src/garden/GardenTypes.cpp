/*
 * Calls five registration functions in a fixed order, with the runtime's types first because the
 * garden's components hold runtime types in their fields.
 */
#include "garden/GardenTypes.h"

#include "garden/actors/MapUnitRecords.h"
#include "garden/map/MapSettings.h"
#include "garden/map/PathMove.h"
#include "garden/scene/MapCamera.h"
#include "runtime/registration/RuntimeTypes.h"

namespace Pellorin::Garden {

void RegisterGardenTypes() {
    runtime::RegisterRuntimeTypes();
    RegisterMapTypes();
    RegisterMapCameraType();
    RegisterBuildingTypes();
    RegisterPathMoveType();
}

}  // namespace Pellorin::Garden
