#include "framework/commands/StartModuleCommand.h"

#include "framework/commands/CommandSupport.h"
#include "match3/DebugSettings.h"
#include "runtime/assets/Resources.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/SceneManager.h"
#include "runtime/tween/TweenManager.h"

namespace Pellorin {

void StartModuleCommand::Execute(mvc::INotification& notification) {
    const std::string name = BodyAsText(notification.Body()).value_or(std::string());
    if (name != "Match3") return;
    tween::DelayedCall(1.0f, [] {
        auto switcher = engine::Resources::Load<Corvela::MapSwitcher>("Scriptable/MapSwitcher");
        if (!switcher) {
            engine::Debug::LogError("[ERROR] StartModuleCommand: the resources folder has no Scriptable/MapSwitcher");
            return;
        }
        const std::string scene = switcher->GetSceneName();
        if (!engine::SceneManager::LoadScene(scene))
            engine::Debug::LogError("[ERROR] StartModuleCommand: the scene \"" + scene + "\" could not be loaded");
    });
}

}  // namespace Pellorin
