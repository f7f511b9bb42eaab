#pragma once
// How one C++ type is written in a tree asset. FieldReader<T>::Read sets the
// value from JSON or throws FieldError with what was wrong; the asset reader
// adds the asset, node and field names. Built in: bool, integers (whole
// numbers in the type's range), floats, enums (by number), text, Vector2 and
// Vector3 ([x, y(, z)] or {"x": .., "y": ..}), Vector2Int ([x, y] or
// {"x", "y"}), lists (std::vector), shared variables (SharedVariable.h: a
// plain value is a constant; {"$var": "name"} binds the field to the tree
// variable of that name; {"$value": v} is a constant written out) and records
// registered with TaskRegistry::RegisterRecord (an object of their fields).
// Other libraries teach it their own types by specialising FieldReader.
#include <cmath>
#include <functional>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/behavior/SharedVariable.h"
#include "runtime/behavior/Vector2Int.h"
#include "runtime/engine/Vector2.h"
#include "runtime/engine/Vector3.h"

namespace behavior {

class Tree;

struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a read needs besides the value: the tree whose variables fields bind to.
struct FieldContext {
    Tree* tree = nullptr;
};

// "expected a number, got \"fast\"".
[[noreturn]] void ThrowExpected(std::string_view expected, const nlohmann::json& value);
// Binds `field` to the tree variable `name`, or throws (no such variable, or another value type).
void BindToVariable(SharedVariableBase& field, const std::string& name, FieldContext& context,
                    const std::function<bool(SharedVariableBase&)>& bind);
// Reads a registered record's fields into `out`, or throws.
void ReadRegisteredRecord(const std::type_info& type, void* out, const nlohmann::json& value, FieldContext& context);

template <typename T, typename Enable = void>
struct FieldReader {
    static void Read(const nlohmann::json& value, T& out, FieldContext& context) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!value.is_boolean()) ThrowExpected("true or false", value);
            out = value.get<bool>();
        } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
            using N = std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>;
            using Number = typename N::type;
            const char* what = std::is_enum_v<T> ? "an enumeration number" : "a whole number";
            if (!value.is_number()) ThrowExpected(what, value);
            double d = value.get<double>();
            if (d != std::floor(d) || d < static_cast<double>(std::numeric_limits<Number>::min()) ||
                d > static_cast<double>(std::numeric_limits<Number>::max()))
                ThrowExpected(std::string(what) + " in range", value);
            out = static_cast<T>(static_cast<Number>(d));
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!value.is_number()) ThrowExpected("a number", value);
            out = static_cast<T>(value.get<double>());
        } else {
            ReadRegisteredRecord(typeid(T), &out, value, context);
        }
    }
};

namespace field_detail {
// Reads 2 to 3 numbers from [a, b(, c)] or {"x": a, "y": b(, "z": c)}.
void ReadNumbers(const nlohmann::json& value, double* out, int minCount, int maxCount, bool whole,
                 std::string_view expected);
}  // namespace field_detail

template <>
struct FieldReader<std::string> {
    static void Read(const nlohmann::json& value, std::string& out, FieldContext&) {
        if (value.is_null()) {
            out.clear();
            return;
        }
        if (!value.is_string()) ThrowExpected("a text", value);
        out = value.get<std::string>();
    }
};

template <>
struct FieldReader<engine::Vector2> {
    static void Read(const nlohmann::json& value, engine::Vector2& out, FieldContext&) {
        double n[3] = {0, 0, 0};
        field_detail::ReadNumbers(value, n, 2, 2, false, "a vector [x, y]");
        out = {static_cast<float>(n[0]), static_cast<float>(n[1])};
    }
};

template <>
struct FieldReader<engine::Vector3> {
    static void Read(const nlohmann::json& value, engine::Vector3& out, FieldContext&) {
        double n[3] = {0, 0, 0};
        field_detail::ReadNumbers(value, n, 2, 3, false, "a vector [x, y, z]");
        out = {static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])};
    }
};

template <>
struct FieldReader<Vector2Int> {
    static void Read(const nlohmann::json& value, Vector2Int& out, FieldContext&) {
        double n[3] = {0, 0, 0};
        field_detail::ReadNumbers(value, n, 2, 2, true, "a location [x, y] of whole numbers");
        out = {static_cast<int>(n[0]), static_cast<int>(n[1])};
    }
};

template <typename E, typename A>
struct FieldReader<std::vector<E, A>> {
    static void Read(const nlohmann::json& value, std::vector<E, A>& out, FieldContext& context) {
        if (value.is_null()) {
            out.clear();
            return;
        }
        if (!value.is_array()) ThrowExpected("a list", value);
        std::vector<E, A> read(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            try {
                if constexpr (std::is_same_v<E, bool>) {
                    bool flag = false;
                    FieldReader<bool>::Read(value[i], flag, context);
                    read[i] = flag;
                } else {
                    FieldReader<E>::Read(value[i], read[i], context);
                }
            } catch (const FieldError& e) {
                throw FieldError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
        out = std::move(read);
    }
};

// Any shared variable kind: a constant, or bound by name.
template <typename V>
struct FieldReader<V, std::enable_if_t<std::is_base_of_v<SharedVariableBase, V>>> {
    static void Read(const nlohmann::json& value, V& out, FieldContext& context) {
        using T = typename V::ValueType;
        if (value.is_object() && value.contains("$var")) {
            if (value.size() != 1 || !value["$var"].is_string()) ThrowExpected("{\"$var\": a variable name}", value);
            BindToVariable(out, value["$var"].get<std::string>(), context, [&out](SharedVariableBase& variable) {
                auto* same = dynamic_cast<SharedVariable<T>*>(&variable);
                if (same) out.Bind(same);
                return same != nullptr;
            });
            return;
        }
        T plain{};
        if (value.is_object() && value.contains("$value")) {
            if (value.size() != 1) ThrowExpected("{\"$value\": a value}", value);
            FieldReader<T>::Read(value["$value"], plain, context);
        } else {
            FieldReader<T>::Read(value, plain, context);
        }
        out.Bind(nullptr);
        out.SetValue(std::move(plain));
    }
};

}  // namespace behavior
