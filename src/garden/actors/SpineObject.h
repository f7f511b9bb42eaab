#pragma once
// A pooled, free-standing skeletal figure on the garden map (neither a
// character nor a building). The registry spawns it from its pool, keys it
// by the figure's `name` and a script-given `tag`, gives it its skeleton
// data and lets scripts place and animate it. Despawned wrappers keep their
// component and data, so reusing one for the same figure skips the rebuild.
#include <memory>
#include <string>
#include <string_view>

#include "framework/PoolObject.h"

namespace skeleton {
class SkeletonAnimation;
class SkeletonDataAsset;
}  // namespace skeleton

namespace ui {
class Renderer;
}

namespace Pellorin::Garden {

class SpineObject : public PoolObject {
public:
    // Where a spawned object waits until its caller places it.
    static constexpr float kParkingCoordinate = 6000;

    std::string name;  // the figure's name (its data asset is "<name>_SkeletonData"); empty while pooled
    std::string tag;   // the creating script's second key; empty while pooled

    // Base behaviour, then finds the skeletal-animation component and its renderer on the object.
    void OnAwake() override;
    // Parks the object at (6000, 6000, 0), then activates it.
    void OnSpwan() override;
    // Deactivates the object, then clears `name` and `tag`.
    void OnDespawn() override;

    // Gives the component the figure data and rebuilds it, unless it already holds that data.
    void Initialize(const std::shared_ptr<skeleton::SkeletonDataAsset>& data);
    // Restarts track 0 with the animation (also when it is already playing),
    // with the loop flag and the time scale. Nothing without a component.
    void PlayAnimation(std::string_view animationName, bool loop, float timeScale);

    // Null when the object has none (or is gone).
    [[nodiscard]] std::shared_ptr<skeleton::SkeletonAnimation> animation() const { return animation_.lock(); }
    [[nodiscard]] std::shared_ptr<ui::Renderer> renderer() const { return renderer_.lock(); }

private:
    std::weak_ptr<skeleton::SkeletonAnimation> animation_;
    std::weak_ptr<ui::Renderer> renderer_;
};

}  // namespace Pellorin::Garden
