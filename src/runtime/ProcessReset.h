#pragma once
// The one reset point of the state the runtime layers keep for the whole
// process (caches, registries of live things, clocks, the seeded generator,
// the instance-id counter): after it the runtime is as a new process finds
// it. Tests call it between cases (through the game's reset, which calls this
// last); a layer that adds process-wide state adds its reset here.
//
// Type registrations (component types, run-at-load entries) are kept: they are
// set up once per process and every registration is repeatable.
namespace engine {

// Call with no Player alive; the world is left alone while one drives it.
void ResetRuntimeState();

}  // namespace engine
