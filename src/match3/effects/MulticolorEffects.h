#pragma once
// The glow of a working colour bomb (pooled "Multicolor_Effects"): it follows
// the bomb each frame until the bomb's action deactivates it (or, should the
// bomb leave first, until the bomb is no longer active).
#include <memory>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/GameObject.h"

namespace Corvela {

class MulticolorEffects final : public engine::Behaviour {
public:
    // The object followed; the glow stays where it is once that is gone.
    std::weak_ptr<engine::GameObject> mCenteredObject;

private:
    void Update() override;
};

}  // namespace Corvela
