#pragma once
// The instance-id counter as a whole, for the process reset
// (runtime/ProcessReset.h) and diagnostics; ids themselves come from Object.
namespace engine {

// Objects constructed and not yet freed (held by anything, destroyed or not).
[[nodiscard]] int LiveObjectCount();
// Starts the instance ids over at 1, as in a new process, so runs that seed
// from ids repeat. Only when no object is left (none can then share an id);
// answers whether it did.
bool ResetInstanceIdsForTests();

}  // namespace engine
