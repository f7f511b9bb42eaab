/*
 * Creates a Lua state with a reduced set of libraries and routes script reading, from require,
 * dofile, loadfile and the C++ side alike, through ReadThrough. Setup runs once under lua_cpcall
 * and stores helper functions in the registry, whose reference numbers the handles and the calls
 * below use. Closures given to Lua carry a raw StateData pointer, so that data must outlive the
 * Lua state. Calls from C++ into scripts go through lua_pcall with the traceback helper below the
 * function, log a failure and put the stack back to its former height.
 */
#include "runtime/lua/LuaState.h"

#include <cxxabi.h>

#include <iterator>
#include <stdexcept>
#include <unordered_set>

#include "runtime/engine/Debug.h"
#include "runtime/lua/StateData.h"
#include "runtime/lua/SupportScripts.h"

extern "C" {
#ifdef PELLORIN_HAS_LUA_LPEG
int luaopen_lpeg(lua_State* L);
#endif
#ifdef PELLORIN_HAS_LUA_SOCKET
int luaopen_socket_core(lua_State* L);
#endif
#ifdef PELLORIN_HAS_LUA_CJSON
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
#endif
}

namespace lua {

namespace {

using detail::StateData;

// The C modules the scripts may require, in the order they are opened; a
// null entry point is a module this build does not link.
struct CModule {
    // Serves as the argument of the entry point and as the key in _LOADED, so it must be the exact
    // name that scripts pass to require.
    const char* name;
    lua_CFunction open;
};
const CModule kCModules[] = {
    {"pb", nullptr},
    {"sproto.core", nullptr},
    {"protobuf.c", nullptr},
#ifdef PELLORIN_HAS_LUA_LPEG
    {"lpeg", &luaopen_lpeg},
#else
    {"lpeg", nullptr},
#endif
    {"bit", &luaopen_bit},
#ifdef PELLORIN_HAS_LUA_SOCKET
    {"socket.core", &luaopen_socket_core},
#else
    {"socket.core", nullptr},
#endif
    {"struct", nullptr},
#ifdef PELLORIN_HAS_LUA_CJSON
    {"cjson", &luaopen_cjson},
    {"cjson.safe", &luaopen_cjson_safe},
#else
    {"cjson", nullptr},
    {"cjson.safe", nullptr},
#endif
};

// Valid only inside closures whose first upvalue is the StateData pointer, as Setup builds them
// for Searcher, DoFileThroughLoader and LoadFileThroughLoader.
StateData* UpvalueData(lua_State* L) { return static_cast<StateData*>(lua_touserdata(L, lua_upvalueindex(1))); }

// Meaningful only inside a catch block. The ABI call gives null for an exception that C++ did not
// throw, which is how LuaJIT may unwind a Lua error; swallowing that one would cut the unwinding
// short.
bool IsForeignException() { return abi::__cxa_current_exception_type() == nullptr; }

// Editors write a byte-order mark that the Lua parser does not take.
std::string_view WithoutBom(std::string_view code) {
    if (code.size() >= 3 && code.compare(0, 3, "\xEF\xBB\xBF") == 0) code.remove_prefix(3);
    return code;
}

// A loader that is set replaces the whole search: neither the folders nor the support scripts are
// tried after it. Without one, the folders are asked in the order they were added, the first hit
// wins, and the support scripts come last. A C++ exception is logged and then looks to the caller
// like a script that does not exist.
std::optional<std::string> ReadThrough(const StateData& data, const std::string& fileName) {
    try {
        if (data.loader) return data.loader(fileName);
        for (const std::string& folder : data.searchPaths)
            if (auto bytes = FolderLoader(folder)(fileName)) return bytes;
        return SupportScriptLoader()(fileName);
    } catch (const std::exception& error) {
        detail::LogCallError("Lua file loader (" + fileName + ")", error.what());
    } catch (...) {
        if (IsForeignException()) throw;
        detail::LogCallError("Lua file loader (" + fileName + ")", "unknown C++ exception");
    }
    return std::nullopt;
}

// Loads the script through the loader and leaves the chunk on the stack
// (answers 1), or leaves a message (answers 0 when the loader has no such
// script, -1 when it does not compile).
int LoadThroughLoader(lua_State* L, StateData& data, const std::string& fileName) {
    std::optional<std::string> bytes = ReadThrough(data, fileName);
    if (!bytes) {
        const std::string message = "no script '" + fileName + "' in the file loader";
        lua_pushlstring(L, message.data(), message.size());
        return 0;
    }
    const std::string_view code = WithoutBom(*bytes);
    // The leading @ tells Lua that the chunk name is a file name, so messages and tracebacks show
    // it as a path.
    const std::string chunkName = "@" + ScriptFileName(fileName);
    return luaL_loadbuffer(L, code.data(), code.size(), chunkName.c_str()) == 0 ? 1 : -1;
}

// package.loaders entry: require("a.b") reads "a/b" through the loader.
int SearcherBody(lua_State* L, StateData& data) {
    // Answers -1 with a message on the stack instead of raising the error here, so the C++ strings
    // of this function are destroyed before Searcher calls lua_error.
    const char* requested = lua_tostring(L, 1);
    if (!requested) {
        lua_pushliteral(L, "module name must be a string");
        return -1;
    }
    std::string name = requested;
    for (char& c : name)
        if (c == '.') c = '/';
    const int loaded = LoadThroughLoader(L, data, name);
    // A searcher that finds nothing returns a string, which require adds to its final message
    // before it tries the next searcher. The insert puts the line break below the message, so the
    // concat joins them in that order.
    if (loaded == 0) {
        lua_pushstring(L, "\n\t");
        lua_insert(L, -2);
        lua_concat(L, 2);
        return 1;
    }
    if (loaded < 0) {
        const std::string prefix = "error loading module '" + std::string(lua_tostring(L, 1)) + "' through the file loader:\n\t";
        lua_pushlstring(L, prefix.data(), prefix.size());
        lua_insert(L, -2);
        lua_concat(L, 2);
        return -1;
    }
    return 1;
}

int Searcher(lua_State* L) {
    const int result = SearcherBody(L, *UpvalueData(L));
    if (result < 0) return lua_error(L);
    return result;
}

// dofile(name) and loadfile(name) through the loader, so every script run reads there.
int LoadFileBody(lua_State* L, StateData& data) {
    const char* name = lua_tostring(L, 1);
    if (!name) {
        lua_pushliteral(L, "a script name is needed (scripts are read through the file loader)");
        return -1;
    }
    return LoadThroughLoader(L, data, name);
}

// The count of results is the growth of the stack. With one argument, top is 1; a chunk that
// returns two values leaves three slots, so 3 - 1 = 2 values are answered. The call is unprotected
// on purpose of dofile's contract: an error in the chunk reaches the calling script.
int DoFileThroughLoader(lua_State* L) {
    const int top = lua_gettop(L);
    const int loaded = LoadFileBody(L, *UpvalueData(L));
    if (loaded <= 0) return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - top;
}

int LoadFileThroughLoader(lua_State* L) {
    const int loaded = LoadFileBody(L, *UpvalueData(L));
    if (loaded > 0) return 1;
    // Follows loadfile's convention for failure: nil first, then the message, which the insert
    // moves above the nil.
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

// Message handler for lua_pcall, run while the failed call's stack still exists. An error value
// that is no string is turned into text by its __tostring, or else described by its type. Level 1
// leaves this handler itself out of the trace.
int Traceback(lua_State* L) {
    const char* message = lua_tostring(L, 1);
    if (!message) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_isstring(L, -1))
            message = lua_tostring(L, -1);
        else
            message = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    }
    luaL_traceback(L, L, message, 1);
    return 1;
}

// debug.traceback's behaviour for the support scripts, which get no debug
// library: ([thread,] [message [, level]]); a message that is not a string
// is answered as it is.
int NativeTraceback(lua_State* L) {
    int arg = 0;
    lua_State* target = L;
    if (lua_type(L, 1) == LUA_TTHREAD) {
        target = lua_tothread(L, 1);
        arg = 1;
    }
    // With a thread as first argument the others move up by one, which arg accounts for.
    const char* message = lua_tostring(L, arg + 1);
    if (!message && !lua_isnoneornil(L, arg + 1)) {
        lua_pushvalue(L, arg + 1);
        return 1;
    }
    // The default level is 1 on the running thread, to skip this C function, and 0 on another
    // thread, whose stack does not contain it.
    luaL_traceback(L, target, message, static_cast<int>(luaL_optinteger(L, arg + 2, target == L ? 1 : 0)));
    return 1;
}

// Scripts come from downloaded bundles, so they get the standard libraries
// without what reaches past the program: no io, debug or ffi, no loading of
// C code (package.loadlib and the C searchers), and of os only the clock and
// the calendar. Files go through the program's own confined functions.
const luaL_Reg kLibraries[] = {
    {"", &luaopen_base},
    {LUA_LOADLIBNAME, &luaopen_package},
    {LUA_TABLIBNAME, &luaopen_table},
    {LUA_OSLIBNAME, &luaopen_os},
    {LUA_STRLIBNAME, &luaopen_string},
    {LUA_MATHLIBNAME, &luaopen_math},
    {LUA_BITLIBNAME, &luaopen_bit},
    {LUA_JITLIBNAME, &luaopen_jit},
};
// Names copied from the full os table; a function not listed here is absent from the os that
// scripts see.
const char* const kKeptOsFunctions[] = {"time", "clock", "date", "difftime"};

void OpenConfinedLibraries(lua_State* L) {
    for (const luaL_Reg& library : kLibraries) {
        lua_pushcfunction(L, library.func);
        lua_pushstring(L, library.name);
        lua_call(L, 1, 0);
    }

    // os: a fresh table with the kept functions, as global and as the loaded module.
    lua_getglobal(L, LUA_OSLIBNAME);
    // Remembers where the full table sits, so the copies can address it by absolute index while
    // the new table stays on top, and so the final settop drops everything pushed for this step.
    const int full = lua_gettop(L);
    lua_createtable(L, 0, static_cast<int>(std::size(kKeptOsFunctions)));
    for (const char* name : kKeptOsFunctions) {
        lua_getfield(L, full, name);
        lua_setfield(L, -2, name);
    }
    lua_pushvalue(L, -1);
    lua_setglobal(L, LUA_OSLIBNAME);
    // The loaded-module entry is replaced along with the global, since require("os") answers from
    // _LOADED and would otherwise still return the full table.
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    lua_pushvalue(L, -2);
    lua_setfield(L, -2, LUA_OSLIBNAME);
    lua_settop(L, full - 1);

    // package: no loadlib, and of the searchers (preload, Lua, C, C root) only
    // the first two: the C searchers open shared libraries just as loadlib does.
    lua_getglobal(L, LUA_LOADLIBNAME);
    lua_pushnil(L);
    lua_setfield(L, -2, "loadlib");
    lua_getfield(L, -1, "loaders");
    // Cleared from the end, 4 before 3, so the list has no gap and its length is 2 when Setup
    // measures it.
    lua_pushnil(L);
    lua_rawseti(L, -2, 4);
    lua_pushnil(L);
    lua_rawseti(L, -2, 3);
    lua_pop(L, 2);
}

// Stack on entry: table, key. The read may run an __index metamethod, so LuaTable calls it through
// lua_pcall, where an error can be caught.
int GetFieldHelper(lua_State* L) {
    lua_gettable(L, 1);
    return 1;
}

// Stack on entry: table, key, value. As with the read, a failing __newindex is caught by the
// caller's lua_pcall.
int SetFieldHelper(lua_State* L) {
    lua_settable(L, 1);
    return 0;
}

// Walks a dotted name from the globals, through metamethods; nil when a step is missing.
int ResolveHelper(lua_State* L) {
    std::size_t size = 0;
    const char* name = lua_tolstring(L, 1, &size);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    std::size_t start = 0;
    // For "ui.Main", 7 characters, the first pass takes 0 to 2 and sets start to 3, the second
    // takes 3 to 7 and sets start to 8, which ends the loop. The comparison includes size, so a
    // trailing dot makes one more lookup with an empty key.
    while (start <= size) {
        std::size_t end = start;
        while (end < size && name[end] != '.') ++end;
        // Checked before each step, so a missing or plain value in the middle of the path gives
        // nil rather than an indexing error. A userdata may still raise one, which Resolve
        // catches.
        if (!lua_istable(L, -1) && !lua_isuserdata(L, -1)) {
            lua_pushnil(L);
            return 1;
        }
        lua_pushlstring(L, name + start, end - start);
        lua_gettable(L, -2);
        lua_remove(L, -2);
        start = end + 1;
    }
    return 1;
}

// True for nil, for no argument and for a boxed object that is no longer alive; any other value,
// false and 0 included, is not null.
int IsNull(lua_State* L) {
    bool null = lua_isnoneornil(L, 1);
    if (const detail::Box* box = detail::ToBox(L, 1)) null = !detail::BoxAlive(*box);
    lua_pushboolean(L, null ? 1 : 0);
    return 1;
}

// The text of any value, as tostring gives it (left on the stack).
const char* ToText(lua_State* L, int index, std::size_t* size) {
    // The index must be absolute, because pushing tostring first shifts relative ones. The result
    // stays on the stack so that the returned pointer remains valid for the caller.
    lua_getglobal(L, "tostring");
    lua_pushvalue(L, index);
    lua_call(L, 1, 1);
    const char* text = lua_tolstring(L, -1, size);
    if (!text) luaL_error(L, "'tostring' must return a string");
    return text;
}

// The writer is a template argument, so each log function becomes a plain lua_CFunction that needs
// no upvalue. The length travels with the text, which keeps embedded zero bytes.
template <void (*Write)(std::string_view)>
int NativeLog(lua_State* L) {
    std::size_t size = 0;
    const char* text = ToText(L, 1, &size);
    Write(std::string_view(text, size));
    return 0;
}

// Runs as a preload entry: the first require("pellorin.native") calls it, and require keeps the
// returned table for later calls.
int OpenNative(lua_State* L) {
    lua_newtable(L);
    lua_pushcfunction(L, &NativeLog<&engine::Debug::Log>);
    lua_setfield(L, -2, "Log");
    lua_pushcfunction(L, &NativeLog<&engine::Debug::LogWarning>);
    lua_setfield(L, -2, "LogWarning");
    lua_pushcfunction(L, &NativeLog<&engine::Debug::LogError>);
    lua_setfield(L, -2, "LogError");
    lua_pushcfunction(L, &IsNull);
    lua_setfield(L, -2, "IsNull");
    lua_pushcfunction(L, &NativeTraceback);
    lua_setfield(L, -2, "Traceback");
    return 1;
}

// Mode "v" keeps the table's entries from holding their values alive, so the collector can take a
// value and drop its entry. The table itself is held by the returned reference.
int WeakValuedTable(lua_State* L) {
    lua_newtable(L);
    lua_newtable(L);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

int FunctionRef(lua_State* L, lua_CFunction function) {
    lua_pushcfunction(L, function);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

// Everything a new state needs, run protected.
int Setup(lua_State* L) {
    auto* data = static_cast<StateData*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    OpenConfinedLibraries(L);
    detail::BindData(L, data);
    detail::Core& core = *data->core;
    core.tracebackRef = FunctionRef(L, &Traceback);
    core.getFieldRef = FunctionRef(L, &GetFieldHelper);
    core.setFieldRef = FunctionRef(L, &SetFieldHelper);
    data->objectsRef = WeakValuedTable(L);
    data->instanceGcRef = FunctionRef(L, &detail::BoxGc);
    data->instanceEqRef = FunctionRef(L, &detail::BoxEq);
    data->instanceToStringRef = FunctionRef(L, &detail::BoxToString);
    data->nativeMetaRef = detail::NativeCallableMetatable(L);

    // The loader's searcher goes right after the preload searcher, ahead of the file searchers.
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    const int loaders = lua_gettop(L);
    const int count = static_cast<int>(lua_objlen(L, loaders));
    // Moves entries up from the end so that none is overwritten. With the two searchers left,
    // entry 2 goes to 3 and slot 2 becomes free: preload, Searcher, Lua files.
    for (int i = count; i >= 2; --i) {
        lua_rawgeti(L, loaders, i);
        lua_rawseti(L, loaders, i + 1);
    }
    lua_pushlightuserdata(L, data);
    lua_pushcclosure(L, &Searcher, 1);
    lua_rawseti(L, loaders, 2);
    lua_getfield(L, -2, "preload");
    lua_pushcfunction(L, &OpenNative);
    lua_setfield(L, -2, "pellorin.native");
    lua_settop(L, 0);

    // Replaces the base library's versions, which would open files directly.
    lua_pushlightuserdata(L, data);
    lua_pushcclosure(L, &DoFileThroughLoader, 1);
    lua_setglobal(L, "dofile");
    lua_pushlightuserdata(L, data);
    lua_pushcclosure(L, &LoadFileThroughLoader, 1);
    lua_setglobal(L, "loadfile");
    lua_pushcfunction(L, &IsNull);
    lua_setglobal(L, "IsNull");
    return 0;
}

}  // namespace

LuaState::LuaState() {
    L_ = luaL_newstate();
    if (!L_) throw std::runtime_error("cannot create a Lua state (out of memory)");
    data_ = std::make_unique<StateData>();
    data_->core = std::make_shared<detail::Core>(L_);
    data_->core->data = data_.get();
    data_->owner = this;
    // A constructor that throws gets no destructor call, so the failure path closes the state
    // itself. The message is copied first, because lua_close frees the string it points to.
    if (lua_cpcall(L_, &Setup, data_.get()) != 0) {
        std::string message = lua_tostring(L_, -1) ? lua_tostring(L_, -1) : "unknown error";
        data_->core->Close();
        lua_close(L_);
        throw std::runtime_error("cannot set up the Lua state: " + message);
    }
}

// The core is marked closed first, so handles that outlive the state can tell and refuse use.
// data_ goes last, since lua_close still runs finalizers and the state holds raw pointers to that
// data.
LuaState::~LuaState() {
    data_->core->Close();
    lua_close(L_);
    data_.reset();
}

LuaState* LuaState::From(lua_State* L) {
    StateData* data = detail::Data(L);
    return data ? data->owner : nullptr;
}

lua_State* LuaState::Thread() const { return data_->core->CallState(); }

// Opens the modules on the first call only; later calls just list those without an entry point
// again. A module whose opener fails is logged but not part of the answer.
std::vector<std::string> LuaState::OpenCModules() {
    std::vector<std::string> missing;
    if (cModulesOpened_) {
        for (const CModule& module : kCModules)
            if (!module.open) missing.emplace_back(module.name);
        return missing;
    }
    cModulesOpened_ = true;
    lua_State* L = Thread();
    const int top = lua_gettop(L);
    for (const CModule& module : kCModules) {
        if (!module.open) {
            missing.emplace_back(module.name);
            engine::Debug::LogWarning(std::string("[WARNING] Lua C module ") + module.name +
                                      " is not available in this build; require(\"" + module.name + "\") will fail");
            continue;
        }
        lua_rawgeti(L, LUA_REGISTRYINDEX, data_->core->tracebackRef);
        lua_pushcfunction(L, module.open);
        lua_pushstring(L, module.name);
        if (lua_pcall(L, 1, 1, top + 1) != 0) {
            detail::LogLuaError(L, std::string("opening Lua C module ") + module.name);
            lua_settop(L, top);
            continue;
        }
        lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
        // The opener's result is stored where require looks, so scripts get the module without a
        // search. On nil, whatever the opener registered itself is left alone.
        if (!lua_isnil(L, -2)) {
            lua_pushvalue(L, -2);
            lua_setfield(L, -2, module.name);
        }
        lua_settop(L, top);
    }
    return missing;
}

// Takes effect for scripts read from now on; modules that require has already loaded stay as they
// are. An empty loader brings the folder search back.
void LuaState::SetFileLoader(FileLoader loader) { data_->loader = std::move(loader); }

void LuaState::AddSearchPath(std::string folder) {
    // A folder added twice keeps its first position, so its priority in the search does not
    // change.
    for (const std::string& path : data_->searchPaths)
        if (path == folder) return;
    data_->searchPaths.push_back(std::move(folder));
}

void LuaState::RemoveSearchPath(const std::string& folder) { std::erase(data_->searchPaths, folder); }

const std::vector<std::string>& LuaState::SearchPaths() const { return data_->searchPaths; }

std::optional<std::string> LuaState::ReadFile(const std::string& fileName) const { return ReadThrough(*data_, fileName); }

// On success the requested number of results stays on the stack for the caller to pop, with the
// traceback helper removed from beneath them. On failure the stack is back at its old height.
bool LuaState::Run(std::string_view code, std::string_view chunkName, int results) {
    lua_State* L = Thread();
    const int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, data_->core->tracebackRef);
    code = WithoutBom(code);
    const std::string name(chunkName);
    if (luaL_loadbuffer(L, code.data(), code.size(), name.c_str()) != 0) {
        detail::LogLuaError(L, "Lua chunk " + name);
        lua_settop(L, top);
        return false;
    }
    if (lua_pcall(L, 0, results, top + 1) != 0) {
        detail::LogLuaError(L, "Lua chunk " + name);
        lua_settop(L, top);
        return false;
    }
    lua_remove(L, top + 1);
    return true;
}

bool LuaState::DoString(std::string_view code, std::string_view chunkName) { return Run(code, chunkName, 0); }

// Runs the script anew on each call and drops its results, unlike Require, which goes through
// Lua's cache of loaded modules.
bool LuaState::DoFile(const std::string& fileName) {
    std::optional<std::string> bytes = ReadFile(fileName);
    if (!bytes) {
        detail::LogCallError("Lua script " + fileName, "the file loader has no such script");
        return false;
    }
    return Run(*bytes, "@" + ScriptFileName(fileName), 0);
}

std::optional<LuaRef> LuaState::Require(const std::string& moduleName) {
    lua_State* L = Thread();
    const int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, data_->core->tracebackRef);
    lua_pushliteral(L, "require");
    // A raw read, because this line runs outside lua_pcall, where an error from a metamethod on
    // the globals would not be caught.
    lua_rawget(L, LUA_GLOBALSINDEX);
    lua_pushlstring(L, moduleName.data(), moduleName.size());
    if (lua_pcall(L, 1, 1, top + 1) != 0) {
        detail::LogLuaError(L, "require " + moduleName);
        lua_settop(L, top);
        return std::nullopt;
    }
    LuaRef result(L, -1);
    lua_settop(L, top);
    return result;
}

