#pragma once
// Native objects in Lua. A registered C++ class travels as a userdata "box"
// that refers to the object through a std::weak_ptr, so Lua never keeps an
// engine object alive; once the object is gone (released, or destroyed while
// still held, see Liveness.h) the box answers nil to IsNull and any use of it
// is a Lua error. The same object always yields the same userdata, so Lua
// can use objects as table keys. Objects are pushed as their most derived
// registered type; a box answers the methods of its bases too.
//
// Because a std::shared_ptr is only referred to, one that nothing else holds
// is gone as soon as it reaches Lua: a function that makes an object for Lua
// returns lua::Owned<T> (as constructors do).
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "runtime/lua/Liveness.h"
#include "runtime/lua/LuaTypes.h"

namespace lua {

// An object that Lua refers to without owning it and without tracking its
// life: for process-wide objects that outlive the Lua state.
template <typename T>
struct Unowned {
    T* object = nullptr;
};

// An object whose ownership Lua shares: objects made by Lua constructors and
// values copied into Lua. The box keeps it alive until Lua collects the box.
template <typename T>
struct Owned {
    std::shared_ptr<T> object;
};

namespace detail {

struct StateData;
struct TypeInfo;

struct BaseLink {
    const TypeInfo* base;
    void* (*up)(void*);  // derived pointer -> base pointer
};

struct TypeInfo {
    std::string name;  // full Lua name ("Kestrune.LuaManager")
    std::type_index type;
    bool (*alive)(const void*) = nullptr;
    std::any (*toAny)(const std::shared_ptr<void>& owner, void* object) = nullptr;
    std::vector<BaseLink> bases{};
    int membersRef = LUA_NOREF;    // name -> method closure or property entry
    int metatableRef = LUA_NOREF;  // instance metatable
    int classRef = LUA_NOREF;      // the class table
    int staticsRef = LUA_NOREF;    // name -> static property entry
};

enum class BoxKind : unsigned char { Shared, Owned, Unowned };

inline constexpr std::uint64_t kBoxMagic = 0x50454c4c4f424f58ull;

struct Box {
    std::uint64_t magic = kBoxMagic;
    const TypeInfo* type = nullptr;
    void* object = nullptr;  // the object, as a pointer to `type`
    BoxKind kind = BoxKind::Shared;
    std::weak_ptr<void> weak;      // Shared and Owned
    std::shared_ptr<void> strong;  // Owned only
};

// Binding data of the state that L belongs to.
StateData* Data(lua_State* L);

template <typename T>
const void* TypeKey() {
    static const char key = 0;
    return &key;
}
const TypeInfo* FindType(lua_State* L, const void* key);
const TypeInfo* FindDynamicType(lua_State* L, const std::type_info& type);
template <typename T>
const TypeInfo* InfoOf(lua_State* L) {
    return FindType(L, TypeKey<std::remove_cv_t<T>>());
}

// The object box at index, or null for any other value.
Box* ToBox(lua_State* L, int index);
// `object` (a `from`) as a pointer to `to`; null when `to` is not `from` or one of its bases.
void* UpCast(const TypeInfo* from, void* object, const TypeInfo* to);
[[nodiscard]] bool IsBaseOf(const TypeInfo* base, const TypeInfo* derived);
// Keeps the boxed object alive in `keep` and answers it as a `target`. Null
// with `dead` set when the object is gone; null alone when it is no `target`.
void* Acquire(const Box& box, const TypeInfo* target, std::shared_ptr<void>& keep, bool& dead);
[[nodiscard]] bool BoxAlive(const Box& box);

// Pushes an object: nil when it is not alive. `info` is its static type (may
// be null when `mostDerived` resolves to a registered dynamic type).
void PushObject(lua_State* L, const TypeInfo* info, void* object, const std::type_info* dynamicType,
                void* mostDerived, const std::shared_ptr<void>& owner, BoxKind kind, const std::type_info& staticType);

std::string Demangle(const std::type_info& type);
// The kind of the value at index, as error messages name it ("number", "Kestrune.LuaManager").
std::string KindName(lua_State* L, int index);
template <typename T>
std::string ClassName(lua_State* L) {
    const TypeInfo* info = InfoOf<T>(L);
    return info ? info->name : Demangle(typeid(T));
}

template <typename T>
void PushSharedObject(lua_State* L, const std::shared_ptr<T>& object, BoxKind kind) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    using U = std::remove_cv_t<T>;
    U* raw = const_cast<U*>(object.get());
    const std::type_info* dynamicType = nullptr;
    void* mostDerived = nullptr;
    if constexpr (std::is_polymorphic_v<U>) {
        dynamicType = &typeid(*raw);
        mostDerived = dynamic_cast<void*>(raw);
    }
    PushObject(L, InfoOf<U>(L), raw, dynamicType, mostDerived, std::shared_ptr<void>(object, raw), kind, typeid(U));
}

template <typename T>
void PushUnownedObject(lua_State* L, T* object) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    using U = std::remove_cv_t<T>;
    U* raw = const_cast<U*>(object);
    const std::type_info* dynamicType = nullptr;
    void* mostDerived = nullptr;
    if constexpr (std::is_polymorphic_v<U>) {
        dynamicType = &typeid(*raw);
        mostDerived = dynamic_cast<void*>(raw);
    }
    PushObject(L, InfoOf<U>(L), raw, dynamicType, mostDerived, nullptr, BoxKind::Unowned, typeid(U));
}

