/*
 * Builds the Lua side of registered C++ types: it creates nested module tables, a class table and
 * an instance metatable for each type, and fills them with closures and property entries.
 * DeclareClass must run first for a type, because the Add functions write into the registry tables
 * it creates. Entries and type records live in the StateData of the Lua state, and Lua holds plain
 * pointers to them. At run time the index metamethods search the type, then its bases depth first,
 * and hand properties to DispatchProperty.
 */
#include "runtime/lua/Registration.h"

#include "runtime/lua/StateData.h"

namespace lua {

namespace detail {

namespace {

// An empty module name adds no leading dot: "" and "Version" give "Version", while "Kestrune" and
// "LuaManager" give "Kestrune.LuaManager".
std::string FullName(std::string_view moduleName, std::string_view name) {
    if (moduleName.empty()) return std::string(name);
    std::string full(moduleName);
    full += '.';
    full += name;
    return full;
}

void PushString(lua_State* L, std::string_view text) { lua_pushlstring(L, text.data(), text.size()); }

// Pushes the member (method closure or property entry) of type or of a base
// under the key at keyIndex; false with nothing pushed when there is none.
bool FindMember(lua_State* L, const TypeInfo* type, int keyIndex) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, type->membersRef);
    lua_pushvalue(L, keyIndex);
    lua_rawget(L, -2);
    lua_remove(L, -2);
    if (!lua_isnil(L, -1)) return true;
    lua_pop(L, 1);
    for (const BaseLink& link : type->bases)
        if (FindMember(L, link.base, keyIndex)) return true;
    return false;
}

// The same for static members: static properties of the type, then the class
// tables and static properties of its bases.
bool FindStatic(lua_State* L, const TypeInfo* type, int keyIndex, bool own) {
    // With own set, the type's class table is skipped: Lua calls __index and __newindex only after
    // the raw key was missing there.
    if (!own) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, type->classRef);
        lua_pushvalue(L, keyIndex);
        lua_rawget(L, -2);
        lua_remove(L, -2);
        if (!lua_isnil(L, -1)) return true;
        lua_pop(L, 1);
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, type->staticsRef);
    lua_pushvalue(L, keyIndex);
    lua_rawget(L, -2);
    lua_remove(L, -2);
    if (!lua_isnil(L, -1)) return true;
    lua_pop(L, 1);
    for (const BaseLink& link : type->bases)
        if (FindStatic(L, link.base, keyIndex, false)) return true;
    return false;
}

int InstanceIndex(lua_State* L) {
    // The upvalue is the TypeInfo that DeclareClass bound to this closure. It is the type of the
    // metatable, so no box has to be opened to find the members.
    const auto* type = static_cast<const TypeInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (lua_type(L, 2) != LUA_TSTRING || !FindMember(L, type, 2)) {
        lua_pushnil(L);
        return 1;
    }
    // The stored value tells the two kinds of member apart: a property is a light userdata, a
    // method is a function that Lua itself calls afterwards.
    if (!lua_islightuserdata(L, -1)) return 1;  // a method
    auto* property = static_cast<PropertyEntry*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    const int results = DispatchProperty(L, *property, false, 1, 0);
    // A negative result means failure, and lua_error raises the value on top of the stack. It may
    // leave by longjmp without running destructors, so this frame holds nothing but pointers and
    // integers.
    if (results < 0) return lua_error(L);
    return results;
}

int InstanceNewIndex(lua_State* L) {
    const auto* type = static_cast<const TypeInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    // Finding a method is not enough: it is no light userdata, so assigning to a method name ends
    // in the error below, as an unknown name does. The method left on the stack does no harm,
    // because the message is built above it.
    if (lua_type(L, 2) == LUA_TSTRING && FindMember(L, type, 2) && lua_islightuserdata(L, -1)) {
        auto* property = static_cast<PropertyEntry*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        const int results = DispatchProperty(L, *property, true, 1, 3);
        if (results < 0) return lua_error(L);
        return 0;
    }
    luaL_where(L, 1);
    lua_pushfstring(L, "%s has no settable member '%s'", type->name.c_str(), lua_tostring(L, 2) ? lua_tostring(L, 2) : "?");
    lua_concat(L, 2);
    return lua_error(L);
}