bool LuaState::Start() {
    if (started_) return true;
    // Set only on success, so a start that failed is tried again by the next call.
    started_ = Require(kSupportEntryModule).has_value();
    return started_;
}

namespace {
// Pushes the value under a dotted name (nil when absent); false (logged) when a metamethod fails.
bool Resolve(lua_State* L, int tracebackRef, std::string_view dottedName) {
    const int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, tracebackRef);
    lua_pushcfunction(L, &ResolveHelper);
    lua_pushlstring(L, dottedName.data(), dottedName.size());
    if (lua_pcall(L, 1, 1, top + 1) != 0) {
        detail::LogLuaError(L, "Lua lookup of " + std::string(dottedName));
        lua_settop(L, top);
        return false;
    }
    lua_remove(L, top + 1);
    return true;
}
}  // namespace

// An empty result has two log forms: an error during the lookup is logged by Resolve, while a
// missing value or one of another type gives the warning here.
LuaFunction LuaState::GetFunction(std::string_view dottedName) const {
    lua_State* L = Thread();
    if (!Resolve(L, data_->core->tracebackRef, dottedName)) return {};
    LuaFunction function(L, -1);
    lua_pop(L, 1);
    if (!function) engine::Debug::LogWarning("[WARNING] Lua function " + std::string(dottedName) + " not found");
    return function;
}