template <typename T>
int MatchObject(lua_State* L, int index, bool nullable) {
    if (lua_isnoneornil(L, index)) return nullable ? kConvertible : kNoMatch;
    const Box* box = ToBox(L, index);
    if (!box) return kNoMatch;
    const TypeInfo* target = InfoOf<T>(L);
    if (!target) return kNoMatch;
    if (box->type == target) return kExact;
    return IsBaseOf(target, box->type) ? kConvertible : kNoMatch;
}

// The object at index as a T. Nullable reads answer null for nil and for gone
// objects; the others throw.
template <typename T>
std::shared_ptr<T> GetObject(lua_State* L, int index, bool nullable) {
    if (lua_isnoneornil(L, index)) {
        if (nullable) return nullptr;
        throw ConversionError(ClassName<T>(L) + " expected, got nil");
    }
    const Box* box = ToBox(L, index);
    const TypeInfo* target = InfoOf<T>(L);
    if (!box || !target) throw ConversionError(ClassName<T>(L) + " expected, got " + KindName(L, index));
    std::shared_ptr<void> keep;
    bool dead = false;
    void* object = Acquire(*box, target, keep, dead);
    if (dead) {
        if (nullable) return nullptr;
        throw DeadObjectError("the " + box->type->name + " object is destroyed");
    }
    if (!object) throw ConversionError(ClassName<T>(L) + " expected, got " + box->type->name);
    return std::shared_ptr<T>(keep, static_cast<T*>(object));
}

template <typename T>
inline constexpr bool kDependentFalse = false;

}  // namespace detail

// Registered classes by value, reference and pointer. A value pushed this way
// is copied into a box that Lua owns; reading one answers the object itself.
template <typename T, typename Enable>
struct Stack {
    static_assert(std::is_class_v<T>, "no Lua conversion for this type; specialise lua::Stack");
    static constexpr bool isObject = true;
    static constexpr bool checksOnGet = true;
    using Holder = std::shared_ptr<T>;

    static int Push(lua_State* L, const T& value) {
        if constexpr (std::is_copy_constructible_v<T>) {
            detail::PushSharedObject(L, std::make_shared<T>(value), detail::BoxKind::Owned);
            return 1;
        } else {
            static_assert(detail::kDependentFalse<T>, "a class pushed by value must be copyable; push a std::shared_ptr");
            return 0;
        }
    }
    static int Match(lua_State* L, int index) { return detail::MatchObject<T>(L, index, false); }
    static Holder Get(lua_State* L, int index) { return detail::GetObject<T>(L, index, false); }
    static std::string Name(lua_State* L) { return detail::ClassName<T>(L); }
};

