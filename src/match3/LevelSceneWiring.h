#pragma once
// Joins the parts of a level scene that are built apart: the move loop, the
// goals, the level start-up component (lives, stars, boosts and ads through
// the scripts), the hints and regeneration, the time bombs and the revive
// offer of a failed level. The level
// start calls it once the level controller exists, before the level is
// prepared.
namespace Corvela {

class LevelManager;

void WireLevelScene(LevelManager& level);

}  // namespace Corvela
