#pragma once
// Conversions between C++ values and Lua values (see the Stack contract in
// LuaTypes.h): nil, booleans, numbers, texts (bytes, NULs included),
// containers as tables, std::optional, std::any, and the reference handles.
// Native objects are in Object.h, lua::Value in Value.h, callbacks in
// Callback.h.
//
// A number parameter also takes a numeric string, as Lua's arithmetic does
// (an exact number is preferred when overloads differ). Numbers read as
// integers are rounded to nearest, ties to even, and must fit the type; a
// 64-bit integer travels as a Lua number, exact up to 2^53.
// A text parameter takes a string or a number (as its text); nil reads as an
// empty text, as a null string does for the program's callers.
#include <any>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "runtime/lua/LuaRef.h"
#include "runtime/lua/LuaTypes.h"
#include "runtime/lua/Object.h"

namespace lua {

namespace detail {

// A number as Lua writes it ("%.14g").
std::string NumberText(double value);
// A string or number at index as text, without converting the stack slot.
std::string ReadText(lua_State* L, int index);
[[noreturn]] void ThrowNotInteger(double value, const char* typeName);
[[noreturn]] void ThrowNotNumber(lua_State* L, int index);

inline int MatchNumber(lua_State* L, int index) {
    const int type = lua_type(L, index);
    if (type == LUA_TNUMBER) return kExact;
    return type == LUA_TSTRING && lua_isnumber(L, index) ? kConvertible : kNoMatch;
}

// The number at index; throws for anything that is no number or numeric string.
inline double ReadNumber(lua_State* L, int index) {
    int isNumber = 0;
    const double value = lua_tonumberx(L, index, &isNumber);
    if (!isNumber) ThrowNotNumber(L, index);
    return value;
}

template <typename T>
T ReadInteger(lua_State* L, int index, const char* typeName) {
    const double value = ReadNumber(L, index);
    if (!std::isfinite(value)) ThrowNotInteger(value, typeName);
    const double rounded = std::nearbyint(value);
    constexpr double limit = static_cast<double>(std::uint64_t{1} << (std::numeric_limits<T>::digits - 1)) * 2.0;
    constexpr double low = std::is_signed_v<T> ? -limit : 0.0;
    if (rounded < low || rounded >= limit) ThrowNotInteger(value, typeName);
    return static_cast<T>(rounded);
}

template <typename T>
constexpr const char* IntegerName() {
    if constexpr (std::is_same_v<T, std::int64_t>) return "int64";
    else if constexpr (std::is_same_v<T, std::uint64_t>) return "uint64";
    else if constexpr (std::is_signed_v<T>) return sizeof(T) == 4 ? "int" : sizeof(T) == 2 ? "short" : "sbyte";
    else return sizeof(T) == 4 ? "uint" : sizeof(T) == 2 ? "ushort" : "byte";
}

void PushAny(lua_State* L, const std::any& value);
std::any GetAny(lua_State* L, int index);

}  // namespace detail

template <>
struct Stack<Nil> {
    static int Push(lua_State* L, Nil) {
        lua_pushnil(L);
        return 1;
    }
    static int Match(lua_State* L, int index) { return lua_isnoneornil(L, index) ? kExact : kNoMatch; }
    static Nil Get(lua_State*, int) { return nil; }
    static std::string Name(lua_State*) { return "nil"; }
};

template <>
struct Stack<bool> {
    static int Push(lua_State* L, bool value) {
        lua_pushboolean(L, value ? 1 : 0);
        return 1;
    }
    static int Match(lua_State* L, int index) { return lua_type(L, index) == LUA_TBOOLEAN ? kExact : kNoMatch; }
    static bool Get(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }
    static std::string Name(lua_State*) { return "boolean"; }
};

// Numbers check their kind while they are read, so a call need not look twice.
template <typename T>
struct Stack<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr bool checksOnGet = true;
    static int Push(lua_State* L, T value) {
        lua_pushnumber(L, static_cast<lua_Number>(value));
        return 1;
    }
    static int Match(lua_State* L, int index) { return detail::MatchNumber(L, index); }
    static T Get(lua_State* L, int index) { return detail::ReadInteger<T>(L, index, detail::IntegerName<T>()); }
    static std::string Name(lua_State*) { return "number"; }
};

template <typename T>
struct Stack<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr bool checksOnGet = true;
    static int Push(lua_State* L, T value) {
        lua_pushnumber(L, static_cast<lua_Number>(value));
        return 1;
    }
    static int Match(lua_State* L, int index) { return detail::MatchNumber(L, index); }
    static T Get(lua_State* L, int index) { return static_cast<T>(detail::ReadNumber(L, index)); }
    static std::string Name(lua_State*) { return "number"; }
};

