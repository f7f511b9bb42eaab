#pragma once
// The Lua registration of Kestrune.Utility: every Lua-visible function of
// KestruneUtility.h as a function of the table Kestrune.Utility, with its
// overloads. Also declares the few program types those functions hand to
// Lua when no fuller binding has registered them already: engine.Texture2D,
// engine.Vector3 (x, y, z) and ui.Label. Needs engine.GameObject registered
// first (the Lua host does that before running LuaBindings).
#include "runtime/lua/Liveness.h"
#include "runtime/lua/LuaState.h"
#include "runtime/ui/Label.h"

namespace lua {
template <>
struct Liveness<ui::Label> {
    static bool IsAlive(const ui::Label& label) { return !label.destroyed(); }
};
}  // namespace lua

namespace Kestrune {

void RegisterUtilityLua(lua::LuaState& state);

}  // namespace Kestrune
