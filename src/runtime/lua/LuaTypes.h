#pragma once
// Small shared vocabulary of the Lua binding layer: the value kinds, the nil
// marker, the conversion error and the raw C API. Everything else in
// runtime/lua builds on it.
#include <stdexcept>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace lua {

// The kinds of Lua values, as lua_type reports them.
enum class Type {
    None = LUA_TNONE,
    Nil = LUA_TNIL,
    Boolean = LUA_TBOOLEAN,
    LightUserdata = LUA_TLIGHTUSERDATA,
    Number = LUA_TNUMBER,
    String = LUA_TSTRING,
    Table = LUA_TTABLE,
    Function = LUA_TFUNCTION,
    Userdata = LUA_TUSERDATA,
    Thread = LUA_TTHREAD,
};

// Pushed as nil; also the result kind of a value that is absent.
struct Nil {
    friend bool operator==(Nil, Nil) { return true; }
};
inline constexpr Nil nil{};

// A Lua value that cannot become the C++ type asked for. Thrown inside
// conversions and turned into a Lua error (or a log line) at the boundary.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A native object that is gone (released, or destroyed but still held).
class DeadObjectError : public ConversionError {
public:
    using ConversionError::ConversionError;
};

// Most parameters a bound function may take.
inline constexpr int kMaxParams = 16;

// How C++ values cross into Lua and back. Specialised per type in Stack.h,
// Object.h (native objects), Value.h and Callback.h; a program type that
// should travel as plain Lua data (a vector as a table, say) specialises it.
//   static int Push(lua_State*, const T&)      pushes, answers the count pushed
//   static int Match(lua_State*, int index)    0 no, 1 convertible, 2 exact
//   static Holder Get(lua_State*, int index)   may throw ConversionError
//   static std::string Name(lua_State*)        the kind named in error messages
//   static constexpr bool checksOnGet          (optional) Get throws on a wrong kind,
//                                              so a single-overload call skips Match
template <typename T, typename Enable = void>
struct Stack;

inline constexpr int kNoMatch = 0;
inline constexpr int kConvertible = 1;
inline constexpr int kExact = 2;

}  // namespace lua
