#pragma once
// Shared variables: task fields that either hold a constant of their own or
// are bound by name to a variable of their tree, so that one task's output
// reaches the next task's input. A tree's variables are SharedVariable
// objects the tree owns; a field bound to one reads and writes that object.
//
//   struct Walk : Action { SharedString name; SharedFloat speed = 80.0f; };
//   walk->name.Bind(tree.AddVariable<SharedString>("who", "Ann"));
//
// Own kinds derive from SharedVariable<T> and add only the conversion from a
// plain value; a field binds to any tree variable of the same value type.
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

#include "runtime/behavior/Vector2Int.h"
#include "runtime/engine/Vector2.h"
#include "runtime/engine/Vector3.h"

namespace behavior {

class SharedVariableBase {
public:
    virtual ~SharedVariableBase() = default;

    // The tree variable's name (of the bound variable for a field); empty for a constant.
    [[nodiscard]] virtual const std::string& name() const = 0;
    [[nodiscard]] virtual bool IsBound() const = 0;
    [[nodiscard]] virtual const std::type_info& valueType() const = 0;
    // The value boxed, and set from a box; false when the box holds another type.
    [[nodiscard]] virtual std::any GetValue() const = 0;
    virtual bool SetValue(const std::any& value) = 0;
    // A free-standing copy of the value (unbound), and the value copied from
    // a variable of the same value type (false otherwise).
    [[nodiscard]] virtual std::unique_ptr<SharedVariableBase> CloneValue() const = 0;
    virtual bool CopyValueFrom(const SharedVariableBase& other) = 0;

    // Names a tree variable; the tree does this when it adds one.
    void SetVariableName(std::string name) { ownName_ = std::move(name); }

protected:
    std::string ownName_;
};

template <typename T>
class SharedVariable : public SharedVariableBase {
public:
    using ValueType = T;

    SharedVariable() = default;
    // A constant holding `value` (the conversion from a plain value).
    SharedVariable(T value) : value_(std::move(value)) {}  // NOLINT: implicit on purpose

    [[nodiscard]] const T& Value() const { return bound_ ? bound_->value_ : value_; }
    void SetValue(T value) { (bound_ ? bound_->value_ : value_) = std::move(value); }
    SharedVariable& operator=(T value) {
        SetValue(std::move(value));
        return *this;
    }

    // Binds this field to a tree variable (owned by the same tree, so it
    // outlives the task); null makes it a constant again.
    void Bind(SharedVariable<T>* variable) { bound_ = variable == this ? nullptr : variable; }
    [[nodiscard]] SharedVariable<T>* boundVariable() const { return bound_; }

    [[nodiscard]] const std::string& name() const override { return bound_ ? bound_->ownName_ : ownName_; }
    [[nodiscard]] bool IsBound() const override { return bound_ != nullptr; }
    [[nodiscard]] const std::type_info& valueType() const override { return typeid(T); }
    [[nodiscard]] std::any GetValue() const override { return Value(); }
    using SharedVariableBase::SetValue;
    bool SetValue(const std::any& value) override {
        if (const T* v = std::any_cast<T>(&value)) {
            SetValue(*v);
            return true;
        }
        return false;
    }
    [[nodiscard]] std::unique_ptr<SharedVariableBase> CloneValue() const override {
        return std::make_unique<SharedVariable<T>>(Value());
    }
    bool CopyValueFrom(const SharedVariableBase& other) override {
        auto* same = dynamic_cast<const SharedVariable<T>*>(&other);
        if (!same) return false;
        SetValue(same->Value());
        return true;
    }

private:
    T value_{};
    SharedVariable<T>* bound_ = nullptr;
};

// The runtime's own kinds.
#define BEHAVIOR_SHARED_KIND(Name, Type)                 \
    class Name : public SharedVariable<Type> {           \
    public:                                              \
        using SharedVariable<Type>::SharedVariable;      \
        using SharedVariable<Type>::operator=;           \
    }

BEHAVIOR_SHARED_KIND(SharedString, std::string);
BEHAVIOR_SHARED_KIND(SharedInt, std::int32_t);
BEHAVIOR_SHARED_KIND(SharedUInt, std::uint32_t);
BEHAVIOR_SHARED_KIND(SharedBool, bool);
BEHAVIOR_SHARED_KIND(SharedFloat, float);
BEHAVIOR_SHARED_KIND(SharedVector2, engine::Vector2);
BEHAVIOR_SHARED_KIND(SharedVector2Int, Vector2Int);
BEHAVIOR_SHARED_KIND(SharedVector3, engine::Vector3);

#undef BEHAVIOR_SHARED_KIND

}  // namespace behavior
