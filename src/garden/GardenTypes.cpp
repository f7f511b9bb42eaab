#include "garden/GardenTypes.h"

#include "garden/scene/MapCamera.h"
#include "runtime/registration/RuntimeTypes.h"

namespace Pellorin::Garden {

void RegisterGardenTypes() {
    runtime::RegisterRuntimeTypes();
    RegisterMapCameraType();
}

}  // namespace Pellorin::Garden
