#pragma once
// The pointing hand inside the tutorial overlay: marks the moving piece of
// the hint usable in the tutorial (only it reacts to presses) and moves from
// the piece along the move's direction, over and over, in physics steps.
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Vector3.h"

namespace Corvela {

class TutorialManager;
namespace Scripts::Items {
class Item;
}

class HandTutorial final : public engine::Behaviour {
public:
    TutorialManager* tutorialManager = nullptr;  // its manager (the nearest one in the parents when unset)
    Scripts::Items::Item* tipItem = nullptr;
    engine::Vector3 vDirection;

private:
    void OnEnable() override;
    engine::Routine MoveHand();
};

}  // namespace Corvela
