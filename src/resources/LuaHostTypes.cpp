/*
 * Publishes the host's native types to a Lua state and tells the binding layer when a held
 * LuaManager or LuaSceneBehaviour has been destroyed. RegisterHostLuaTypes fills two Lua modules
 * on the state it is given, "engine" first and then "Kestrune". A script reaches the LuaManager
 * methods through the object that LuaHelper.GetLuaManager answers.
 */
#include "resources/LuaHostTypes.h"

#include <string>

#include "resources/Constants.h"
#include "resources/LuaHelper.h"
#include "resources/LuaManager.h"
#include "resources/LuaSceneBehaviour.h"
#include "runtime/lua/Registration.h"

namespace lua {
// Defined here and not in the header, because destroyed() needs the full class and the header only
// declares it forward.
bool Liveness<Kestrune::LuaManager>::IsAlive(const Kestrune::LuaManager& object) { return !object.destroyed(); }
bool Liveness<Kestrune::LuaSceneBehaviour>::IsAlive(const Kestrune::LuaSceneBehaviour& object) {
    return !object.destroyed();
}
}  // namespace lua

namespace Kestrune {
namespace {

void RegisterGameObject(lua::LuaState& state) {
    // A type already registered on this state is left alone, so the members of an earlier, fuller
    // binding stay in place.
    if (lua::detail::InfoOf<engine::GameObject>(state.L())) return;
    using engine::GameObject;
    // name and layer get a getter and a setter; activeSelf and activeInHierarchy get a getter
    // alone, so a script changes the active state through SetActive.
    state.Module("engine")
        .Class<GameObject>("GameObject")
        .Static("Find", [](const std::string& nameOrPath) { return GameObject::Find(nameOrPath); })
        .Property(
            "name", [](const GameObject& object) { return object.name(); },
            [](GameObject& object, std::string name) { object.SetName(std::move(name)); })
        .Property("activeSelf", [](const GameObject& object) { return object.activeSelf(); })
        .Property("activeInHierarchy", [](const GameObject& object) { return object.activeInHierarchy(); })
        .Property(
            "layer", [](const GameObject& object) { return object.layer(); },
            [](GameObject& object, int layer) { object.SetLayer(layer); })
        .Method("SetActive", &GameObject::SetActive)
        .Method("GetInstanceID", [](const GameObject& object) { return object.GetInstanceID(); });
}

}  // namespace

void RegisterHostLuaTypes(lua::LuaState& state) {
    RegisterGameObject(state);
    auto module = state.Module("Kestrune");
    module.Class<Constants>("Constants")
        .StaticProperty("GameDebug", &Constants::GameDebug)
        .StaticProperty("IsEditor", &Constants::IsEditor)
        .StaticProperty("Platform", &Constants::Platform)
        .StaticProperty("DeviceModel", &Constants::DeviceModel)
        .StaticProperty("DeviceName", &Constants::DeviceName)
        .StaticProperty("DeviceUniqueIdentifier", &Constants::DeviceUniqueIdentifier)
        .StaticProperty("LineSettings", &Constants::LineSettings);
    // Instance methods, called on an object. StartLua and Close are not in this list, so the start
    // and the end of the host stay with native code.
    module.Class<LuaManager>("LuaManager")
        .Method("AddLuaPath", &LuaManager::AddLuaPath)
        .Method("RemoveLuaPath", &LuaManager::RemoveLuaPath)
        .Method("AddLuaBundle", &LuaManager::AddLuaBundle)
        .Method("RemoveLuaBundle", &LuaManager::RemoveLuaBundle)
        .Method("LuaGC", &LuaManager::LuaGC);
    module.Class<LuaHelper>("LuaHelper").Static("GetLuaManager", &LuaHelper::GetLuaManager);
    module.Class<LuaSceneBehaviour>("LuaSceneBehaviour").Static("Add", &LuaSceneBehaviour::Add);
}

}  // namespace Kestrune
