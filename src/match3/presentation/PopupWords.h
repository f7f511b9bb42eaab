#pragma once
// The praise words of the match-3 board: kept over the field being played.
#include "runtime/engine/Behaviour.h"

namespace Corvela {

class PopupWords final : public engine::Behaviour {
private:
    void Update() override;
};

}  // namespace Corvela
