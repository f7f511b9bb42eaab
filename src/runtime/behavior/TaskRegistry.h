#pragma once
// The types tree assets name by their full type name: tasks, shared-variable
// kinds and plain records held by task fields, each with the fields an asset
// sets by name. Every library registers its types once at start-up:
//
//   TaskRegistry::RegisterTask<CharacterMove>("Pellorin.Garden.CharacterMove")
//       .Field("name", &CharacterMove::name)
//       .Field("speedOrTime", &CharacterMove::speedOrTime);
//   TaskRegistry::RegisterVariable<SharedBarkType>("Pellorin.Garden.SharedBarkType");
//   TaskRegistry::RegisterRecord<SpineAnimationParams>("Pellorin.Garden.SpineAnimationParams").Field(...);
//
// Registering a name again replaces its entry (the same C++ type keeps its
// name). Fields are read with FieldReader (FieldReader.h).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/behavior/FieldReader.h"
#include "runtime/behavior/SharedVariable.h"
#include "runtime/behavior/Task.h"

namespace behavior {

class TypeEntry {
public:
    enum class Kind { Task, Variable, Record };
    struct Field {
        std::string name;
        // Reads the value into the instance (a pointer to the entry's type); throws FieldError.
        std::function<void(void* instance, const nlohmann::json& value, FieldContext& context)> read;
    };

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] std::type_index type() const { return type_; }
    [[nodiscard]] const Field* FindField(std::string_view name) const;
    [[nodiscard]] const std::vector<Field>& fields() const { return fields_; }

    // A new task with its defaults (Kind::Task), named after the short type name.
    [[nodiscard]] std::unique_ptr<Task> CreateTask() const;
    [[nodiscard]] std::unique_ptr<SharedVariableBase> CreateVariable() const;
    // Sets a variable of this kind (Kind::Variable) from an asset value; throws FieldError.
    void ReadValue(SharedVariableBase& variable, const nlohmann::json& value, FieldContext& context) const {
        readValue_(variable, value, context);
    }

private:
    friend class TaskRegistry;
    template <typename T>
    friend class EntryBuilder;
    std::string name_;
    Kind kind_ = Kind::Record;
    std::type_index type_ = typeid(void);
    std::vector<Field> fields_;
    std::function<std::unique_ptr<Task>()> makeTask_;
    std::function<std::unique_ptr<SharedVariableBase>()> makeVariable_;
    std::function<void(SharedVariableBase&, const nlohmann::json&, FieldContext&)> readValue_;
};

template <typename T>
class EntryBuilder {
public:
    explicit EntryBuilder(TypeEntry& entry) : entry_(&entry) {}

    // A field set by name; the member may belong to a base class of T.
    template <typename M, typename C>
    EntryBuilder& Field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the registered type or a base of it");
        entry_->fields_.push_back({std::move(name), [member](void* instance, const nlohmann::json& value,
                                                             FieldContext& context) {
                                       FieldReader<M>::Read(value, static_cast<T*>(instance)->*member, context);
                                   }});
        return *this;
    }
    // A value of type V handed to a setter: setter(T&, V).
    template <typename V, typename Setter>
    EntryBuilder& Property(std::string name, Setter setter) {
        entry_->fields_.push_back({std::move(name), [setter](void* instance, const nlohmann::json& value,
                                                             FieldContext& context) {
                                       V v{};
                                       FieldReader<V>::Read(value, v, context);
                                       setter(*static_cast<T*>(instance), std::move(v));
                                   }});
        return *this;
    }

private:
    TypeEntry* entry_;
};

class TaskRegistry {
public:
    template <typename T>
    static EntryBuilder<T> RegisterTask(std::string fullName) {
        static_assert(std::is_base_of_v<Task, T> && std::is_default_constructible_v<T>);
        TypeEntry& entry = Declare(std::move(fullName), typeid(T), TypeEntry::Kind::Task);
        entry.makeTask_ = [] { return std::unique_ptr<Task>(std::make_unique<T>()); };
        return EntryBuilder<T>(entry);
    }
    // A shared-variable kind (a SharedVariable<T> or a class derived from one).
    template <typename V>
    static EntryBuilder<V> RegisterVariable(std::string fullName) {
        static_assert(std::is_base_of_v<SharedVariableBase, V> && std::is_default_constructible_v<V>);
        TypeEntry& entry = Declare(std::move(fullName), typeid(V), TypeEntry::Kind::Variable);
        entry.makeVariable_ = [] { return std::unique_ptr<SharedVariableBase>(std::make_unique<V>()); };
        entry.readValue_ = [](SharedVariableBase& variable, const nlohmann::json& value, FieldContext& context) {
            typename V::ValueType plain{};
            FieldReader<typename V::ValueType>::Read(value, plain, context);
            static_cast<V&>(variable).SetValue(std::move(plain));
        };
        return EntryBuilder<V>(entry);
    }
    template <typename R>
    static EntryBuilder<R> RegisterRecord(std::string fullName) {
        static_assert(std::is_class_v<R>);
        return EntryBuilder<R>(Declare(std::move(fullName), typeid(R), TypeEntry::Kind::Record));
    }

    [[nodiscard]] static const TypeEntry* Find(std::string_view fullName);
    [[nodiscard]] static const TypeEntry* Find(std::type_index type);
    // The registered name of a type, or its C++ name.
    [[nodiscard]] static std::string NameOf(const std::type_info& type);
    static void Unregister(std::string_view fullName);

private:
    static TypeEntry& Declare(std::string fullName, const std::type_info& type, TypeEntry::Kind kind);
};

}  // namespace behavior
