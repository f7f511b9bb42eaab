#pragma once
// Test helper: fails the test when a stretch of code changes the height of a
// Lua stack, the usual sign of a binding call that leaks or over-pops values.
// Put one around every call into the binding layer:
//   { LuaStackGuard guard(L); fn.Call(1); }
//   auto value = StackChecked(L, [&] { return table.Get<int>("x"); });
#include <gtest/gtest.h>

#include <string>
#include <utility>

extern "C" {
#include <lua.h>
}

namespace testing_support {

class LuaStackGuard {
public:
    explicit LuaStackGuard(lua_State* L, std::string what = {}) : L_(L), top_(lua_gettop(L)), what_(std::move(what)) {}
    ~LuaStackGuard() {
        const int now = lua_gettop(L_);
        if (now != top_) ADD_FAILURE() << "Lua stack height changed from " << top_ << " to " << now << " " << what_;
    }
    LuaStackGuard(const LuaStackGuard&) = delete;
    LuaStackGuard& operator=(const LuaStackGuard&) = delete;

private:
    lua_State* L_;
    int top_;
    std::string what_;
};

// Runs f under a stack guard and answers its result.
template <typename F>
decltype(auto) StackChecked(lua_State* L, F&& f) {
    LuaStackGuard guard(L);
    return std::forward<F>(f)();
}

}  // namespace testing_support
