#pragma once
// The match-3's process-wide state (the scene singletons, the level flow's
// events and score, the data carried between scenes, the caches of parsed
// level text and localisation, orientation and canvas records) back to the
// state a new process finds. Part of the game's reset point (GameReset.h).
namespace Corvela {

// Call with no Player alive: the singletons it forgets belong to the world.
void ResetMatch3State();

// Forgets a past quit and the handlers of TargetComponent::OnDestroyEvent
// (part of ResetMatch3State; kept beside the markers' own file state).
void ResetTargetMarkersForTests();

}  // namespace Corvela
