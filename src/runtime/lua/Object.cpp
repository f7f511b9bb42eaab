/*
 * Carries native objects and std::any values between C++ and Lua. An object travels as a userdata
 * Box, which PushObject finds or creates through an address-keyed table in the registry, and
 * reading it back goes through ToBox to recognise the box and Acquire to pin the object and cast
 * it. The type records, the object table and the any pushers sit in the StateData that BindData
 * stores in the registry, so BindData must run before the rest. BoxGc undoes what PushObject set
 * up.
 */
#include "runtime/lua/Object.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "runtime/lua/LuaRef.h"
#include "runtime/lua/StateData.h"
#include "runtime/lua/Value.h"

namespace lua::detail {

namespace {
// Only the address matters: no other object shares it, so it cannot collide with another light
// userdata key in the registry.
const char kStateDataKey = 0;

// Tells whether a cached box still stands for the object being pushed. An expired weak pointer
// means the old object died and its address was reused. owner_before in both directions compares
// control blocks, not pointers, so aliases of one owner match. Unowned matches only Unowned.
bool SameOwner(const Box& box, const std::shared_ptr<void>& owner, BoxKind kind) {
    if (box.kind == BoxKind::Unowned || kind == BoxKind::Unowned) return box.kind == kind;
    if (box.weak.expired()) return false;
    return !box.weak.owner_before(owner) && !owner.owner_before(box.weak);
}
}  // namespace

void BindData(lua_State* L, StateData* data) {
    lua_pushlightuserdata(L, const_cast<char*>(&kStateDataKey));
    lua_pushlightuserdata(L, data);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

StateData* Data(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kStateDataKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* data = static_cast<StateData*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return data;
}

std::shared_ptr<Core> CoreOf(lua_State* L) { return Data(L)->core; }

const TypeInfo* FindType(lua_State* L, const void* key) {
    StateData* data = Data(L);
    auto it = data->types.find(key);
    return it == data->types.end() ? nullptr : it->second.get();
}

const TypeInfo* FindDynamicType(lua_State* L, const std::type_info& type) {
    StateData* data = Data(L);
    auto it = data->typesByIndex.find(std::type_index(type));
    return it == data->typesByIndex.end() ? nullptr : it->second;
}

// The size is checked before the magic, so a smaller userdata from another library is never read
// past its end. A box emptied by BoxGc has magic 0 and answers null too.
Box* ToBox(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) != sizeof(Box)) return nullptr;
    auto* box = static_cast<Box*>(lua_touserdata(L, index));
    return box->magic == kBoxMagic ? box : nullptr;
}

// Searches the bases depth first and adjusts the pointer at each link, because a base may lie at
// an offset: with a second base 16 bytes in, 0x1000 becomes 0x1010. Null means that no path leads
// to the target.
void* UpCast(const TypeInfo* from, void* object, const TypeInfo* to) {
    if (from == to) return object;
    for (const BaseLink& link : from->bases)
        if (void* result = UpCast(link.base, link.up(object), to)) return result;
    return nullptr;
}

bool IsBaseOf(const TypeInfo* base, const TypeInfo* derived) {
    if (base == derived) return true;
    for (const BaseLink& link : derived->bases)
        if (IsBaseOf(base, link.base)) return true;
    return false;
}

// A null result has two meanings: with dead set the object is gone, without it the object lives
// but is not a target. The caller must hold keep for as long as it uses the pointer; for Unowned
// it stays empty and guards nothing.
void* Acquire(const Box& box, const TypeInfo* target, std::shared_ptr<void>& keep, bool& dead) {
    dead = false;
    switch (box.kind) {
        case BoxKind::Shared: keep = box.weak.lock(); break;
        case BoxKind::Owned: keep = box.strong; break;
        case BoxKind::Unowned: keep.reset(); break;
    }
    // The owner test comes first, so alive is not called on an object whose last owner has gone.
    if ((box.kind != BoxKind::Unowned && !keep) || !box.type->alive(box.object)) {
        dead = true;
        keep.reset();
        return nullptr;
    }
    return UpCast(box.type, box.object, target);
}