int StaticIndex(lua_State* L) {
    const auto* type = static_cast<const TypeInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (lua_type(L, 2) != LUA_TSTRING || !FindStatic(L, type, 2, true)) {
        lua_pushnil(L);
        return 1;
    }
    if (!lua_islightuserdata(L, -1)) return 1;
    auto* property = static_cast<PropertyEntry*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    // Self index 0 stands for no object; instance properties pass 1, where the box lies.
    const int results = DispatchProperty(L, *property, false, 0, 0);
    if (results < 0) return lua_error(L);
    return results;
}

int StaticNewIndex(lua_State* L) {
    const auto* type = static_cast<const TypeInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (lua_type(L, 2) == LUA_TSTRING && FindStatic(L, type, 2, true)) {
        if (lua_islightuserdata(L, -1)) {
            auto* property = static_cast<PropertyEntry*>(lua_touserdata(L, -1));
            lua_pop(L, 1);
            const int results = DispatchProperty(L, *property, true, 0, 3);
            if (results < 0) return lua_error(L);
            return 0;
        }
        // An inherited value that is no property is dropped, so that key and value are on top
        // again for lua_rawset. The assignment then lands in this class table and hides the base's
        // value without changing the base.
        lua_pop(L, 1);
    }
    lua_rawset(L, 1);  // scripts may extend class tables
    return 0;
}

int ConstructorCall(lua_State* L) {
    auto* entry = static_cast<Entry*>(lua_touserdata(L, lua_upvalueindex(1)));
    const int results = entry->single ? entry->single(L, *entry, 2) : Dispatch(L, *entry, 2);  // 1 is the class table
    if (results < 0) return lua_error(L);
    return results;
}

Entry& GetEntry(lua_State* L, const std::string& name, char kind, bool& created) {
    StateData* data = Data(L);
    // The kind is part of the key, so a method and a static of the same name keep separate
    // overload sets: "Kestrune.LuaManager.Find#m" and "Kestrune.LuaManager.Find#s".
    std::string key = name;
    key += '#';
    key += kind;
    auto& slot = data->entries[key];
    // Callers push a closure only when the slot was empty; later overloads join the entry that the
    // existing closure already refers to.
    created = !slot;
    if (created) {
        slot = std::make_unique<Entry>();
        slot->name = name;
        slot->data = data;
        slot->core = data->core.get();
        slot->method = kind == 'm';
    }
    return *slot;
}

// Pops the value in both outcomes. Access is raw, so writing to a class table does not run
// StaticNewIndex, and the presence test does not count a static inherited from a base.
void SetRaw(lua_State* L, int tableRef, std::string_view name, bool onlyIfAbsent) {
    // value on top
    lua_rawgeti(L, LUA_REGISTRYINDEX, tableRef);
    PushString(L, name);
    if (onlyIfAbsent) {
        lua_pushvalue(L, -1);
        lua_rawget(L, -3);
        const bool present = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (present) {
            lua_pop(L, 3);
            return;
        }
    }
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

}  // namespace

// Leaves exactly one table on the stack; an empty name gives the globals table. "Pellorin.UI"
// takes "Pellorin" from 0 to 8, then "UI" from 9 to 11, and stops at start 12. A part that holds
// something other than a table is replaced by a new table.
void PushModuleTable(lua_State* L, std::string_view dottedName) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    std::size_t start = 0;
    while (start < dottedName.size()) {
        std::size_t end = dottedName.find('.', start);
        if (end == std::string_view::npos) end = dottedName.size();
        const std::string_view part = dottedName.substr(start, end - start);
        PushString(L, part);
        lua_rawget(L, -2);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            PushString(L, part);
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        }
        // Drops the parent, so the next round finds the current table on top.
        lua_remove(L, -2);
        start = end + 1;
    }
}

