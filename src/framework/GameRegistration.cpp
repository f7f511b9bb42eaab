#include "framework/GameRegistration.h"

#include "framework/AppMain.h"
#include "framework/Settings.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/RuntimeInitialize.h"

namespace Pellorin {

void RegisterGame() {
    static bool registered = false;
    if (registered) return;
    registered = true;

    engine::ComponentRegistry::Register<AppMain>("Pellorin.AppMain");
    engine::ComponentRegistry::Register<LocalSettings>("Pellorin.LocalSettings")
        .Field("version", &LocalSettings::version)
        .Field("versionCode", &LocalSettings::versionCode)
        .Field("line", &LocalSettings::line)
        .Field("lineUrl", &LocalSettings::lineUrl)
        .Field("lineFile", &LocalSettings::lineFile)
        .Field("umengKey", &LocalSettings::umengKey);
    engine::ComponentRegistry::Register<StorageSettings>("Pellorin.StorageSettings")
        .Field("secretKey", &StorageSettings::secretKey);
    engine::RuntimeInitialize::Register(engine::RuntimeInitializeLoadType::BeforeSceneLoad, &AppMain::Initialize,
                                        "Pellorin.AppMain.Initialize");
}

}  // namespace Pellorin
