#pragma once
// The pooled blast of a striped piece swapped with a package ("combo_boom"):
// plays its first particle system, calls `beginCallback` half-way and
// `endCallback` at its end, then gives itself back by deactivating.
#include <functional>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Routine.h"

namespace Corvela {

class ComboBoom final : public engine::Behaviour {
public:
    bool mStarted = false;
    // Length used when the template carries no particle system.
    float nominalLength = 0.8f;

    void StartAnim(std::function<void()> beginCallback, std::function<void()> endCallback);
    // The object's effect length (-1 when a system loops), nominalLength without a particle system.
    [[nodiscard]] float Length() const;

private:
    engine::Routine Begin(float length, std::function<void()> callback);
    engine::Routine End(float length, std::function<void()> callback);
};

}  // namespace Corvela