TypeInfo& DeclareClass(lua_State* L, const void* key, const std::type_info& type, const TypeHooks& hooks,
                       std::string_view moduleName, std::string_view name) {
    StateData* data = Data(L);
    const std::string full = FullName(moduleName, name);
    // Declaring a type again under the same name returns the existing record, so more members can
    // be added later. A second name for the same type throws.
    if (auto it = data->types.find(key); it != data->types.end()) {
        if (it->second->name != full)
            throw std::logic_error("Lua registration of " + full + ": the type is already registered as " +
                                   it->second->name);
        return *it->second;
    }
    auto info = std::make_unique<TypeInfo>(TypeInfo{.name = full, .type = std::type_index(type)});
    // The metamethod closures keep this raw pointer. Moving the unique_ptr into data->types below
    // does not move the TypeInfo, so it stays valid.
    TypeInfo* t = info.get();
    t->alive = hooks.alive;
    t->toAny = hooks.toAny;

    lua_newtable(L);
    t->membersRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_newtable(L);
    t->staticsRef = luaL_ref(L, LUA_REGISTRYINDEX);

    lua_newtable(L);
    lua_pushlightuserdata(L, t);
    lua_pushcclosure(L, &InstanceIndex, 1);
    lua_setfield(L, -2, "__index");
    lua_pushlightuserdata(L, t);
    lua_pushcclosure(L, &InstanceNewIndex, 1);
    lua_setfield(L, -2, "__newindex");
    lua_rawgeti(L, LUA_REGISTRYINDEX, data->instanceGcRef);
    lua_setfield(L, -2, "__gc");
    // One __eq function serves all types. Lua 5.1 calls __eq only if both operands have the same
    // one, so sharing it allows boxes of different types to be compared.
    lua_rawgeti(L, LUA_REGISTRYINDEX, data->instanceEqRef);
    lua_setfield(L, -2, "__eq");
    lua_rawgeti(L, LUA_REGISTRYINDEX, data->instanceToStringRef);
    lua_setfield(L, -2, "__tostring");
    lua_pushlstring(L, full.data(), full.size());
    lua_setfield(L, -2, "__name");
    t->metatableRef = luaL_ref(L, LUA_REGISTRYINDEX);

    PushModuleTable(L, moduleName);
    lua_newtable(L);
    lua_newtable(L);
    lua_pushlightuserdata(L, t);
    lua_pushcclosure(L, &StaticIndex, 1);
    lua_setfield(L, -2, "__index");
    lua_pushlightuserdata(L, t);
    lua_pushcclosure(L, &StaticNewIndex, 1);
    lua_setfield(L, -2, "__newindex");
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    t->classRef = luaL_ref(L, LUA_REGISTRYINDEX);
    PushString(L, name);
    // Moves the name below the class table, the order lua_rawset expects: module, name, class.
    lua_insert(L, -2);
    lua_rawset(L, -3);
    lua_pop(L, 1);

    data->typesByIndex[std::type_index(type)] = t;
    // Keyed by the type of std::shared_ptr<T>, not of T, because that is what the std::any
    // contains when pushAny casts it.
    data->anyPushers[std::type_index(*hooks.sharedType)] = hooks.pushAny;
    data->types[key] = std::move(info);
    return *t;
}

void AddBase(TypeInfo& derived, const TypeInfo& base, void* (*up)(void*)) {
    // A repeated base is ignored and keeps its first place in the search order.
    for (const BaseLink& link : derived.bases)
        if (link.base == &base) return;
    derived.bases.push_back(BaseLink{&base, up});
}

