#pragma once
// Puts the level's goals into play: the move loop's goal slots (destroyed
// pieces and squares, the recount after each pass, the bottom row, the stars)
// are served by the goal counters of the running level, and removed layers and
// cleared squares are reported to them. Also registers the goal types by name
// ("Corvela.TargetGUI", "Corvela.FixedPicture", ...).
#include "runtime/engine/Behaviour.h"

namespace Corvela {

class LevelManager;
class Square;

// Fills the goal slots of the controller's MoveLoopHooks and adds a GoalTracker
// to its object (once). The level start calls it with the move loop.
void InstallGoalTracking(LevelManager& level);

// Safe to call more than once.
void RegisterGoalTypes();

// Passes removed layers and cleared squares of the running level to its goals while it exists.
class GoalTracker final : public engine::Behaviour {
public:
    ~GoalTracker() override;

private:
    void Awake() override;
    void OnDestroy() override;
    void LayerDestroyed(Square& square, Square& layer);
    void SquareCleared(Square& square);
    void Subscribe(bool on);
    bool subscribed_ = false;
};

}  // namespace Corvela
