/*
 * Measures an effect as the latest end among its emitting particle systems, with EffectLengthOr
 * falling back to a given length when there is no object.
 */
#include "match3/effects/EffectLength.h"

#include <algorithm>

#include "runtime/engine/GameObject.h"
#include "runtime/engine/ParticleSystem.h"

namespace Corvela {

float EffectLength(const engine::GameObject& effect) {
    float length = 0;
    for (const auto& system : effect.GetComponentsInChildren<engine::ParticleSystem>()) {
        if (!system->emissionEnabled) continue;
        if (system->loop) return -1;
        // Delay 0.2, duration 1 and lifetime 0.5 give 0.7, or 1.2 when emitting by distance.
        const float emitting = system->rateOverDistance <= 0 ? system->startLifetime
                                                             : std::max(system->duration, system->startLifetime);
        length = std::max(length, system->startDelay + emitting);
    }
    return length;
}

float EffectLengthOr(const engine::GameObject* effect, float nominal) {
    return effect ? EffectLength(*effect) : nominal;
}

}  // namespace Corvela