template <typename T>
struct Stack<std::shared_ptr<T>> {
    static constexpr bool checksOnGet = true;
    using Holder = std::shared_ptr<T>;
    static int Push(lua_State* L, const std::shared_ptr<T>& object) {
        detail::PushSharedObject(L, object, detail::BoxKind::Shared);
        return 1;
    }
    static int Match(lua_State* L, int index) { return detail::MatchObject<std::remove_cv_t<T>>(L, index, true); }
    static Holder Get(lua_State* L, int index) { return detail::GetObject<std::remove_cv_t<T>>(L, index, true); }
    static std::string Name(lua_State* L) { return detail::ClassName<std::remove_cv_t<T>>(L); }
};

template <typename T>
struct Stack<std::weak_ptr<T>> {
    static constexpr bool checksOnGet = true;
    using Holder = std::weak_ptr<T>;
    static int Push(lua_State* L, const std::weak_ptr<T>& object) {
        detail::PushSharedObject(L, object.lock(), detail::BoxKind::Shared);
        return 1;
    }
    static int Match(lua_State* L, int index) { return detail::MatchObject<std::remove_cv_t<T>>(L, index, true); }
    static Holder Get(lua_State* L, int index) { return detail::GetObject<std::remove_cv_t<T>>(L, index, true); }
    static std::string Name(lua_State* L) { return detail::ClassName<std::remove_cv_t<T>>(L); }
};

// A raw pointer is pushed through the object's own shared ownership, so the
// class must derive from std::enable_shared_from_this; otherwise push a
// std::shared_ptr, an Owned or an Unowned.
template <typename T>
struct Stack<T*, std::enable_if_t<std::is_class_v<T>>> {
    using U = std::remove_cv_t<T>;
    using Holder = std::shared_ptr<U>;
    static constexpr bool checksOnGet = true;
    static int Push(lua_State* L, T* object) {
        if constexpr (requires(U* p) { p->weak_from_this(); }) {
            detail::PushSharedObject(L, object ? std::shared_ptr<T>(object->weak_from_this().lock(), object) : nullptr,
                                     detail::BoxKind::Shared);
            return 1;
        } else {
            static_assert(detail::kDependentFalse<T>,
                          "pushing a raw pointer needs enable_shared_from_this; push a std::shared_ptr or lua::Unowned");
            return 0;
        }
    }
    static int Match(lua_State* L, int index) { return detail::MatchObject<U>(L, index, true); }
    static Holder Get(lua_State* L, int index) { return detail::GetObject<U>(L, index, true); }
    static std::string Name(lua_State* L) { return detail::ClassName<U>(L); }
};

template <typename T>
struct Stack<Owned<T>> {
    static int Push(lua_State* L, const Owned<T>& value) {
        detail::PushSharedObject(L, value.object, detail::BoxKind::Owned);
        return 1;
    }
    static int Match(lua_State* L, int index) { return detail::MatchObject<T>(L, index, true); }
    static Owned<T> Get(lua_State* L, int index) { return {detail::GetObject<T>(L, index, true)}; }
    static std::string Name(lua_State* L) { return detail::ClassName<T>(L); }
};

template <typename T>
struct Stack<Unowned<T>> {
    static int Push(lua_State* L, const Unowned<T>& value) {
        detail::PushUnownedObject(L, value.object);
        return 1;
    }
    static int Match(lua_State* L, int index) { return detail::MatchObject<T>(L, index, true); }
    static Unowned<T> Get(lua_State* L, int index) { return {detail::GetObject<T>(L, index, true).get()}; }
    static std::string Name(lua_State* L) { return detail::ClassName<T>(L); }
};

}  // namespace lua
