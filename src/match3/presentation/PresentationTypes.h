#pragma once
// Registers the match-3 presentation components (sound and music players,
// score bar, camera fit and orientation layout, board presenter, small
// display components) and the runtime's world sprites. Safe to call again.
namespace Corvela {

void RegisterPresentationTypes();

}  // namespace Corvela
