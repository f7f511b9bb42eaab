#pragma once
// The match-3 as a module of the game: adds "Match3" to the module table with
// its types and its start. Starting it loads the match-3 scene (named by the
// resource "Scriptable/MapSwitcher") one second later, so every observer of
// "StartModule" has run before the scene goes.
namespace Corvela {

inline constexpr const char* kMatch3ModuleName = "Match3";

// Safe to call again: the entry is replaced.
void RegisterMatch3Module();

}  // namespace Corvela
