#pragma once
// The registry of the types that scene, prefab and data files name by their
// full name: components ("Pellorin.AppMain", "Pellorin.Garden.Scene"), data
// assets (ScriptableObject types) and plain records, each with the fields
// that files set by name. Register every type once at start-up:
//
//   ComponentRegistry::Register<Scene>("Pellorin.Garden.Scene")
//       .Field("cameraSpeed", &Scene::cameraSpeed)
//       .Field("board", &Scene::board);          // a reference by slash path
//   ComponentRegistry::Register<Square>("Pellorin.Square").Base<SquareBase>().Field(...);
//   ComponentRegistry::Register<Menu>("Pellorin.Menu").Method("Close", &Menu::Close);
//
// Methods without arguments registered by name are the handlers that files
// join to events (a button's "onClick": see ReadHandlerList).
//
// A type may be registered again under the same name (its fields are then
// replaced); one name for two C++ types, or two names for one, is a
// programming error (std::logic_error).
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/engine/BlockPool.h"
#include "runtime/engine/Component.h"
#include "runtime/engine/Delegate.h"
#include "runtime/engine/JsonFields.h"
#include "runtime/engine/ScriptableObject.h"

namespace engine {

class TypeInfo {
public:
    enum class Kind { Component, ScriptableObject, Record };
    using FieldReader = std::function<bool(void* instance, const nlohmann::json& value, ReadContext& context)>;
    // A copy of a member's value, taken from one instance to be given to others.
    using FieldValue = std::shared_ptr<const void>;
    struct Field {
        std::string name;
        FieldReader read;
        // Both empty for members whose copy could share state that a fresh
        // read would not (see registry_detail::CopySafe) and for setters.
        std::function<FieldValue(const void* instance)> capture;
        std::function<void(void* instance, const void* value)> assign;
        // The class type held by value (or in a container) that a read may
        // fill as a registered record, whose own fields must be copyable too.
        const std::type_info* heldType = nullptr;
    };
    // One member that ReadFields set: its field and where the member's owner
    // (the type or a base) lies in the instance.
    struct FieldCopy {
        const Field* field = nullptr;
        std::ptrdiff_t offset = 0;
    };

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] std::type_index type() const { return type_; }
    [[nodiscard]] const std::type_info& typeInfo() const { return *typeInfo_; }
    [[nodiscard]] const TypeInfo* base() const { return base_; }
    // False for abstract types, registered only so that their fields are inherited.
    [[nodiscard]] bool CanCreate() const;
    [[nodiscard]] std::shared_ptr<Component> CreateComponent() const;
    [[nodiscard]] std::shared_ptr<ScriptableObject> CreateAsset() const;
    [[nodiscard]] std::shared_ptr<void> CreateRecord() const;
    // The address of this type inside an object (components and data assets), or null.
    [[nodiscard]] void* Cast(Object& object) const;
    // A delegate that calls the method registered under `name` (by this type
    // or a base) on `component`, an instance of this type, for as long as the
    // component is alive (nothing afterwards); empty when no such method is
    // registered. Delegates of one method on one component are equal.
    [[nodiscard]] Delegate<void()> BindMethod(Component& component, std::string_view name) const;
    [[nodiscard]] bool HasMethod(std::string_view name) const { return FindMethod(name) != nullptr; }
    // Sets the fields named in a JSON object on `instance` (a pointer to this
    // type). Keys that start with "$" belong to the file format and are
    // skipped. Unknown fields and bad values are logged; answers false then.
    bool ReadFields(void* instance, const nlohmann::json& object, ReadContext& context) const;
    // The members ReadFields set from `object` on `instance` (a pointer to
    // this type), so that their values can be given to other instances of the
    // same type. Empty when a named field is unknown or cannot be copied. The
    // answer holds while ComponentRegistry::generation() is unchanged.
    [[nodiscard]] std::optional<std::vector<FieldCopy>> PlanFieldCopies(void* instance, const nlohmann::json& object) const;

private:
    friend class ComponentRegistry;
    template <typename T>
    friend class TypeBuilder;
    const Field* FindField(std::string_view name, void*& instance) const;
    struct Method {
        std::string name;
        std::function<Delegate<void()>(Component& component)> bind;
    };
    const Method* FindMethod(std::string_view name) const;
    // Whether copying every field of this type (a record held by value) gives what reading it would.
    [[nodiscard]] bool FieldsCopyable(int depth) const;