// The answer holds for this moment only, since keep is dropped on return; code that goes on to use
// the object needs Acquire.
bool BoxAlive(const Box& box) {
    std::shared_ptr<void> keep;
    bool dead = false;
    Acquire(box, box.type, keep, dead);
    return !dead;
}

void PushObject(lua_State* L, const TypeInfo* info, void* object, const std::type_info* dynamicType, void* mostDerived,
                const std::shared_ptr<void>& owner, BoxKind kind, const std::type_info& staticType) {
    const TypeInfo* type = info;
    void* pointer = object;
    // Prefers the registered most derived type, so an object pushed through a base pointer shows
    // its full type in Lua. An unregistered dynamic type falls back to the static one.
    if (dynamicType && (!info || info->type != std::type_index(*dynamicType))) {
        if (const TypeInfo* dynamic = FindDynamicType(L, *dynamicType)) {
            type = dynamic;
            pointer = mostDerived;
        }
    }
    if (!type) throw ConversionError("the C++ type " + Demangle(staticType) + " is not registered with Lua");
    if (!type->alive(pointer)) {
        lua_pushnil(L);
        return;
    }
    StateData* data = Data(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, data->objectsRef);
    lua_pushlightuserdata(L, pointer);
    lua_rawget(L, -2);
    // Reusing the box keeps one Lua identity per object. The type must match as well, because an
    // object and its first base or member can share an address.
    if (Box* cached = ToBox(L, -1); cached && cached->type == type && SameOwner(*cached, owner, kind)) {
        // Ownership is only ever raised: a later Shared push leaves an Owned box owning.
        if (kind == BoxKind::Owned && cached->kind == BoxKind::Shared) {
            cached->strong = owner;
            cached->kind = BoxKind::Owned;
        }
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    void* memory = lua_newuserdata(L, sizeof(Box));
    // Lua hands out raw memory, so the smart pointers inside must be constructed before the
    // metatable makes the box visible to BoxGc.
    Box* box = new (memory) Box{};
    box->type = type;
    box->object = pointer;
    box->kind = kind;
    if (kind != BoxKind::Unowned) box->weak = owner;
    if (kind == BoxKind::Owned) box->strong = owner;
    lua_rawgeti(L, LUA_REGISTRYINDEX, type->metatableRef);
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, pointer);
    lua_pushvalue(L, -2);
    // The stack is objects, box, key, box, so -4 is the object table; a stale entry for this
    // address is overwritten.
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

std::string Demangle(const std::type_info& type) {
    int status = 0;
    char* text = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && text ? text : type.name();
    std::free(text);
    return name;
}

std::string KindName(lua_State* L, int index) {
    if (const Box* box = ToBox(L, index)) return box->type->name;
    return lua_typename(L, lua_type(L, index));
}

// ----- box metamethods ---------------------------------------------------------

int BoxGc(lua_State* L) {
    if (Box* box = ToBox(L, 1)) {
        StateData* data = Data(L);
        lua_rawgeti(L, LUA_REGISTRYINDEX, data->objectsRef);
        lua_pushlightuserdata(L, box->object);
        lua_rawget(L, -2);
        // A newer box may have taken over this address, and its entry must survive the old box's
        // collection.
        if (lua_rawequal(L, -1, 1)) {
            lua_pushlightuserdata(L, box->object);
            lua_pushnil(L);
            lua_rawset(L, -4);
        }
        lua_pop(L, 2);
        // The userdata can still be reached through weak tables until the next
        // cycle, so it is emptied and unmarked rather than left half destroyed.
        box->weak.reset();
        // This may be the last owner, in which case the object's destructor runs here, during
        // collection.
        box->strong.reset();
        box->magic = 0;
    }
    return 0;
}

int BoxEq(lua_State* L) {
    const Box* a = ToBox(L, 1);
    const Box* b = ToBox(L, 2);
    if (!a || !b) {
        lua_pushboolean(L, 0);
        return 1;
    }
    bool equal = false;
    {
        std::shared_ptr<void> keepA, keepB;
        bool deadA = false, deadB = false;
        Acquire(*a, a->type, keepA, deadA);
        Acquire(*b, b->type, keepB, deadB);
        // Dead objects cannot be cast, so the recorded type and address decide. Otherwise the more
        // derived side is cast to the other's type first, which makes a base view and a derived
        // view of one object equal.
        if (deadA || deadB)
            equal = a->type == b->type && a->object == b->object;
        else if (IsBaseOf(b->type, a->type))
            equal = UpCast(a->type, a->object, b->type) == b->object;
        else if (IsBaseOf(a->type, b->type))
            equal = UpCast(b->type, b->object, a->type) == a->object;
    }
    lua_pushboolean(L, equal ? 1 : 0);
    return 1;
}

int BoxToString(lua_State* L) {
    const Box* box = ToBox(L, 1);
    if (!box) {
        lua_pushstring(L, "userdata");
        return 1;
    }
    char text[64];
    if (BoxAlive(*box))
        std::snprintf(text, sizeof text, ": %p", box->object);
    else
        std::snprintf(text, sizeof text, ": null");
    lua_pushstring(L, box->type->name.c_str());
    lua_pushstring(L, text);
    lua_concat(L, 2);
    return 1;
}

// ----- std::any ----------------------------------------------------------------

namespace {
template <typename T>
bool PushIf(lua_State* L, const std::any& value) {
    // The pointer form of any_cast answers null on a mismatch instead of throwing, and it matches
    // exact types only: a stored int is not taken for a double.
    if (const T* v = std::any_cast<T>(&value)) {
        PushArg(L, *v);
        return true;
    }
    return false;
}
}  // namespace

void PushAny(lua_State* L, const std::any& value) {
    if (!value.has_value()) {
        lua_pushnil(L);
        return;
    }
    if (PushIf<bool>(L, value) || PushIf<double>(L, value) || PushIf<float>(L, value) || PushIf<int>(L, value) ||
        PushIf<long>(L, value) || PushIf<long long>(L, value) || PushIf<unsigned>(L, value) ||
        PushIf<unsigned long>(L, value) || PushIf<unsigned long long>(L, value) || PushIf<short>(L, value) ||
        PushIf<unsigned short>(L, value) || PushIf<signed char>(L, value) || PushIf<unsigned char>(L, value) ||
        PushIf<std::string>(L, value) || PushIf<std::string_view>(L, value) || PushIf<const char*>(L, value) ||
        PushIf<LuaTable>(L, value) || PushIf<LuaFunction>(L, value) || PushIf<LuaRef>(L, value) ||
        PushIf<Value>(L, value) || PushIf<Nil>(L, value))
        return;
    // Types outside the built-in list need a pusher registered under their exact type.
    StateData* data = Data(L);
    auto it = data->anyPushers.find(std::type_index(value.type()));
    if (it == data->anyPushers.end())
        throw ConversionError("a value of C++ type " + Demangle(value.type()) + " has no Lua form");
    it->second(L, value);
}

std::any GetAny(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TNONE:
        case LUA_TNIL: return {};
        case LUA_TBOOLEAN: return lua_toboolean(L, index) != 0;
        // Every number comes back as a double, so a Lua 3 must be read with any_cast<double>, not
        // any_cast<int>.
        case LUA_TNUMBER: return static_cast<double>(lua_tonumber(L, index));
        case LUA_TSTRING: return ReadText(L, index);
        case LUA_TTABLE: return LuaTable(L, index);
        case LUA_TFUNCTION: return LuaFunction(L, index);
        default: break;
    }
    if (const Box* box = ToBox(L, index)) {
        std::shared_ptr<void> keep;
        bool dead = false;
        void* object = Acquire(*box, box->type, keep, dead);
        // A dead object reads as an empty any, just like nil.
        if (dead) return {};
        return box->type->toAny(keep, object);
    }
    throw ConversionError("a Lua " + KindName(L, index) + " has no C++ form");
}

}  // namespace lua::detail
