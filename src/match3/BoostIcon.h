#pragma once
// The button of one boost on the level screen, as the level flow sees it:
// its boost kind, whether it is ticked or activated, and its lock (the child
// "Lock", shown while another in-level boost is activated). The boost shop
// and the level-start menu build their parts of the icon on this component.
#include "match3/BoostType.h"
#include "runtime/engine/Behaviour.h"

namespace Corvela {

class BoostIcon final : public engine::Behaviour {
public:
    BoostType type = BoostType::None;
    bool checkOn = false;  // ticked or activated

    // Shows "Lock" and hides "Indicator"; UnLockBoost does the opposite.
    void LockBoost();
    void UnLockBoost();
    // "Lock" is shown; an icon without that child is never locked.
    [[nodiscard]] bool IsLocked() const;

private:
    [[nodiscard]] engine::GameObject* Child(std::string_view name) const;
};

}  // namespace Corvela
