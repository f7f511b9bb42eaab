#include "framework/GameRegistration.h"

#include "framework/AppMain.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/RuntimeInitialize.h"

namespace Pellorin {

void RegisterGame() {
    static bool registered = false;
    if (registered) return;
    registered = true;

    engine::ComponentRegistry::Register<AppMain>("Pellorin.AppMain");
    engine::RuntimeInitialize::Register(engine::RuntimeInitializeLoadType::BeforeSceneLoad, &AppMain::Initialize,
                                        "Pellorin.AppMain.Initialize");
}

}  // namespace Pellorin
