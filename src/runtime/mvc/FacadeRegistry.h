#pragma once
// The whole registry of facade cores at once, for the process reset
// (runtime/ProcessReset.h); code removes its own core with Facade::RemoveCore.
namespace mvc {

// Removes every core (each cleared as RemoveCore clears it), as a new process starts.
void RemoveAllCores();

}  // namespace mvc
