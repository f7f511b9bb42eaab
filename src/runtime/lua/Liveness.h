#pragma once
// Whether a native object that Lua refers to is still there. An object can be
// gone while still held: the engine destroys objects that its scripts keep
// references to, and those must then read as nil in Lua. The engine layer
// says so either by specialising Liveness<T> or, for a whole class tree, by
// declaring `bool IsAliveForLua(const Base&)` in the base's namespace (found
// through argument-dependent lookup for every derived type).

namespace lua {

template <typename T>
struct Liveness {
    static bool IsAlive(const T& object) {
        if constexpr (requires(const T& o) { IsAliveForLua(o); })
            return IsAliveForLua(object);
        else
            return true;
    }
};

}  // namespace lua
