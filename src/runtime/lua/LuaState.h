#pragma once
// The one Lua interpreter object: owns the lua_State (the standard libraries
// without io, debug, ffi, C loading and the file and process part of os, since
// scripts come from downloads), opens the linked C modules, runs code through the replaceable file
// loader, looks up functions and tables by dotted name, and is where program
// types are registered. Used on one thread (the creating thread, or the one
// that adopts it); handles dropped elsewhere are released at Collect or
// ReleasePending.
//
// Every run is protected: a Lua error is logged through engine::Debug with
// its traceback, and the call answers failure.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/lua/Callback.h"
#include "runtime/lua/FileLoader.h"
#include "runtime/lua/LuaRef.h"
#include "runtime/lua/Registration.h"
#include "runtime/lua/Value.h"

namespace lua {

namespace detail {
struct StateData;
}

class LuaState {
public:
    LuaState();
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    // The raw state (main thread).
    [[nodiscard]] lua_State* L() const { return L_; }
    // The LuaState a thread of Lua belongs to.
    [[nodiscard]] static LuaState* From(lua_State* L);

    // Opens the wanted C modules that the build links ("lpeg", "bit",
    // "socket.core", "cjson", "cjson.safe"; "pb", "sproto.core", "protobuf.c"
    // and "struct" when present) into package.loaded under their names, and
    // logs a warning for each wanted module the build lacks (once per state).
    // Answers the names of the missing ones.
    std::vector<std::string> OpenCModules();

    // The loader for require and script runs; an empty loader restores the
    // default (the search paths, then the built-in support scripts).
    void SetFileLoader(FileLoader loader);
    void AddSearchPath(std::string folder);
    void RemoveSearchPath(const std::string& folder);
    [[nodiscard]] const std::vector<std::string>& SearchPaths() const;
    // The bytes the current loader answers for a file name.
    [[nodiscard]] std::optional<std::string> ReadFile(const std::string& fileName) const;

    // Runs the support scripts (frame driver, timers, coroutines) through the loader.
    bool Start();
    [[nodiscard]] bool Started() const { return started_; }

    // Runs a chunk of code; chunkName names it in messages ("=name" as is, "@file" as a file).
    bool DoString(std::string_view code, std::string_view chunkName = "=chunk");
    // Runs a script read through the loader ("Main.lua").
    bool DoFile(const std::string& fileName);
    // require(moduleName): the module's value, or empty after a logged error.
    std::optional<LuaRef> Require(const std::string& moduleName);
    // Runs a chunk and converts its first result ("return bit.band(12, 10)").
    template <typename R>
    std::optional<R> Eval(std::string_view code, std::string_view chunkName = "=eval");

    // The function or table under a dotted global name ("Garden.Texts.Get");
    // an empty handle (and a warning naming it) when there is none.
    [[nodiscard]] LuaFunction GetFunction(std::string_view dottedName) const;
    [[nodiscard]] LuaTable GetTable(std::string_view dottedName) const;
    [[nodiscard]] LuaTable CreateTable(int arraySize = 0, int fieldCount = 0) const;

    template <typename T>
    void SetGlobal(std::string_view name, const T& value);
    template <typename T>
    [[nodiscard]] std::optional<T> GetGlobal(std::string_view name) const;

    // The module table of a dotted namespace name, for registrations.
    ModuleBinding Module(std::string_view dottedName) { return ModuleBinding(L_, dottedName); }

    // Releases the references dropped on other threads, then collects garbage fully.
    void Collect();
    // Releases the references dropped on other threads.
    void ReleasePending();
    // Live registry references (diagnostics: a handle leak shows here).
    [[nodiscard]] int RegistryRefCount() const;
    // The calling thread becomes the state's thread: a start-up worker that
    // opens modules and registers types adopts the state first, and the main
    // thread adopts it back once the worker is done.
    void AdoptCurrentThread();

private:
    // Loads code and calls it with `results` results left above the
    // original top; false (logged) on error.
    bool Run(std::string_view code, std::string_view chunkName, int results);
    // The thread to work on: the coroutine running a bound function, else the main thread.
    [[nodiscard]] lua_State* Thread() const;

    lua_State* L_ = nullptr;
    std::unique_ptr<detail::StateData> data_;
    bool started_ = false;
    bool cModulesOpened_ = false;
};

template <typename R>
std::optional<R> LuaState::Eval(std::string_view code, std::string_view chunkName) {
    lua_State* L = Thread();
    const int top = lua_gettop(L);
    if (!Run(code, chunkName, 1)) return std::nullopt;
    std::optional<R> result;
    try {
        if (!lua_isnil(L, -1)) result = detail::ResultReader<R>::Read(L, lua_gettop(L));
    } catch (const std::exception& error) {
        detail::LogCallError(chunkName, error.what());
    }
    lua_settop(L, top);
    return result;
}

template <typename T>
void LuaState::SetGlobal(std::string_view name, const T& value) {
    lua_State* L = Thread();
    const int top = lua_gettop(L);
    lua_pushlstring(L, name.data(), name.size());
    try {
        detail::PushArg(L, value);
    } catch (const std::exception& error) {
        lua_settop(L, top);
        detail::LogCallError(name, error.what());
        return;
    }
    lua_rawset(L, LUA_GLOBALSINDEX);
}

template <typename T>
std::optional<T> LuaState::GetGlobal(std::string_view name) const {
    lua_State* L = Thread();
    const int top = lua_gettop(L);
    lua_pushlstring(L, name.data(), name.size());
    lua_rawget(L, LUA_GLOBALSINDEX);
    std::optional<T> result;
    try {
        if (!lua_isnil(L, -1)) result = detail::ResultReader<T>::Read(L, lua_gettop(L));
    } catch (const std::exception&) {
    }
    lua_settop(L, top);
    return result;
}

}  // namespace lua
