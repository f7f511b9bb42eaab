#pragma once
// A macro command of the facade written in Lua: a table whose
// InitializeMacroCommand() answers an array of sub-command tables. Each
// sub-command table with its own InitializeMacroCommand becomes a nested
// macro, every other one a simple command (its Execute); they run in array
// order with the same notification and the macro's isSelf. The kinds are
// decided once, when the macro is made.
#include "runtime/lua/LuaRef.h"
#include "runtime/mvc/ICommand.h"
#include "runtime/mvc/MacroCommand.h"

namespace Kestrune {

class LuaMacroCommand : public mvc::MacroCommand {
public:
    // Builds the sub-command list at once. A table without
    // InitializeMacroCommand is logged and makes a macro that does nothing;
    // an answer that is no array of tables throws std::invalid_argument.
    LuaMacroCommand(lua::LuaTable commandTable, bool isSelf);

    [[nodiscard]] const lua::LuaTable& CommandTable() const { return commandTable_; }
    [[nodiscard]] bool isSelf() const { return isSelf_; }

protected:
    void InitializeMacroCommand() override;

private:
    bool isSelf_;
    lua::LuaTable commandTable_;
};

// The command factory for a Lua command table registered under a
// notification: a new LuaMacroCommand each time when the table has
// InitializeMacroCommand now, else a new LuaSimpleCommand.
[[nodiscard]] mvc::CommandFactory MakeLuaCommandFactory(const lua::LuaTable& commandTable, bool isSelf);

}  // namespace Kestrune
