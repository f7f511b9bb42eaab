#pragma once
// The cache of prefab prototypes as a whole, for the process reset
// (runtime/ProcessReset.h): prototypes are rebuilt from their documents.
namespace engine {

// Drops every cached prototype (and the assets their fields hold).
void ForgetPrefabPrototypes();

}  // namespace engine