void AddMethod(lua_State* L, TypeInfo& type, std::string_view name, Overload overload) {
    bool created = false;
    Entry& entry = GetEntry(L, FullName(type.name, name), 'm', created);
    entry.Add(std::move(overload));
    if (!created) return;
    PushEntry(L, &entry);
    // Each SetRaw consumes one value, so the closure is duplicated for the two tables.
    lua_pushvalue(L, -1);
    SetRaw(L, type.membersRef, name, false);
    // Writing only if absent lets a static of the same name win. AddStatic overwrites, so the
    // static wins in either order of registration.
    SetRaw(L, type.classRef, name, true);  // Class.Method(object, ...) works too
}

void AddStatic(lua_State* L, TypeInfo& type, std::string_view name, Overload overload) {
    bool created = false;
    Entry& entry = GetEntry(L, FullName(type.name, name), 's', created);
    entry.Add(std::move(overload));
    if (!created) return;
    PushEntry(L, &entry);
    SetRaw(L, type.classRef, name, false);
}

namespace {
void AddPropertyTo(lua_State* L, TypeInfo& type, int tableRef, std::string_view name, Overload getter, Overload setter,
                   bool isStatic) {
    StateData* data = Data(L);
    auto property = std::make_unique<PropertyEntry>();
    property->name = FullName(type.name, name);
    property->getter = std::move(getter);
    property->setter = std::move(setter);
    property->data = data;
    property->isStatic = isStatic;
    // Unlike methods, properties do not collect overloads: registering a name again puts a new
    // entry in the table in place of the old one.
    lua_pushlightuserdata(L, property.get());
    SetRaw(L, tableRef, name, false);
    data->properties.push_back(std::move(property));
}
}  // namespace

void AddProperty(lua_State* L, TypeInfo& type, std::string_view name, Overload getter, Overload setter) {
    AddPropertyTo(L, type, type.membersRef, name, std::move(getter), std::move(setter), false);
}

void AddStaticProperty(lua_State* L, TypeInfo& type, std::string_view name, Overload getter, Overload setter) {
    AddPropertyTo(L, type, type.staticsRef, name, std::move(getter), std::move(setter), true);
}

void AddConstructor(lua_State* L, TypeInfo& type, Overload overload) {
    bool created = false;
    Entry& entry = GetEntry(L, FullName(type.name, "New"), 's', created);
    entry.Add(std::move(overload));
    if (!created) return;
    PushEntry(L, &entry);
    SetRaw(L, type.classRef, "New", false);
    lua_rawgeti(L, LUA_REGISTRYINDEX, type.classRef);
    lua_getmetatable(L, -1);
    // __call shares the entry with New, so constructors added later work through both forms
    // without touching the metatable again.
    lua_pushlightuserdata(L, &entry);
    lua_pushcclosure(L, &ConstructorCall, 1);
    lua_setfield(L, -2, "__call");
    lua_pop(L, 2);
}

void AddModuleFunction(lua_State* L, std::string_view moduleName, std::string_view name, Overload overload) {
    bool created = false;
    Entry& entry = GetEntry(L, FullName(moduleName, name), 'f', created);
    entry.Add(std::move(overload));
    if (!created) return;
    PushModuleTable(L, moduleName);
    PushString(L, name);
    PushEntry(L, &entry);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void SetModuleField(lua_State* L, std::string_view moduleName, std::string_view name) {
    PushModuleTable(L, moduleName);
    PushString(L, name);
    // The stack is value, module, name; the value is copied up for lua_rawset, and the final pop
    // removes the module and the original.
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

void SetClassField(lua_State* L, const TypeInfo& type, std::string_view name) { SetRaw(L, type.classRef, name, false); }

}  // namespace detail

ModuleBinding::ModuleBinding(lua_State* L, std::string_view dottedName) : L_(L), name_(dottedName) {
    // Creates the tables at once, so the module exists in Lua even if nothing is registered in it.
    detail::PushModuleTable(L_, name_);
    lua_pop(L_, 1);
}

LuaTable ModuleBinding::Table() const {
    // The table is looked up by name on each call, so the result is whatever the globals hold
    // under that name now.
    detail::PushModuleTable(L_, name_);
    LuaTable table(L_, -1);
    lua_pop(L_, 1);
    return table;
}

}  // namespace lua
