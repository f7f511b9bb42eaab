/*
 * Takes a module from finished update to running scripts. The scene load reports through a
 * callback, which passes each progress value on as "LoadingStageProgress" and, when done, calls
 * StartScripts to register the module's Lua path and bundle and start Lua.
 */
#include "framework/commands/LoadSceneCommand.h"

#include <memory>

#include "framework/ModuleRecords.h"
#include "framework/Notifications.h"
#include "framework/commands/CommandSupport.h"
#include "resources/LuaHelper.h"
#include "resources/LuaManager.h"
#include "resources/ResourceManager.h"
#include "runtime/engine/Debug.h"

namespace Pellorin {
namespace {

void StartScripts(const ModuleResLoadingStageInfo& record) {
    auto lua = Kestrune::LuaHelper::GetLuaManager();
    if (!lua) return;  // logged by LuaHelper
    const std::string name = record.moduleInfo.NameOrEmpty();
    lua->AddLuaPath(name);
    lua->AddLuaBundle(name);
    // The path and bundle are registered before this call, so the module's scripts can be found
    // when Lua starts. The callback holds its own copy of the record; on false it sends that copy
    // to the scripts as a table.
    lua->StartLua(record.moduleInfo.id, name, record.updateBytes, [record](bool started) {
        if (started) return;
        lua::LuaTable table = MakeScriptTable(MakeStartLuaModuleTable(record));
        if (!table.IsValid()) {
            engine::Debug::LogError("[ERROR] LoadSceneCommand: no script table for \"StartLuaModule\" of module " +
                                    record.moduleInfo.NameOrEmpty());
            return;
        }
        if (auto facade = AppFacade()) facade->SendNotification(Notifications::StartLuaModule, table);
    });
}

}  // namespace

void LoadSceneCommand::Execute(mvc::INotification& notification) {
    const auto* body = notification.BodyAs<ModuleResLoadingStageInfo>();
    if (!body) return;
    // The callback below can run after this notification is gone, so it shares ownership of a
    // copy. The sender's record keeps its own stage and progress.
    auto record = std::make_shared<ModuleResLoadingStageInfo>(*body);
    record->stage = LoadingStage::SceneLoading;
    record->progress = 0.0f;

    const std::string name = record->moduleInfo.NameOrEmpty();
    // The resource manager is looked up by module name, so the module needs one before its scene
    // can load.
    auto rm = Kestrune::LuaHelper::GetResourceManager(name);
    if (!rm) {
        engine::Debug::LogError("[ERROR] LoadSceneCommand: module \"" + name +
                                "\" has no resource manager; it loads only after its update (\"CheckResUpdate\")");
        return;
    }
    rm->LoadLevelAsync("Scenes", name, false, true,
                       AssetBundles::AssetBundleManager::LevelProgressCallback([record](bool done, float progress) {
                           record->progress = progress;
                           if (auto facade = AppFacade())
                               facade->SendNotification(Notifications::LoadingStageProgress, *record);
                           // The final progress goes out before the scripts start, so the bar
                           // reaches the end of stage 2 before stage 3 can report.
                           if (done) StartScripts(*record);
                       }));
}

}  // namespace Pellorin