    std::string name_;
    Kind kind_ = Kind::Record;
    std::type_index type_ = typeid(void);
    const std::type_info* typeInfo_ = &typeid(void);
    const TypeInfo* base_ = nullptr;
    void* (*toBase_)(void*) = nullptr;
    std::vector<Field> fields_;
    std::vector<Method> methods_;
    std::function<std::shared_ptr<Component>()> makeComponent_;
    std::function<std::shared_ptr<ScriptableObject>()> makeAsset_;
    std::function<std::shared_ptr<void>()> makeRecord_;
    void* (*fromObject_)(Object*) = nullptr;
};

namespace registry_detail {
// Whether copying a member read from a file gives what reading it again
// would: values and containers of values do; engine objects are shared
// either way (assets come from the asset caches, references to objects of
// the same data are resolved per copy); a record held by a shared_ptr is made
// anew by every read, so a copy would share it.
template <typename M>
struct CopySafe : std::bool_constant<std::is_copy_assignable_v<M>> {};
template <typename E>
struct CopySafe<std::shared_ptr<E>> : std::bool_constant<std::is_base_of_v<Object, E>> {};
template <typename E, typename A>
struct CopySafe<std::vector<E, A>> : CopySafe<E> {};
// Handlers read from a file are bound to the objects of that copy.
template <typename S>
struct CopySafe<Event<S>> : std::false_type {};
template <typename E, std::size_t N>
struct CopySafe<std::array<E, N>> : CopySafe<E> {};
template <typename E>
struct CopySafe<std::optional<E>> : CopySafe<E> {};
template <typename K, typename E, typename C, typename A>
struct CopySafe<std::map<K, E, C, A>> : CopySafe<E> {};

// The element type a container member holds (the member's type otherwise).
template <typename M>
struct Held {
    using type = M;
};
template <typename E, typename A>
struct Held<std::vector<E, A>> : Held<E> {};
template <typename E, std::size_t N>
struct Held<std::array<E, N>> : Held<E> {};
template <typename E>
struct Held<std::optional<E>> : Held<E> {};
template <typename K, typename E, typename C, typename A>
struct Held<std::map<K, E, C, A>> : Held<E> {};

template <typename T>
struct IsSmartPointer : std::false_type {};
template <typename E>
struct IsSmartPointer<std::shared_ptr<E>> : std::true_type {};
template <typename E>
struct IsSmartPointer<std::weak_ptr<E>> : std::true_type {};

template <typename M>
const std::type_info* HeldClass() {
    using H = typename Held<M>::type;
    if constexpr (std::is_class_v<H> && !IsSmartPointer<H>::value && !std::is_same_v<H, std::string>)
        return &typeid(H);
    else
        return nullptr;
}
}  // namespace registry_detail

template <typename T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(&info) {}

    // A field set by name. The member may be declared in a base class of T.
    template <typename M, typename C>
    TypeBuilder& Field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the registered type or a base of it");
        TypeInfo::Field field{std::move(name),
                              [member](void* instance, const nlohmann::json& value, ReadContext& context) {
                                  return ReadValue(value, static_cast<T*>(instance)->*member, context);
                              },
                              nullptr, nullptr, registry_detail::HeldClass<M>()};
        if constexpr (registry_detail::CopySafe<M>::value && std::is_copy_constructible_v<M>) {
            field.capture = [member](const void* instance) -> TypeInfo::FieldValue {
                return std::make_shared<const M>(static_cast<const T*>(instance)->*member);
            };
            field.assign = [member](void* instance, const void* value) {
                static_cast<T*>(instance)->*member = *static_cast<const M*>(value);
            };
        }
        info_->fields_.push_back(std::move(field));
        return *this;
    }
    // A value of type V handed to a setter: setter(T&, V).
    template <typename V, typename Setter>
    TypeBuilder& Property(std::string name, Setter setter) {
        // No copier: a setter may do more than store the value.
        info_->fields_.push_back({std::move(name),
                                  [setter](void* instance, const nlohmann::json& value, ReadContext& context) {
                                      V v{};
                                      if (!ReadValue(value, v, context)) return false;
                                      setter(*static_cast<T*>(instance), std::move(v));
                                      return true;
                                  },
                                  nullptr, nullptr, nullptr});
        return *this;
    }
    // A method without arguments that files may name as a handler. The method
    // may be declared in a base class of T; T must be a component.
    template <typename C>
    TypeBuilder& Method(std::string name, void (C::*method)()) {
        static_assert(std::is_base_of_v<C, T>, "the method must belong to the registered type or a base of it");
        static_assert(std::is_base_of_v<Component, T>, "only components have handlers");
        // Delegates made by one registration share its tag, so they compare equal per component.
        auto tag = std::make_shared<const char>('\0');
        info_->methods_.push_back({std::move(name), [method, tag](Component& component) {
                                       T* target = dynamic_cast<T*>(&component);
                                       if (!target) return Delegate<void()>();
                                       std::weak_ptr<Object> alive = component.weak_from_this();
                                       return Delegate<void()>::WithIdentity(target, tag.get(), [alive, target, method] {
                                           if (Alive(alive)) (target->*method)();
                                       });
                                   }});
        return *this;
    }
    // Every field registered for the base type B (register B first).
    template <typename B>
    TypeBuilder& Base();

