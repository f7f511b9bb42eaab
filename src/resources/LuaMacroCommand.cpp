/*
 * Turns Lua command tables into facade commands. A macro asks its table for the sub-command array
 * while it is being constructed and adds one factory per element; MakeLuaCommandFactory makes the
 * same choice between macro and simple command for a top-level table.
 */
#include "resources/LuaMacroCommand.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "resources/LuaSimpleCommand.h"
#include "runtime/engine/Debug.h"

namespace Kestrune {
namespace {

// Only a function counts: a field of that name with another type leaves the table a simple
// command.
bool IsMacroTable(const lua::LuaTable& table) { return table.TypeOf("InitializeMacroCommand") == lua::Type::Function; }

}  // namespace

LuaMacroCommand::LuaMacroCommand(lua::LuaTable commandTable, bool isSelf)
    : isSelf_(isSelf), commandTable_(std::move(commandTable)) {
    Initialize();
}

void LuaMacroCommand::InitializeMacroCommand() {
    if (!commandTable_) return;
    lua::LuaFunction initialize = commandTable_.GetFunction("InitializeMacroCommand");
    if (!initialize) {
        engine::Debug::LogError("[ERROR] Macro command must be contain \"InitializeMacroCommand()\" function.");
        return;
    }
    // Binds the table as the first argument, like the colon call in Lua.
    if (isSelf_) initialize = initialize.WithSelf(commandTable_);
    std::optional<lua::LuaTable> list = initialize.Call<lua::LuaTable>();
    if (!list || !*list)
        throw std::invalid_argument("Lua macro command: InitializeMacroCommand did not answer a table of sub-commands");
    // Every element is checked before the first is added, so a bad third element throws with no
    // sub-command registered.
    std::vector<lua::LuaTable> subCommands;
    const std::size_t count = list->Length();
    for (std::size_t index = 1; index <= count; ++index) {
        lua::LuaTable element = list->GetTable(static_cast<int>(index));
        if (!element)
            throw std::invalid_argument("Lua macro command: sub-command " + std::to_string(index) + " is not a table");
        subCommands.push_back(std::move(element));
    }
    for (lua::LuaTable& element : subCommands) {
        // A local copy lets the factories below capture values instead of this.
        const bool isSelf = isSelf_;
        if (IsMacroTable(element))
            AddSubCommand([element, isSelf] { return std::make_shared<LuaMacroCommand>(element, isSelf); });
        else
            AddSubCommand([element, isSelf] { return std::make_shared<LuaSimpleCommand>(element, isSelf); });
    }
}

mvc::CommandFactory MakeLuaCommandFactory(const lua::LuaTable& commandTable, bool isSelf) {
    // An empty table is not asked for its fields and takes the simple command path.
    if (commandTable && IsMacroTable(commandTable))
        return [commandTable, isSelf] { return std::make_shared<LuaMacroCommand>(commandTable, isSelf); };
    return [commandTable, isSelf] { return std::make_shared<LuaSimpleCommand>(commandTable, isSelf); };
}

}  // namespace Kestrune
