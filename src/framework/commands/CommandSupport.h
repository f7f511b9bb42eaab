#pragma once
// What the start-up, module and display commands share: the facade and the
// settings records in the Blackboard, the information-log switch, the error
// line for a body of the wrong kind, and the two forms a body from the
// scripts takes (a Lua table, or a flat table made natively) read as one
// FlatTable, plus the way back: a flat table turned into a Lua table of the
// running scripts.
#include <any>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/FlatTable.h"
#include "framework/Settings.h"
#include "runtime/lua/LuaTable.h"
#include "runtime/mvc/Facade.h"

namespace Pellorin {

// The facade stored under "AppFacade"; null before the shell made it.
[[nodiscard]] std::shared_ptr<mvc::Facade> AppFacade();

// The records stored under "LineSettings" and "LocalSettings" (as the record or a shared one); empty when absent.
[[nodiscard]] std::optional<LineSettings> StoredLineSettings();
[[nodiscard]] std::optional<LocalSettings> StoredLocalSettings();

// Start-up and update information logs: in the editor, or when the line settings' log is 1.
[[nodiscard]] bool StartUpInfoLogsEnabled();

// Logs "[ERROR] <commandName> notification.Body type is error!".
void LogBodyTypeError(std::string_view commandName);

// Module names form folder names on the device and on the server: letters,
// digits, '_' and '-', as the packer allows them. A name from a script is
// checked before it reaches a path.
[[nodiscard]] bool IsModuleName(std::string_view name);

// A body that is a Lua table (lua::LuaTable) or a FlatTable, read as a flat
// table of the given keys; empty for any other body. Lua values other than
// nil, booleans, numbers and texts read as `true`: a number field then
// counts as invalid, a text field as null, and the value is still "given".
[[nodiscard]] std::optional<FlatTable> BodyAsFlatTable(const std::any& body, std::initializer_list<const char*> keys);

// A body that is a number of any C++ arithmetic type but bool, as a double; empty otherwise.
[[nodiscard]] std::optional<double> BodyAsNumber(const std::any& body);
// A body that is a text (std::string, std::string_view or const char*); empty otherwise.
[[nodiscard]] std::optional<std::string> BodyAsText(const std::any& body);

// A new table of the running scripts (through their "createTable") holding
// the entries of `table`; empty until the scripts run, or when the table
// has no registry reference.
[[nodiscard]] lua::LuaTable MakeScriptTable(const FlatTable& table);

}  // namespace Pellorin
