/*
 * Stores Lua values in the registry and reads them back through a RefCell that copies of a handle
 * share. GetType, Pointer and Length push the referenced value, inspect it and pop it, so the
 * stack ends as it began. State() refuses silently with null, whereas CheckUse logs why a handle
 * cannot be used.
 */
#include "runtime/lua/LuaRef.h"

#include <string>

#include "runtime/engine/Debug.h"
#include "runtime/lua/StateData.h"

namespace lua {

namespace detail {

void LogLuaError(lua_State* L, std::string_view context) {
    std::string message;
    // The text is copied before the pop, since Lua may collect the string once it has left the
    // stack.
    if (const char* text = lua_tostring(L, -1))
        message = text;
    else
        message = std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
    lua_pop(L, 1);
    engine::Debug::LogError("[ERROR] " + std::string(context) + ": " + message);
}

void LogCallError(std::string_view context, std::string_view message) {
    engine::Debug::LogError("[ERROR] " + std::string(context) + ": " + std::string(message));
}

// Slow path of BeginUse, entered when its combined test fails. The cell comes first because the
// later tests go through its core; the first failing test is the one logged.
lua_State* CheckUse(const RefCell* cell, std::string_view what) {
    if (!cell || cell->ref == LUA_NOREF || cell->ref == LUA_REFNIL) {
        LogCallError(what, "the Lua reference is empty or released");
        return nullptr;
    }
    if (cell->core->Closed()) {
        LogCallError(what, "the Lua state is closed");
        return nullptr;
    }
    if (!cell->core->OnOwnerThread()) {
        LogCallError(what, "used off the Lua state's thread");
        return nullptr;
    }
    return cell->core->CallState();  // usable after all (a reference number below 1 is never made)
}

}  // namespace detail

// luaL_ref pops the value it stores, so a copy is pushed first and the caller's slot stays as it
// was.
LuaRef::LuaRef(lua_State* L, int index) {
    if (lua_isnoneornil(L, index)) return;
    lua_pushvalue(L, index);
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    cell_ = std::make_shared<detail::RefCell>(detail::CoreOf(L), ref);
}

Type LuaRef::GetType() const {
    lua_State* L = State();
    if (!L) return Type::None;
    lua_rawgeti(L, LUA_REGISTRYINDEX, cell_->ref);
    auto type = static_cast<Type>(lua_type(L, -1));
    lua_pop(L, 1);
    return type;
}

void LuaRef::Push(lua_State* L) const {
    if (IsValid())
        lua_rawgeti(L, LUA_REGISTRYINDEX, cell_->ref);
    else
        lua_pushnil(L);
}

const void* LuaRef::Pointer() const {
    lua_State* L = State();
    if (!L) return nullptr;
    lua_rawgeti(L, LUA_REGISTRYINDEX, cell_->ref);
    const void* pointer = lua_topointer(L, -1);
    lua_pop(L, 1);
    return pointer;
}

lua_State* LuaRef::State() const {
    if (!IsValid() || !cell_->core->OnOwnerThread()) return nullptr;
    return cell_->core->CallState();
}

bool operator==(const LuaRef& a, const LuaRef& b) {
    const bool validA = a.IsValid(), validB = b.IsValid();
    if (!validA || !validB) return validA == validB;
    if (a.cell_ == b.cell_) return true;
    lua_State* L = a.State();
    // Two cells can hold the same value, as each construction from the stack takes its own
    // registry slot, so the values themselves are compared. Off the owner thread they cannot be
    // read, and handles with different cells then count as unequal.
    if (!L || a.cell_->core != b.cell_->core) return false;
    lua_rawgeti(L, LUA_REGISTRYINDEX, a.cell_->ref);
    lua_rawgeti(L, LUA_REGISTRYINDEX, b.cell_->ref);
    const bool equal = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return equal;
}

LuaTable::LuaTable(lua_State* L, int index) {
    if (lua_istable(L, index)) static_cast<LuaRef&>(*this) = LuaRef(L, index);
}

LuaTable::LuaTable(const LuaRef& ref) {
    if (ref.GetType() == Type::Table) static_cast<LuaRef&>(*this) = ref;
}

std::size_t LuaTable::Length() const {
    lua_State* L = detail::BeginUse(cell_.get(), "Lua table length");
    if (!L) return 0;
    lua_rawgeti(L, LUA_REGISTRYINDEX, cell_->ref);
    const std::size_t size = lua_objlen(L, -1);
    lua_pop(L, 1);
    return size;
}

LuaFunction::LuaFunction(lua_State* L, int index) {
    if (lua_isfunction(L, index)) static_cast<LuaRef&>(*this) = LuaRef(L, index);
}

LuaFunction::LuaFunction(const LuaRef& ref) {
    if (ref.GetType() == Type::Function) static_cast<LuaRef&>(*this) = ref;
}

// A self that is not a table leaves self_ empty, and calls then pass no self argument.
LuaFunction::LuaFunction(lua_State* L, int index, int selfIndex) : LuaFunction(L, index) {
    if (IsValid()) self_ = LuaTable(L, selfIndex);
}

}  // namespace lua
