#pragma once
// Internal: what a LuaState keeps besides the raw state (registered types,
// bound names, the loader). Reached from any thread of the state through
// detail::Data(L). Not for use outside runtime/lua.
#include <any>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "runtime/lua/FileLoader.h"
#include "runtime/lua/Function.h"
#include "runtime/lua/Object.h"
#include "runtime/lua/StateCore.h"

namespace lua {
class LuaState;
}

namespace lua::detail {

struct StateData {
    std::shared_ptr<Core> core;
    LuaState* owner = nullptr;

    std::unordered_map<const void*, std::unique_ptr<TypeInfo>> types;  // by TypeKey<T>()
    std::unordered_map<std::type_index, TypeInfo*> typesByIndex;       // for dynamic types
    std::unordered_map<std::type_index, void (*)(lua_State*, const std::any&)> anyPushers;
    std::unordered_map<std::string, std::unique_ptr<Entry>> entries;   // by full name and kind
    std::vector<std::unique_ptr<PropertyEntry>> properties;

    int objectsRef = LUA_NOREF;       // weak-valued: object address -> its box
    int instanceGcRef = LUA_NOREF;    // shared metamethods of every box metatable
    int instanceEqRef = LUA_NOREF;
    int instanceToStringRef = LUA_NOREF;
    int nativeMetaRef = LUA_NOREF;    // metatable of native callables

    FileLoader loader;  // empty: the search paths, then the built-in support scripts
    std::vector<std::string> searchPaths;
};

void BindData(lua_State* L, StateData* data);
// Registry references of the shared metatables and metamethods.
int NativeCallableMetatable(lua_State* L);
int BoxGc(lua_State* L);
int BoxEq(lua_State* L);
int BoxToString(lua_State* L);

}  // namespace lua::detail
