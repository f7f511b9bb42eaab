#include "match3/effects/MulticolorEffects.h"

#include "runtime/engine/Transform.h"

namespace Corvela {

void MulticolorEffects::Update() {
    auto centre = mCenteredObject.lock();
    if (!engine::Alive(centre)) return;
    // The bomb went back to the pool without switching its glow off: the glow goes too.
    if (!centre->activeInHierarchy()) {
        gameObject()->SetActive(false);
        return;
    }
    transform()->SetPosition(centre->transform()->position());
}

}  // namespace Corvela