// Enumerations travel as their numbers.
template <typename T>
struct Stack<T, std::enable_if_t<std::is_enum_v<T>>> {
    static constexpr bool checksOnGet = true;
    using Underlying = std::underlying_type_t<T>;
    static int Push(lua_State* L, T value) {
        lua_pushnumber(L, static_cast<lua_Number>(static_cast<Underlying>(value)));
        return 1;
    }
    static int Match(lua_State* L, int index) { return detail::MatchNumber(L, index); }
    static T Get(lua_State* L, int index) {
        return static_cast<T>(detail::ReadInteger<Underlying>(L, index, detail::IntegerName<Underlying>()));
    }
    static std::string Name(lua_State*) { return "number"; }
};

template <>
struct Stack<std::string> {
    static constexpr bool checksOnGet = true;
    static int Push(lua_State* L, const std::string& value) {
        lua_pushlstring(L, value.data(), value.size());
        return 1;
    }
    static int Match(lua_State* L, int index) {
        switch (lua_type(L, index)) {
            case LUA_TSTRING: return kExact;
            case LUA_TNUMBER:
            case LUA_TNIL:
            case LUA_TNONE: return kConvertible;
            default: return kNoMatch;
        }
    }
    static std::string Get(lua_State* L, int index) { return detail::ReadText(L, index); }
    static std::string Name(lua_State*) { return "string"; }
};

// A view into a Lua string argument, valid for the length of the call.
template <>
struct Stack<std::string_view> {
    static int Push(lua_State* L, std::string_view value) {
        lua_pushlstring(L, value.data(), value.size());
        return 1;
    }
    static int Match(lua_State* L, int index) { return lua_type(L, index) == LUA_TSTRING ? kExact : kNoMatch; }
    static std::string_view Get(lua_State* L, int index) {
        std::size_t size = 0;
        const char* data = lua_tolstring(L, index, &size);
        return {data, size};
    }
    static std::string Name(lua_State*) { return "string"; }
};

template <>
struct Stack<const char*> {
    static int Push(lua_State* L, const char* value) {
        if (value)
            lua_pushstring(L, value);
        else
            lua_pushnil(L);
        return 1;
    }
    static int Match(lua_State* L, int index) { return lua_type(L, index) == LUA_TSTRING ? kExact : kNoMatch; }
    static const char* Get(lua_State* L, int index) { return lua_tostring(L, index); }
    static std::string Name(lua_State*) { return "string"; }
};
template <>
struct Stack<char*> : Stack<const char*> {};

template <>
struct Stack<lua_CFunction> {
    static int Push(lua_State* L, lua_CFunction function) {
        lua_pushcfunction(L, function);
        return 1;
    }
    static int Match(lua_State* L, int index) { return lua_iscfunction(L, index) ? kExact : kNoMatch; }
    static lua_CFunction Get(lua_State* L, int index) { return lua_tocfunction(L, index); }
    static std::string Name(lua_State*) { return "function"; }
};

template <>
struct Stack<LuaRef> {
    static int Push(lua_State* L, const LuaRef& value) {
        value.Push(L);
        return 1;
    }
    static int Match(lua_State* L, int index) { return lua_isnoneornil(L, index) ? kConvertible : kExact; }
    static LuaRef Get(lua_State* L, int index) { return LuaRef(L, index); }
    static std::string Name(lua_State*) { return "value"; }
};

template <>
struct Stack<LuaTable> {
    static int Push(lua_State* L, const LuaTable& value) {
        value.Push(L);
        return 1;
    }
    static int Match(lua_State* L, int index) {
        if (lua_istable(L, index)) return kExact;
        return lua_isnoneornil(L, index) ? kConvertible : kNoMatch;
    }
    static LuaTable Get(lua_State* L, int index) { return LuaTable(L, index); }
    static std::string Name(lua_State*) { return "table"; }
};

// A function parameter may be followed by a self table (see Function.h).
template <>
struct Stack<LuaFunction> {
    static constexpr bool takesSelf = true;
    static int Push(lua_State* L, const LuaFunction& value) {
        value.Push(L);
        return 1;
    }
    static int Match(lua_State* L, int index) {
        if (lua_isfunction(L, index)) return kExact;
        return lua_isnoneornil(L, index) ? kConvertible : kNoMatch;
    }
    static LuaFunction Get(lua_State* L, int index) { return LuaFunction(L, index); }
    static LuaFunction Get(lua_State* L, int index, int selfIndex) {
        return selfIndex > 0 ? LuaFunction(L, index, selfIndex) : LuaFunction(L, index);
    }
    static std::string Name(lua_State*) { return "function"; }
};

