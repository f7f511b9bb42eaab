#pragma once
// The list of Lua registrations of the game's subsystems. Each subsystem adds
// the function that registers its types (Kestrune.Utility, the resource and
// audio managers, the garden's libraries, ...) once at program start; the
// Lua host runs them all on its start-up worker, after its own types, in the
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
    // Runs every registration in order; an exception leaves this at once.
    static void RunAll(lua::LuaState& state);
};

}  // namespace Kestrune