LuaTable LuaState::GetTable(std::string_view dottedName) const {
    lua_State* L = Thread();
    if (!Resolve(L, data_->core->tracebackRef, dottedName)) return {};
    LuaTable table(L, -1);
    lua_pop(L, 1);
    if (!table) engine::Debug::LogWarning("[WARNING] Lua table " + std::string(dottedName) + " not found");
    return table;
}

// Both sizes only reserve room; the table starts empty and can grow past them.
LuaTable LuaState::CreateTable(int arraySize, int fieldCount) const {
    lua_State* L = Thread();
    lua_createtable(L, arraySize, fieldCount);
    LuaTable table(L, -1);
    lua_pop(L, 1);
    return table;
}

void LuaState::Collect() {
    // Released first, so values that only those dropped handles held can be freed by this same
    // collection.
    ReleasePending();
    lua_gc(Thread(), LUA_GCCOLLECT, 0);
}

void LuaState::ReleasePending() { data_->core->ReleasePending(); }

int LuaState::RegistryRefCount() const {
    lua_State* L = Thread();
    // Free slots form a list through registry[0]; every other positive integer key is a live reference.
    std::unordered_set<int> free;
    lua_rawgeti(L, LUA_REGISTRYINDEX, 0);
    int next = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    // Freeing slot 3 and then slot 2 gives the chain 0 to 2 to 3, so with slots 1 to 5 in use
    // before, 1, 4 and 5 count as live. The insert test also stops the walk if a slot comes up
    // twice.
    while (next > 0 && free.insert(next).second) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, next);
        next = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 1);
    }
    int live = 0;
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
        // Pops the value but leaves the key, which lua_next needs to continue. The total includes
        // the references that Setup made, so it is not zero for a fresh state.
        lua_pop(L, 1);
        if (lua_type(L, -1) == LUA_TNUMBER) {
            const double key = lua_tonumber(L, -1);
            if (key >= 1 && !free.count(static_cast<int>(key))) ++live;
        }
    }
    return live;
}

void LuaState::AdoptCurrentThread() { data_->core->AdoptCurrentThread(); }

}  // namespace lua
