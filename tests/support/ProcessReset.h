#pragma once
// The tests' one reset point: every static the program keeps (the runtime's
// and the game's singletons, registries, caches, clocks, the seeded generator,
// the instance-id counter, the click guard, the facade cores, the Blackboard,
// ...) back to what a new process finds.
//
// It runs by itself before and after every test of the binary (a listener
// installed by ProcessReset.cpp), so a test written with TEST, TEST_F or
// TEST_P starts clean whatever ran before it, in any order and repeated.
// Fixtures that build several worlds in one test (a second run, a restart)
// call ResetProcessState() between them, with no Player alive.
//
// A new static in src/ needs one line in the reset of its layer:
// src/runtime/ProcessReset.cpp for the runtime, src/framework/GameReset.cpp
// (or the match-3's and the platform layer's lists it calls) for the game.
// Type registrations (RegisterGame and the layers' Register functions) are
// kept, as they are repeatable.
namespace testing_support {

void ResetProcessState();

}  // namespace testing_support
