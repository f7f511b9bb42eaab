/*
 * Leaves a module and goes back to the scene "Launch". The notification body gives the module
 * name, and a table body may also ask for a screen turn, which is sent on as "SwitchScreen" before
 * the module's Lua path and bundle are removed and the scene load is requested.
 */
#include "framework/commands/ExitModuleCommand.h"

#include "framework/ModuleRecords.h"
#include "framework/Notifications.h"
#include "framework/commands/CommandSupport.h"
#include "resources/LuaHelper.h"
#include "resources/LuaManager.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/SceneManager.h"

namespace Pellorin {

void ExitModuleCommand::Execute(mvc::INotification& notification) {
    std::string name;
    if (auto text = BodyAsText(notification.Body())) {
        name = *text;
    } else if (auto table = BodyAsFlatTable(notification.Body(), {"name", "portrait"})) {
        ExitModuleArgs args = ReadExitModuleTable(*table);
        name = args.name;
        if (args.portrait) {
            auto facade = AppFacade();
            const auto orientation = engine::Application::orientation();
            // The flag sent is false for portrait and true for landscape. With portrait = false,
            // LandscapeLeft is the one orientation that sends nothing, so a screen in
            // LandscapeRight is switched too.
            if (*args.portrait && orientation != engine::ScreenOrientation::Portrait) {
                if (facade) facade->SendNotification(Notifications::SwitchScreen, false);
            } else if (!*args.portrait && orientation != engine::ScreenOrientation::LandscapeLeft) {
                if (facade) facade->SendNotification(Notifications::SwitchScreen, true);
            }
        }
    } else {
        engine::Debug::Log("[ERROR] Body type error!");
    }

    // The managers are tested first, so without them GetLuaManager is not called and only the
    // scene load remains.
    if (auto lua = Kestrune::LuaHelper::managers() ? Kestrune::LuaHelper::GetLuaManager() : nullptr) {
        lua->RemoveLuaPath(name);
        lua->RemoveLuaBundle(name);
    }
    if (!engine::SceneManager::LoadSceneAsync("Launch"))
        engine::Debug::LogError("[ERROR] ExitModuleCommand: the scene \"Launch\" could not be loaded");
}

}  // namespace Pellorin
