#pragma once
// A command of the facade written in Lua: a table whose Execute(name, body)
// runs for each notification the command is registered for (looked up at
// every execution, so a script may change it). With isSelf the table is
// passed first. A command object lives for one execution.
#include "runtime/lua/LuaRef.h"
#include "runtime/mvc/SimpleCommand.h"

namespace Kestrune {

class LuaSimpleCommand : public mvc::SimpleCommand {
public:
    LuaSimpleCommand(lua::LuaTable commandTable, bool isSelf);

    void Execute(mvc::INotification& notification) override;

    [[nodiscard]] const lua::LuaTable& CommandTable() const { return commandTable_; }
    [[nodiscard]] bool isSelf() const { return isSelf_; }

private:
    bool isSelf_;
    lua::LuaTable commandTable_;
};

}  // namespace Kestrune
