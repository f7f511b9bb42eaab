#include "framework/GameRegistration.h"

#include "framework/AppMain.h"
#include "framework/CanvasWidget.h"
#include "framework/Settings.h"
#include "match3/Match3Types.h"
#include "runtime/assets/Resources.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/RuntimeInitialize.h"
#include "runtime/ui/Registration.h"

namespace Pellorin {

void RegisterGame() {
    // Prefab and data files name other assets of the resources folder by path.
    // Installed on every call: a reset of the process (tests) drops it.
    engine::Resources::InstallAssetResolver();

    static bool registered = false;
    if (registered) return;
    registered = true;

    engine::ComponentRegistry::Register<AppMain>("Pellorin.AppMain");
    RegisterSettingsTypes();
    // The runtime layers' own component types, then the game's.
    ui::RegisterTypes();
    UI::RegisterCanvasWidgetType();
    Corvela::RegisterMatch3Types();

    engine::RuntimeInitialize::Register(engine::RuntimeInitializeLoadType::BeforeSceneLoad, &AppMain::Initialize,
                                        "Pellorin.AppMain.Initialize");
}

}  // namespace Pellorin
