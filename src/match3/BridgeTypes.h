#pragma once
// Registers the types of the match-3's level start, menus and Lua bridge
// (InitScript, RestartLevel, MenuReference, AnimationEventManager) and adds
// the bridge's Lua registration to the Lua host. RegisterMatch3Types calls it.
namespace Corvela {

void RegisterBridgeTypes();

}  // namespace Corvela