private:
    TypeInfo* info_;
};

class ComponentRegistry {
public:
    template <typename T>
    static TypeBuilder<T> Register(std::string fullName);

    // Null when nothing of that name or type is registered.
    [[nodiscard]] static const TypeInfo* Find(std::string_view fullName);
    [[nodiscard]] static const TypeInfo* Find(std::type_index type);
    template <typename T>
    [[nodiscard]] static const TypeInfo* Find() {
        return Find(std::type_index(typeid(T)));
    }
    // The registered name of a C++ type, or its (demangled) C++ name.
    [[nodiscard]] static std::string TypeNameOf(const std::type_info& type);
    static void Unregister(std::string_view fullName);
    // Counts changes of registrations and of the asset resolver: what was
    // worked out from them (copy plans, prototypes) holds while it stays the same.
    [[nodiscard]] static std::uint64_t generation();

    // How asset paths in files become assets ("Prefabs/Rate" -> a Prefab); the
    // asset layers install it. Without one every asset reference is an error.
    using AssetResolver = std::function<std::shared_ptr<Object>(std::string_view path, const std::type_info& type)>;
    static void SetAssetResolver(AssetResolver resolver);
    [[nodiscard]] static std::shared_ptr<Object> ResolveAsset(std::string_view path, const std::type_info& type);

private:
    static TypeInfo& Declare(std::string fullName, const std::type_info& type, TypeInfo::Kind kind);
};

// Reads a registered record (or data asset) type's fields from a JSON object;
// errors are logged naming the file. Answers false when any field failed.
template <typename T>
bool ReadRecord(const nlohmann::json& value, T& out, const std::string& file) {
    ReadContext context(file);
    ReadContext::Scope scope(context, ComponentRegistry::TypeNameOf(typeid(T)));
    bool ok = ReadValue(value, out, context);
    context.ResolveReferences();
    return ok && context.errors() == 0;
}

// ---------------------------------------------------------------------------

template <typename T>
template <typename B>
TypeBuilder<T>& TypeBuilder<T>::Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B> needs a base class of T");
    const TypeInfo* base = ComponentRegistry::Find<B>();
    if (!base) throw std::logic_error("ComponentRegistry: register the base type before " + info_->name_);
    info_->base_ = base;
    info_->toBase_ = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
    return *this;
}

template <typename T>
TypeBuilder<T> ComponentRegistry::Register(std::string fullName) {
    static_assert(std::is_class_v<T>, "only classes can be registered");
    using Kind = TypeInfo::Kind;
    constexpr Kind kind = std::is_base_of_v<Component, T>          ? Kind::Component
                          : std::is_base_of_v<ScriptableObject, T> ? Kind::ScriptableObject
                                                                    : Kind::Record;
    static_assert(kind != Kind::Record || !std::is_base_of_v<Object, T>,
                  "engine objects are registered as components or data assets");
    TypeInfo& info = Declare(std::move(fullName), typeid(T), kind);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        if constexpr (kind == Kind::Component)
            info.makeComponent_ = [] {
                return std::static_pointer_cast<Component>(std::allocate_shared<T>(PoolAllocator<T>{}));
            };
        else if constexpr (kind == Kind::ScriptableObject)
            info.makeAsset_ = [] { return std::static_pointer_cast<ScriptableObject>(std::make_shared<T>()); };
        else
            info.makeRecord_ = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
    }
    if constexpr (kind != Kind::Record)
        info.fromObject_ = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
    return TypeBuilder<T>(info);
}

}  // namespace engine
