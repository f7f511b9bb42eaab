/*
 * Binds a Lua table to a scene object and keeps its event functions in an array, so that an event
 * is forwarded by index without a lookup by name.
 */
#include "resources/LuaSceneBehaviour.h"

#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"

namespace Kestrune {

// The order must match the Function enum, which indexes both arrays: entry 3 is "OnCollisionEnter"
// because kOnCollisionEnter is 3.
const std::array<const char*, LuaSceneBehaviour::kFunctionCount> LuaSceneBehaviour::kFunctionNames = {
    "Awake",          "OnEnable",      "Start",           "OnCollisionEnter",  "OnCollisionExit",
    "OnCollisionStay", "OnTriggerEnter", "OnTriggerExit",  "OnTriggerStay",     "OnBecameVisible",
    "OnBecameInvisible", "OnApplicationFocus", "OnDisable",
};

std::shared_ptr<LuaSceneBehaviour> LuaSceneBehaviour::Add(const std::shared_ptr<engine::GameObject>& gameObject,
                                                          const lua::LuaTable& luaTable) {
    if (!engine::Alive(gameObject)) {
        engine::Debug::LogError("[ERROR] LuaSceneBehaviour.Add: the scene object is null or destroyed");
        return nullptr;
    }
    if (!luaTable) {
        engine::Debug::LogError("[ERROR] LuaSceneBehaviour.Add: no table given for " + gameObject->name());
        return nullptr;
    }
    // An object that already has the behaviour is bound again, so two tables never share its
    // events through Add.
    auto behaviour = gameObject->GetComponent<LuaSceneBehaviour>();
    if (!behaviour) behaviour = gameObject->AddComponent<LuaSceneBehaviour>();
    if (!behaviour) return nullptr;
    behaviour->Bind(luaTable);
    behaviour->Forward(kAwake, gameObject);
    return behaviour;
}

void LuaSceneBehaviour::Bind(const lua::LuaTable& luaTable) {
    Release();
    luaTable_ = luaTable;
    // Functions are fetched once: one that a script replaces in the table later is not seen until
    // the table is bound again.
    for (int i = 0; i < kFunctionCount; ++i) functions_[i] = luaTable_.GetFunction(kFunctionNames[i]);
}

void LuaSceneBehaviour::Release() {
    for (lua::LuaFunction& function : functions_) function.Reset();
    luaTable_.Reset();
}

}  // namespace Kestrune
