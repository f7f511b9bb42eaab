#pragma once
// The Lua registrations of the game, run by the Lua host on its start-up
// worker: first the fixed list in LuaBindings.cpp (the host's own types, then
// one call per subsystem that shows types to the scripts), then the
// registrations added at run time (the garden's libraries, tests), in the
// order they were added. A registration runs off the main thread and may
// touch only the state it is given.
#include <functional>
#include <string>
#include <vector>

#include "runtime/lua/LuaState.h"

namespace Kestrune {

class LuaBindings {
public:
    using Binder = std::function<void(lua::LuaState&)>;

    // Adding a name again replaces its function in place. Main thread.
    static void Add(const std::string& name, Binder binder);
    // Answers whether the name was there.
    static bool Remove(const std::string& name);
    [[nodiscard]] static std::vector<std::string> Names();
    // Runs the fixed list, then every added registration in order; an
    // exception leaves this at once.
    static void RunAll(lua::LuaState& state);
};

}  // namespace Kestrune
