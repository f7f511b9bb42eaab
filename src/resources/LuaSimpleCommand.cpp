/*
 * Runs a Lua table's "Execute" for a notification, and does nothing when the table is nil or has
 * no such function.
 */
#include "resources/LuaSimpleCommand.h"

namespace Kestrune {

LuaSimpleCommand::LuaSimpleCommand(lua::LuaTable commandTable, bool isSelf)
    : isSelf_(isSelf), commandTable_(std::move(commandTable)) {}

void LuaSimpleCommand::Execute(mvc::INotification& notification) {
    if (!commandTable_) return;
    lua::LuaFunction execute = commandTable_.GetFunction("Execute");
    if (!execute) return;
    // Both ways pass name and body; only the leading table differs.
    if (isSelf_)
        execute.Call(commandTable_, notification.Name(), notification.Body());
    else
        execute.Call(notification.Name(), notification.Body());
}

}  // namespace Kestrune
