/*
 * Reads Lua strings and numbers as C++ text for the converters in Stack.h and Value.cpp, and words
 * the errors for failed number reads.
 */
#include "runtime/lua/Stack.h"

#include <cstdio>

namespace lua::detail {

std::string NumberText(double value) {
    // The longest finite result, such as -1.2345678901234e-308, takes 21 characters, so it fits
    // with its NUL.
    char text[32];
    const int size = std::snprintf(text, sizeof text, "%.14g", value);
    return std::string(text, static_cast<std::size_t>(size));
}

std::string ReadText(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TSTRING: {
            std::size_t size = 0;
            const char* data = lua_tolstring(L, index, &size);
            return std::string(data, size);
        }
        // lua_tolstring would turn a number key into a string in place and break a caller's
        // lua_next walk.
        case LUA_TNUMBER: return NumberText(lua_tonumber(L, index));
        case LUA_TNIL:
        case LUA_TNONE: return {};
        default: throw ConversionError("string expected, got " + KindName(L, index));
    }
}

void ThrowNotNumber(lua_State* L, int index) { throw ConversionError("number expected, got " + KindName(L, index)); }

void ThrowNotInteger(double value, const char* typeName) {
    throw ConversionError("number " + NumberText(value) + " does not fit " + typeName);
}

}  // namespace lua::detail
