#pragma once
// lua::Value: a Lua datum copied out of (or into) the state: nil, boolean,
// number, 64-bit integer, text, array or table with text keys, nested. For
// data whose shape the C++ side does not fix (records sent from scripts,
// configuration); references to live tables and functions are LuaTable and
// LuaFunction instead.
//
// A Lua table reads as an Array when its keys are exactly 1..n (n > 0), else
// as a Table (number keys as their text). Functions, userdata and threads
// inside it do not convert.
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "runtime/lua/Stack.h"

namespace lua {

class Value {
public:
    using Array = std::vector<Value>;
    using Table = std::map<std::string, Value>;
    enum class Kind { Nil, Boolean, Number, Integer, String, Array, Table };

    Value() = default;
    Value(Nil) {}
    Value(bool value) : data_(value) {}
    Value(double value) : data_(value) {}
    Value(int value) : data_(static_cast<std::int64_t>(value)) {}
    Value(std::int64_t value) : data_(value) {}
    Value(const char* value) : data_(std::string(value)) {}
    Value(std::string value) : data_(std::move(value)) {}
    Value(Array value) : data_(std::move(value)) {}
    Value(Table value) : data_(std::move(value)) {}

    [[nodiscard]] Kind GetKind() const { return static_cast<Kind>(data_.index()); }
    [[nodiscard]] bool IsNil() const { return GetKind() == Kind::Nil; }
    [[nodiscard]] bool IsNumber() const { return GetKind() == Kind::Number || GetKind() == Kind::Integer; }

    // Null when the value is of another kind.
    [[nodiscard]] const bool* AsBoolean() const { return std::get_if<bool>(&data_); }
    [[nodiscard]] const std::string* AsString() const { return std::get_if<std::string>(&data_); }
    [[nodiscard]] const Array* AsArray() const { return std::get_if<Array>(&data_); }
    [[nodiscard]] const Table* AsTable() const { return std::get_if<Table>(&data_); }
    [[nodiscard]] std::optional<double> AsNumber() const {
        if (auto* d = std::get_if<double>(&data_)) return *d;
        if (auto* i = std::get_if<std::int64_t>(&data_)) return static_cast<double>(*i);
        return std::nullopt;
    }
    // The field of a Table, or null.
    [[nodiscard]] const Value* Find(const std::string& key) const;

    friend bool operator==(const Value& a, const Value& b) { return a.data_ == b.data_; }

private:
    std::variant<std::monostate, bool, double, std::int64_t, std::string, Array, Table> data_;
};

namespace detail {
void PushValue(lua_State* L, const Value& value);
Value ReadValue(lua_State* L, int index);
}  // namespace detail

template <>
struct Stack<Value> {
    static int Push(lua_State* L, const Value& value) {
        detail::PushValue(L, value);
        return 1;
    }
    static int Match(lua_State* L, int index) {
        switch (lua_type(L, index)) {
            case LUA_TNONE:
            case LUA_TNIL:
            case LUA_TBOOLEAN:
            case LUA_TNUMBER:
            case LUA_TSTRING:
            case LUA_TTABLE: return kExact;
            default: return kNoMatch;
        }
    }
    static Value Get(lua_State* L, int index) { return detail::ReadValue(L, index); }
    static std::string Name(lua_State*) { return "data"; }
};

}  // namespace lua
