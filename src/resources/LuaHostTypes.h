#pragma once
// The Lua registration of the host's own types, run by the Lua host's
// start-up worker before the registrations of LuaBindings:
//   engine.GameObject   the scene object, as far as the host's tables need it
//                       (skipped when a fuller engine binding registered it)
//   Kestrune.Constants, Kestrune.LuaHelper, Kestrune.LuaManager,
//   Kestrune.LuaSceneBehaviour
// Engine objects destroyed while Lua holds them read as nil there.
#include "runtime/engine/GameObject.h"
#include "runtime/lua/Liveness.h"
#include "runtime/lua/LuaState.h"

namespace Kestrune {
class LuaManager;
class LuaSceneBehaviour;
}  // namespace Kestrune

namespace lua {
template <>
struct Liveness<engine::GameObject> {
    static bool IsAlive(const engine::GameObject& object) { return !object.destroyed(); }
};
template <>
struct Liveness<Kestrune::LuaManager> {
    static bool IsAlive(const Kestrune::LuaManager& object);
};
template <>
struct Liveness<Kestrune::LuaSceneBehaviour> {
    static bool IsAlive(const Kestrune::LuaSceneBehaviour& object);
};
}  // namespace lua

namespace Kestrune {

void RegisterHostLuaTypes(lua::LuaState& state);

}  // namespace Kestrune
