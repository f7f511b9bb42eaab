#pragma once
// The one registration point for the runtime's own component and asset types
// (UI, sprites, physics, animation, particles, skeletons, audio) and for the
// resolver that lets prefab and data files name assets by path. Every module's
// scenes may use these, so the game's registration calls this before any
// module registers its own types; tests of a runtime layer may call it alone.
namespace runtime {

// Safe to call more than once: registering a type again only renews its fields.
void RegisterRuntimeTypes();

}  // namespace runtime
