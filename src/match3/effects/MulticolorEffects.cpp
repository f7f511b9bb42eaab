#include "match3/effects/MulticolorEffects.h"

#include "runtime/engine/Transform.h"

namespace Corvela {

void MulticolorEffects::Update() {
    auto centre = mCenteredObject.lock();
    if (!engine::Alive(centre)) return;
    transform()->SetPosition(centre->transform()->position());
}

}  // namespace Corvela
