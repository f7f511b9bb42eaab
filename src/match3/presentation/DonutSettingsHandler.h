#pragma once
// The settings pop-out of the HUD: closes (its object is switched off) when
// the pointer is pressed anywhere outside its widget.
#include "runtime/engine/Behaviour.h"

namespace Corvela {

class DonutSettingsHandler final : public engine::Behaviour {
private:
    void Update() override;
};

}  // namespace Corvela
