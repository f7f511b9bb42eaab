#pragma once
// Registration of program types for Lua, into module tables named after the
// program's namespaces ("Kestrune", "Pellorin.UI" -> the table UI inside the
// table Pellorin). A class gets a class table in its module (static
// functions, static properties, constants, constructor) and an instance
// metatable (methods, properties, the methods of its registered bases).
//
//   state.Module("Kestrune")
//       .Function("Version", &Version)
//       .Class<LuaManager>("LuaManager")
//           .Base<engine::Component>()
//           .Method("GetFunction", &LuaManager::GetFunction)
//           .Static("SetObjectSortingLayer", &ByName, &ByNumber)   // overloads
//           .Property("isStart", &LuaManager::isStart);
//
// Registering a name again adds overloads to it. Bases must be registered
// before the classes deriving from them.
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "runtime/lua/Callback.h"
#include "runtime/lua/Function.h"
#include "runtime/lua/LuaRef.h"
#include "runtime/lua/Object.h"
#include "runtime/lua/Value.h"

namespace lua {

namespace detail {

struct TypeHooks {
    bool (*alive)(const void*);
    std::any (*toAny)(const std::shared_ptr<void>& owner, void* object);
    void (*pushAny)(lua_State*, const std::any&);
    const std::type_info* sharedType;  // typeid(std::shared_ptr<T>)
};

template <typename T>
TypeHooks HooksOf() {
    return TypeHooks{
        [](const void* object) { return Liveness<T>::IsAlive(*static_cast<const T*>(object)); },
        [](const std::shared_ptr<void>& owner, void* object) -> std::any {
            return std::shared_ptr<T>(owner, static_cast<T*>(object));
        },
        [](lua_State* L, const std::any& value) {
            PushSharedObject(L, std::any_cast<const std::shared_ptr<T>&>(value), BoxKind::Shared);
        },
        &typeid(std::shared_ptr<T>),
    };
}

// Pushes the module table of a dotted name, creating missing tables.
void PushModuleTable(lua_State* L, std::string_view dottedName);
TypeInfo& DeclareClass(lua_State* L, const void* key, const std::type_info& type, const TypeHooks& hooks,
                       std::string_view moduleName, std::string_view name);
void AddBase(TypeInfo& derived, const TypeInfo& base, void* (*up)(void*));
void AddMethod(lua_State* L, TypeInfo& type, std::string_view name, Overload overload);
void AddStatic(lua_State* L, TypeInfo& type, std::string_view name, Overload overload);
void AddProperty(lua_State* L, TypeInfo& type, std::string_view name, Overload getter, Overload setter);
void AddStaticProperty(lua_State* L, TypeInfo& type, std::string_view name, Overload getter, Overload setter);
void AddConstructor(lua_State* L, TypeInfo& type, Overload overload);
void AddModuleFunction(lua_State* L, std::string_view moduleName, std::string_view name, Overload overload);
// Sets table[name] to the value on top of the stack (popped), for the table of a module or class.
void SetModuleField(lua_State* L, std::string_view moduleName, std::string_view name);
void SetClassField(lua_State* L, const TypeInfo& type, std::string_view name);

template <typename T, typename G>
Overload MakeGetter(G getter) {
    if constexpr (std::is_member_object_pointer_v<G>) {
        return MakeFunctionOverload([getter](const T& object) -> decltype(auto) { return (object.*getter); });
    } else {
        return MakeMethodOverload<T>(std::move(getter));
    }
}

template <typename T, typename G>
Overload MakeFieldSetter(G field) {
    using V = std::remove_cvref_t<decltype(std::declval<T&>().*field)>;
    if constexpr (std::is_const_v<std::remove_reference_t<decltype(std::declval<T&>().*field)>>)
        return Overload{};
    else
        return MakeFunctionOverload([field](T& object, V value) { object.*field = std::move(value); });
}

template <typename G>
Overload MakeStaticGetter(G getter) {
    if constexpr (std::is_pointer_v<G> && !std::is_function_v<std::remove_pointer_t<G>>)
        return MakeFunctionOverload([getter]() -> decltype(auto) { return (*getter); });
    else
        return MakeFunctionOverload(std::move(getter));
}

template <typename G>
Overload MakeStaticVariableSetter(G variable) {
    if constexpr (std::is_pointer_v<G> && !std::is_function_v<std::remove_pointer_t<G>> &&
                  !std::is_const_v<std::remove_pointer_t<G>>) {
        using V = std::remove_cv_t<std::remove_pointer_t<G>>;
        return MakeFunctionOverload([variable](V value) { *variable = std::move(value); });
    } else {
        return Overload{};
    }
}

}  // namespace detail

template <typename T>
class ClassBinding {
public:
    ClassBinding(lua_State* L, detail::TypeInfo& type) : L_(L), type_(&type) {}

    // Makes the methods and properties of B answer on T. B must be registered.
    template <typename B>
    ClassBinding& Base() {
        static_assert(std::is_base_of_v<B, T>, "Base<B>() needs a base class of T");
        const detail::TypeInfo* base = detail::InfoOf<B>(L_);
        if (!base)
            throw std::logic_error("Lua registration of " + type_->name + ": register its base " +
                                   detail::Demangle(typeid(B)) + " first");
        detail::AddBase(*type_, *base, [](void* object) -> void* { return static_cast<B*>(static_cast<T*>(object)); });
        return *this;
    }

