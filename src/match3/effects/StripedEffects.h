#pragma once
// The pooled stripe effect ("StripedEffects"): the flash across a row or a
// column when a striped piece goes off. Show plays the particle system of
// its child "Particle", calls back half-way through and gives itself back
// to the pool by deactivating. The template lies horizontal; a vertical
// clear turns it by 90 degrees.
#include <functional>
#include <memory>
#include <vector>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Routine.h"

namespace ui {
class Renderer;
}

namespace Corvela {

class StripedEffects final : public engine::Behaviour {
public:
    bool mStarted = false;  // an effect is running; a second Show is ignored
    int defaultOrder = 20;  // sorting order every renderer gets back at the end
    // Length used when the template has no particle system on "Particle", so
    // such an effect still calls back and goes back to the pool.
    float nominalLength = 0.6f;

    // Offsets the renderers' sorting by `mSortingOrder`, plays "Particle",
    // calls `mCallback` at half the effect's length and deactivates after it.
    void Show(int mSortingOrder, std::function<void()> mCallback);
    // The effect's length: that of the "Particle" child (-1 when it loops), or nominalLength without one.
    [[nodiscard]] float Length() const;

private:
    engine::Routine Wait(float length, std::function<void()> callback);
    [[nodiscard]] std::vector<std::shared_ptr<ui::Renderer>> Renderers() const;
};

}  // namespace Corvela
