#pragma once
// The one reset point of the state the game keeps for the whole process: the
// framework's, the resources', the platform layer's and the match-3's statics,
// singletons and registries, then the runtime's (engine::ResetRuntimeState).
// After it the process is as a new one finds it, except for type
// registrations (RegisterGame), which are kept and repeatable.
//
// The tests call it before and after every case; code that adds process-wide
// state adds its reset to the list of its subsystem (or here).
namespace Pellorin {

// Call with no Player alive.
void ResetGameState();

}  // namespace Pellorin
