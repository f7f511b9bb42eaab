#include "resources/UIManagerLua.h"

#include "framework/UIManager.h"
#include "runtime/lua/Registration.h"

namespace Pellorin::UI {

void RegisterUIManagerLua(lua::LuaState& state) {
    using GameObjectPtr = UIManager::GameObjectPtr;
    state.Module("Pellorin.UI.UIManager")
        .Function("Open", static_cast<void (*)(const GameObjectPtr&)>(&UIManager::Open),
                  static_cast<void (*)(const GameObjectPtr&, int)>(&UIManager::Open),
                  static_cast<void (*)(const GameObjectPtr&, const GameObjectPtr&)>(&UIManager::Open),
                  static_cast<void (*)(const GameObjectPtr&, const GameObjectPtr&, int)>(&UIManager::Open))
        .Function("Close", static_cast<void (*)(const GameObjectPtr&)>(&UIManager::Close),
                  static_cast<void (*)(const GameObjectPtr&, int)>(&UIManager::Close))
        .Function("Destroy", static_cast<void (*)(const GameObjectPtr&)>(&UIManager::Destroy),
                  static_cast<void (*)(const GameObjectPtr&, int)>(&UIManager::Destroy))
        .Function("CustomUItype", &UIManager::CustomUItype)
        .Function("SetParent", &UIManager::SetParent)
        .Function("SetGameObjectLayer", &UIManager::SetGameObjectLayer);
}

}  // namespace Pellorin::UI