template <typename T>
struct Stack<std::optional<T>> {
    static int Push(lua_State* L, const std::optional<T>& value) {
        if (!value) {
            lua_pushnil(L);
            return 1;
        }
        return detail::PushArg(L, *value);
    }
    static int Match(lua_State* L, int index) {
        if (lua_isnoneornil(L, index)) return kExact;
        return Stack<T>::Match(L, index);
    }
    static std::optional<T> Get(lua_State* L, int index) {
        if (lua_isnoneornil(L, index)) return std::nullopt;
        return detail::ResultReader<T>::Read(L, index);
    }
    static std::string Name(lua_State* L) { return Stack<T>::Name(L); }
};

// An array table (1..n) and back.
template <typename T, typename A>
struct Stack<std::vector<T, A>> {
    static int Push(lua_State* L, const std::vector<T, A>& values) {
        lua_createtable(L, static_cast<int>(values.size()), 0);
        int i = 0;
        for (const auto& value : values) {
            detail::PushArg(L, static_cast<const T&>(value));
            lua_rawseti(L, -2, ++i);
        }
        return 1;
    }
    static int Match(lua_State* L, int index) { return lua_istable(L, index) ? kExact : kNoMatch; }
    static std::vector<T, A> Get(lua_State* L, int index) {
        if (index < 0) index = lua_gettop(L) + index + 1;
        const int size = static_cast<int>(lua_objlen(L, index));
        std::vector<T, A> values;
        values.reserve(static_cast<std::size_t>(size));
        for (int i = 1; i <= size; ++i) {
            lua_rawgeti(L, index, i);
            try {
                values.push_back(detail::ResultReader<T>::Read(L, lua_gettop(L)));
            } catch (const ConversionError& error) {
                lua_pop(L, 1);
                throw ConversionError("element " + std::to_string(i) + ": " + error.what());
            }
            lua_pop(L, 1);
        }
        return values;
    }
    static std::string Name(lua_State*) { return "table"; }
};

// A table with text keys (number keys read as their text) and back.
template <typename T, typename C, typename A>
struct Stack<std::map<std::string, T, C, A>> {
    using Map = std::map<std::string, T, C, A>;
    static int Push(lua_State* L, const Map& values) {
        lua_createtable(L, 0, static_cast<int>(values.size()));
        for (const auto& [key, value] : values) {
            lua_pushlstring(L, key.data(), key.size());
            detail::PushArg(L, value);
            lua_rawset(L, -3);
        }
        return 1;
    }
    static int Match(lua_State* L, int index) { return lua_istable(L, index) ? kExact : kNoMatch; }
    static Map Get(lua_State* L, int index) {
        if (index < 0) index = lua_gettop(L) + index + 1;
        Map values;
        lua_pushnil(L);
        while (lua_next(L, index) != 0) {
            const int keyType = lua_type(L, -2);
            if (keyType != LUA_TSTRING && keyType != LUA_TNUMBER) {
                lua_pop(L, 2);
                throw ConversionError("table key of kind " + std::string(lua_typename(L, keyType)) + ", expected text");
            }
            std::string key = detail::ReadText(L, -2);
            try {
                values.emplace(key, detail::ResultReader<T>::Read(L, lua_gettop(L)));
            } catch (const ConversionError& error) {
                lua_pop(L, 2);
                throw ConversionError("field " + key + ": " + error.what());
            }
            lua_pop(L, 1);
        }
        return values;
    }
    static std::string Name(lua_State*) { return "table"; }
};

// Several results of a bound function.
template <typename... Ts>
struct Stack<std::tuple<Ts...>> {
    static int Push(lua_State* L, const std::tuple<Ts...>& values) {
        return std::apply([L](const auto&... v) { return (0 + ... + detail::PushArg(L, v)); }, values);
    }
};

// Untyped values (notification bodies): nil, bool, double, std::string,
// LuaTable, LuaFunction and registered objects (as std::shared_ptr of their
// type); pushing also takes the integer and float types, texts, lua::Value
// and any registered class held by std::shared_ptr.
template <>
struct Stack<std::any> {
    static int Push(lua_State* L, const std::any& value) {
        detail::PushAny(L, value);
        return 1;
    }
    static int Match(lua_State* L, int index) { return lua_isnoneornil(L, index) ? kConvertible : kExact; }
    static std::any Get(lua_State* L, int index) { return detail::GetAny(L, index); }
    static std::string Name(lua_State*) { return "value"; }
};

}  // namespace lua
