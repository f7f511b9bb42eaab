#pragma once
// The one Lua interpreter of the game: the binding layer's state, plus the
// raw handle that the Lua-facing log functions read their arguments from.
#include "runtime/lua/LuaState.h"

namespace Kestrune {

class LuaEnv : public lua::LuaState {
public:
    [[nodiscard]] lua_State* GetLuaStatePtr() const { return L(); }
};

}  // namespace Kestrune
