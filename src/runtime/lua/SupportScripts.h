#pragma once
// The binding layer's own Lua scripts: the per-frame driver, timers and
// coroutine waits (sources in runtime/lua/support). The state runs them when
// it starts, through its file loader, so whatever serves the program's
// scripts must serve these names too; the module bundles ship them, and the
// binary carries copies for states without bundles (tests, tools), made from
// the same files at build time.
#include <string>
#include <string_view>
#include <vector>

#include "runtime/lua/FileLoader.h"

namespace lua {

struct SupportScript {
    std::string_view name;    // as the loader is asked for it: "support/frame"
    std::string_view source;  // the copy built into the binary
};

// Every support script, in the order they depend on each other.
[[nodiscard]] const std::vector<SupportScript>& SupportScripts();

// The module the state requires on start; it loads the others.
inline constexpr const char* kSupportEntryModule = "support.init";

// Answers the built-in copies.
[[nodiscard]] FileLoader SupportScriptLoader();

// Reads the support scripts from a folder holding frame.lua, timer.lua, ...
// (the source folder runtime/lua/support); other names are not answered.
[[nodiscard]] FileLoader SupportFolderLoader(std::string folder);

}  // namespace lua
