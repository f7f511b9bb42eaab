#pragma once
// The pooled coloured splash of a destroyed plain piece ("FireworkSplash"):
// a skeletal animation in the child "SpineAnim" plays the colour's splash
// once, turned by a random angle, and the object deactivates when it ends.
// While `attached` is set the splash follows that object.
#include <memory>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Routine.h"

namespace skeleton {
class SkeletonAnimation;
}

namespace Corvela {

class SplashParticles final : public engine::Behaviour {
public:
    std::weak_ptr<engine::GameObject> attached;
    // How long a splash without a playable animation stays before it deactivates.
    float nominalLength = 0.6f;

    // Plays "item_{index_ + 1:00}_03" once on the skeletal child.
    void SetColor(int index_);

private:
    void Update() override;
    void OnDisable() override;
    engine::Routine DeactivateLater(float seconds);
    std::shared_ptr<skeleton::SkeletonAnimation> Spine() const;
    int playId_ = 0;  // the splash being played; an older completion is ignored
};

}  // namespace Corvela
