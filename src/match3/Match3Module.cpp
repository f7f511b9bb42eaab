/*
 * Enters the match-3 in the module table with its type registration and its start function.
 * Starting the module loads the scene named by the MapSwitcher asset after a delay of one second.
 */
#include "match3/Match3Module.h"

#include <string>

#include "framework/ModuleTable.h"
#include "match3/DebugSettings.h"
#include "match3/Match3Types.h"
#include "runtime/assets/Resources.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/SceneManager.h"
#include "runtime/tween/TweenManager.h"

namespace Corvela {
namespace {

void StartMatch3() {
    // A delayed call of the tweening library: later notifications do not stop it.
    tween::DelayedCall(1.0f, [] {
        // Loaded when the delay is over, not when the start is asked for, so the scene name is the
        // one valid at that moment.
        auto switcher = engine::Resources::Load<MapSwitcher>("Scriptable/MapSwitcher");
        if (!switcher) {
            engine::Debug::LogError("[ERROR] StartModuleCommand: the resources folder has no Scriptable/MapSwitcher");
            return;
        }
        const std::string scene = switcher->GetSceneName();
        if (!engine::SceneManager::LoadScene(scene))
            engine::Debug::LogError("[ERROR] StartModuleCommand: the scene \"" + scene + "\" could not be loaded");
    });
}

}  // namespace

void RegisterMatch3Module() {
    // Only function addresses are stored here; no scene is loaded until the module is started.
    Pellorin::ModuleTable::Register({kMatch3ModuleName, &RegisterMatch3Types, &StartMatch3});
}

}  // namespace Corvela