    // `Class.New(...)` and `Class(...)`: a new T that Lua owns.
    template <typename... Args>
    ClassBinding& Constructor() {
        detail::AddConstructor(L_, *type_, detail::MakeFunctionOverload([](Args... args) {
                                   return Owned<T>{std::make_shared<T>(std::forward<Args>(args)...)};
                               }));
        return *this;
    }

    // Member functions (of T or a base) or callables taking the object first; several are overloads.
    template <typename F, typename... More>
    ClassBinding& Method(std::string_view name, F function, More... more) {
        detail::AddMethod(L_, *type_, name, detail::MakeMethodOverload<T>(std::move(function)));
        (detail::AddMethod(L_, *type_, name, detail::MakeMethodOverload<T>(std::move(more))), ...);
        return *this;
    }

    template <typename F, typename... More>
    ClassBinding& Static(std::string_view name, F function, More... more) {
        detail::AddStatic(L_, *type_, name, detail::MakeFunctionOverload(std::move(function)));
        (detail::AddStatic(L_, *type_, name, detail::MakeFunctionOverload(std::move(more))), ...);
        return *this;
    }

    // A data member (settable unless const), or a getter: a const member
    // function or a callable taking the object.
    template <typename G>
    ClassBinding& Property(std::string_view name, G getter) {
        detail::Overload setter;
        if constexpr (std::is_member_object_pointer_v<G>) setter = detail::MakeFieldSetter<T>(getter);
        detail::AddProperty(L_, *type_, name, detail::MakeGetter<T>(getter), std::move(setter));
        return *this;
    }
    // A getter and a setter: member functions or callables taking the object first.
    template <typename G, typename S>
    ClassBinding& Property(std::string_view name, G getter, S setter) {
        detail::AddProperty(L_, *type_, name, detail::MakeGetter<T>(std::move(getter)),
                            detail::MakeMethodOverload<T>(std::move(setter)));
        return *this;
    }

    // A pointer to a static variable (settable unless const) or a getter function.
    template <typename G>
    ClassBinding& StaticProperty(std::string_view name, G getter) {
        detail::AddStaticProperty(L_, *type_, name, detail::MakeStaticGetter(getter),
                                  detail::MakeStaticVariableSetter(getter));
        return *this;
    }
    template <typename G, typename S>
    ClassBinding& StaticProperty(std::string_view name, G getter, S setter) {
        detail::AddStaticProperty(L_, *type_, name, detail::MakeStaticGetter(std::move(getter)),
                                  detail::MakeFunctionOverload(std::move(setter)));
        return *this;
    }

    // A value stored in the class table.
    template <typename V>
    ClassBinding& Constant(std::string_view name, const V& value) {
        detail::PushArg(L_, value);
        detail::SetClassField(L_, *type_, name);
        return *this;
    }

    [[nodiscard]] LuaTable Table() const {
        lua_rawgeti(L_, LUA_REGISTRYINDEX, type_->classRef);
        LuaTable table(L_, -1);
        lua_pop(L_, 1);
        return table;
    }
    [[nodiscard]] const std::string& Name() const { return type_->name; }

private:
    lua_State* L_;
    detail::TypeInfo* type_;
};

class ModuleBinding {
public:
    ModuleBinding(lua_State* L, std::string_view dottedName);

    template <typename F, typename... More>
    ModuleBinding& Function(std::string_view name, F function, More... more) {
        detail::AddModuleFunction(L_, name_, name, detail::MakeFunctionOverload(std::move(function)));
        (detail::AddModuleFunction(L_, name_, name, detail::MakeFunctionOverload(std::move(more))), ...);
        return *this;
    }

    template <typename V>
    ModuleBinding& Constant(std::string_view name, const V& value) {
        detail::PushArg(L_, value);
        detail::SetModuleField(L_, name_, name);
        return *this;
    }

    // A table of named numbers, e.g. Enum<BoostType>("BoostType", {{"ExtraMoves", BoostType::ExtraMoves}, ...}).
    template <typename E>
    ModuleBinding& Enum(std::string_view name, std::initializer_list<std::pair<std::string_view, E>> values) {
        lua_createtable(L_, 0, static_cast<int>(values.size()));
        for (const auto& [key, value] : values) {
            lua_pushlstring(L_, key.data(), key.size());
            Stack<E>::Push(L_, value);
            lua_rawset(L_, -3);
        }
        detail::SetModuleField(L_, name_, name);
        return *this;
    }

    template <typename T>
    ClassBinding<T> Class(std::string_view name) {
        detail::TypeInfo& type =
            detail::DeclareClass(L_, detail::TypeKey<T>(), typeid(T), detail::HooksOf<T>(), name_, name);
        return ClassBinding<T>(L_, type);
    }

    [[nodiscard]] LuaTable Table() const;
    [[nodiscard]] const std::string& Name() const { return name_; }

private:
    lua_State* L_;
    std::string name_;
};

}  // namespace lua
