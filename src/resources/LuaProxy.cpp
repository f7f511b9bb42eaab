/*
 * Lets a Lua table act as a proxy of the facade, with the optional data table as its data. The
 * public constructors meet in one, which runs the table's "Constructor" once the members are set.
 * LuaTableName also serves the mediators.
 */
#include "resources/LuaProxy.h"

#include <stdexcept>

namespace Kestrune {
namespace {

// Without a data table the proxy's data is an any without a value, not one holding an empty table.
std::any DataOf(const lua::LuaTable& dataTable) {
    if (!dataTable) return {};
    return dataTable;
}

}  // namespace

// Runs before the base class is built, so a table without a text name throws and leaves no
// half-made proxy.
std::string LuaTableName(const lua::LuaTable& table, const char* what) {
    if (!table) throw std::invalid_argument(std::string(what) + ": the table is nil");
    if (table.TypeOf("Name") != lua::Type::String)
        throw std::invalid_argument(std::string(what) + ": the table has no text \"Name\"");
    return table.Get<std::string>("Name").value_or(std::string());
}

LuaProxy::LuaProxy(const lua::LuaTable& proxyTable, bool isSelf)
    : LuaProxy(LuaTableName(proxyTable, "Lua proxy"), proxyTable, lua::LuaTable{}, isSelf) {}

LuaProxy::LuaProxy(const lua::LuaTable& proxyTable, const lua::LuaTable& dataTable, bool isSelf)
    : LuaProxy(LuaTableName(proxyTable, "Lua proxy"), proxyTable, dataTable, isSelf) {}

LuaProxy::LuaProxy(std::string proxyName, const lua::LuaTable& proxyTable, const lua::LuaTable& dataTable,
                   bool isSelf)
    : mvc::Proxy(std::move(proxyName), DataOf(dataTable)), isSelf_(isSelf), proxyTable_(proxyTable) {
    // The constructor's reference goes with this scope.
    CallOptional("Constructor");
}

void LuaProxy::CallOptional(const char* key) const {
    if (!proxyTable_) return;
    lua::LuaFunction function = proxyTable_.GetFunction(key);
    if (!function) return;
    if (isSelf_)
        function.Call(proxyTable_);
    else
        function.Call();
}

void LuaProxy::OnRegister() { CallOptional("OnRegister"); }

void LuaProxy::OnRemove() {
    // Called while the table is still held; after the reset CallOptional returns at its first
    // check.
    CallOptional("OnRemove");
    proxyTable_.Reset();
}

}  // namespace Kestrune
