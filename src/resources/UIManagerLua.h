#pragma once
// The scripts' view of the UI layer sorter: the static table
// Pellorin.UI.UIManager with Open (object; object, type; object, parent;
// object, parent, type), Close (object; object, type), Destroy (object;
// object, type), CustomUItype, SetParent and SetGameObjectLayer.
#include "runtime/lua/LuaState.h"

namespace Pellorin::UI {

// Needs engine.GameObject registered first (the Lua host does both).
void RegisterUIManagerLua(lua::LuaState& state);

}  // namespace Pellorin::UI
