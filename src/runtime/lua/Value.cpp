/*
 * Copies nested data between lua::Value and the Lua stack. Push and Read recurse over tables,
 * carrying a depth that starts at 0 and stops cycles and runaway nesting. Read asks IsSequence
 * whether a table becomes an Array or a Table. When an element fails to read, each level pops what
 * it pushed and prefixes its key, so the stack is balanced and the error shows the path.
 */
#include "runtime/lua/Value.h"

namespace lua {

// Null means another kind or an absent key; a field holding nil still gives a pointer. The pointer
// leads into this value's own map, so it must not outlive the entry.
const Value* Value::Find(const std::string& key) const {
    const Table* table = AsTable();
    if (!table) return nullptr;
    auto it = table->find(key);
    return it == table->end() ? nullptr : &it->second;
}

namespace detail {

namespace {

// Deep enough for any data the program exchanges; deeper means a cycle.
constexpr int kMaxDepth = 100;

// Called once per level, before anything is pushed: a level holds at most a table, a key and an
// element at a time, and nested levels reserve their own slots.
void Reserve(lua_State* L) {
    if (!lua_checkstack(L, 4)) throw ConversionError("Lua stack overflow while converting a value");
}

void Push(lua_State* L, const Value& value, int depth) {
    if (depth > kMaxDepth) throw ConversionError("value nested deeper than 100 levels");
    Reserve(L);
    switch (value.GetKind()) {
        case Value::Kind::Nil: lua_pushnil(L); break;
        case Value::Kind::Boolean: lua_pushboolean(L, *value.AsBoolean() ? 1 : 0); break;
        case Value::Kind::Number:
        // An Integer leaves as a plain Lua number and so reads back as Kind::Number.
        case Value::Kind::Integer: lua_pushnumber(L, *value.AsNumber()); break;
        case Value::Kind::String: {
            const std::string& text = *value.AsString();
            lua_pushlstring(L, text.data(), text.size());
            break;
        }
        case Value::Kind::Array: {
            const Value::Array& array = *value.AsArray();
            lua_createtable(L, static_cast<int>(array.size()), 0);
            int i = 0;
            for (const Value& element : array) {
                Push(L, element, depth + 1);
                lua_rawseti(L, -2, ++i);
            }
            break;
        }
        case Value::Kind::Table: {
            const Value::Table& table = *value.AsTable();
            lua_createtable(L, 0, static_cast<int>(table.size()));
            for (const auto& [key, element] : table) {
                lua_pushlstring(L, key.data(), key.size());
                Push(L, element, depth + 1);
                lua_rawset(L, -3);
            }
            break;
        }
    }
}

// Needs an absolute index, since the walk pushes keys. Keys are distinct, so finding exactly size
// whole keys within 1..size proves that none is missing. With keys 1, 2 and 4 the length may be 2
// or 4: key 4 exceeds 2, or the count 3 differs from 4. An empty table is no sequence, so an empty
// Array comes back as an empty Table.
bool IsSequence(lua_State* L, int index, std::size_t& size) {
    size = lua_objlen(L, index);
    if (size == 0) return false;
    std::size_t count = 0;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        lua_pop(L, 1);
        if (lua_type(L, -1) != LUA_TNUMBER) {
            lua_pop(L, 1);
            return false;
        }
        const double key = lua_tonumber(L, -1);
        // The range tests come first so that the cast is defined; 1.5 then casts to 1 and is
        // refused.
        if (key < 1 || key > static_cast<double>(size) || key != static_cast<double>(static_cast<std::size_t>(key))) {
            lua_pop(L, 1);
            return false;
        }
        ++count;
    }
    return count == size;
}

Value Read(lua_State* L, int index, int depth) {
    if (index < 0) index = lua_gettop(L) + index + 1;
    switch (lua_type(L, index)) {
        case LUA_TNONE:
        case LUA_TNIL: return Value();
        case LUA_TBOOLEAN: return Value(lua_toboolean(L, index) != 0);
        case LUA_TNUMBER: return Value(static_cast<double>(lua_tonumber(L, index)));
        case LUA_TSTRING: return Value(ReadText(L, index));
        case LUA_TTABLE: break;
        default: throw ConversionError("a Lua " + KindName(L, index) + " is not data");
    }
    if (depth > kMaxDepth) throw ConversionError("table nested deeper than 100 levels (a cycle?)");
    Reserve(L);
    std::size_t size = 0;
    if (IsSequence(L, index, size)) {
        Value::Array array;
        array.reserve(size);
        for (std::size_t i = 1; i <= size; ++i) {
            lua_rawgeti(L, index, static_cast<int>(i));
            try {
                array.push_back(Read(L, -1, depth + 1));
            } catch (const ConversionError& error) {
                lua_pop(L, 1);
                // A bad second element under key a is reported as "a: [2]: " followed by the
                // innermost message.
                throw ConversionError("[" + std::to_string(i) + "]: " + error.what());
            }
            lua_pop(L, 1);
        }
        return Value(std::move(array));
    }
    Value::Table table;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        const int keyType = lua_type(L, -2);
        if (keyType != LUA_TSTRING && keyType != LUA_TNUMBER) {
            lua_pop(L, 2);
            throw ConversionError("table key of kind " + std::string(lua_typename(L, keyType)) + " is not data");
        }
        std::string key = ReadText(L, -2);
        try {
            // Keys 1 and "1" both become "1"; emplace keeps whichever the walk meets first.
            table.emplace(key, Read(L, -1, depth + 1));
        } catch (const ConversionError& error) {
            lua_pop(L, 2);
            throw ConversionError(key + ": " + error.what());
        }
        lua_pop(L, 1);
    }
    return Value(std::move(table));
}

}  // namespace

void PushValue(lua_State* L, const Value& value) { Push(L, value, 0); }
Value ReadValue(lua_State* L, int index) { return Read(L, index, 0); }

}  // namespace detail
}  // namespace lua
