#pragma once
// The HUD character: cheers ("Cool" trigger of its animator) on every combo of the level.
#include "runtime/engine/Behaviour.h"

namespace Corvela {

class CharacterAnim final : public engine::Behaviour {
public:
    ~CharacterAnim() override;
    void OnCombo();

private:
    void Awake() override;
    void OnDestroy() override;
    bool listening_ = false;
};

}  // namespace Corvela
