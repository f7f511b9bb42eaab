#pragma once
// A proxy of the facade written in Lua: a table with "Name" (the proxy name)
// and the optional functions Constructor, OnRegister and OnRemove. With
// isSelf every call passes the table first, so the functions can be methods
// of the table; without it they get no arguments. Scripts register one with
// Kestrune.Utility.RegisterProxy.
#include <string>

#include "runtime/lua/LuaRef.h"
#include "runtime/mvc/Proxy.h"

namespace Kestrune {

class LuaProxy : public mvc::Proxy {
public:
    // The name comes from the table's "Name"; a table without that text
    // throws std::invalid_argument. The data table (when given) becomes the
    // proxy's data, as a lua::LuaTable.
    LuaProxy(const lua::LuaTable& proxyTable, bool isSelf);
    LuaProxy(const lua::LuaTable& proxyTable, const lua::LuaTable& dataTable, bool isSelf);
    LuaProxy(std::string proxyName, const lua::LuaTable& proxyTable, const lua::LuaTable& dataTable, bool isSelf);

    // Empty once the proxy was removed.
    [[nodiscard]] const lua::LuaTable& ProxyTable() const { return proxyTable_; }
    [[nodiscard]] bool isSelf() const { return isSelf_; }

    void OnRegister() override;
    // Calls the table's OnRemove, then lets the table go.
    void OnRemove() override;

private:
    void CallOptional(const char* key) const;

    bool isSelf_;
    lua::LuaTable proxyTable_;
};

// The text under "Name" of a proxy or mediator table; throws std::invalid_argument naming `what` when there is none.
[[nodiscard]] std::string LuaTableName(const lua::LuaTable& table, const char* what);

}  // namespace Kestrune
