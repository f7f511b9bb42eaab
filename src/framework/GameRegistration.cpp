#include "framework/GameRegistration.h"

#include "framework/AppMain.h"
#include "framework/CanvasWidget.h"
#include "framework/Settings.h"
#include "garden/GardenTypes.h"
#include "match3/Match3Module.h"
#include "runtime/assets/Resources.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/RuntimeInitialize.h"
#include "runtime/registration/RuntimeTypes.h"

namespace Pellorin {

void RegisterGame() {
    // Prefab and data files name other assets of the resources folder by path.
    // Installed on every call: a reset of the process (tests) drops it.
    engine::Resources::InstallAssetResolver();

    static bool registered = false;
    if (registered) return;
    registered = true;

    // The runtime layers' own types first: every module's scenes use them.
    runtime::RegisterRuntimeTypes();
    engine::ComponentRegistry::Register<AppMain>("Pellorin.AppMain");
    RegisterSettingsTypes();
    UI::RegisterCanvasWidgetType();
    // Each module adds its types and its start to the module table.
    Corvela::RegisterMatch3Module();
    Garden::RegisterGardenTypes();

    engine::RuntimeInitialize::Register(engine::RuntimeInitializeLoadType::BeforeSceneLoad, &AppMain::Initialize,
                                        "Pellorin.AppMain.Initialize");
}

}  // namespace Pellorin
