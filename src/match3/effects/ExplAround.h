#pragma once
// The shock wave of a blast: pushes the pieces of the second and third ring
// around the centre piece outwards and lets them spring back, lights its
// particle object and plays its sound, then removes its own object. The
// blast template carries it; whoever creates the blast sets `item`.
#include <memory>
#include <vector>

#include "runtime/engine/AnimationCurve.h"
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Routine.h"

namespace audio {
class AudioSource;
}

namespace Corvela {

class FieldBoard;
namespace Scripts::Items {
class Item;
}

class ExplAround final : public engine::Behaviour {
public:
    Scripts::Items::Item* item = nullptr;  // the piece at the centre; without one nothing is pushed
    FieldBoard* field = nullptr;           // not used
    // Rings at distance 1, 2 and 3, clockwise from the top-left corner (8, 16 and 24 entries; null where empty).
    std::vector<Scripts::Items::Item*> items, itemsSecondCirle, itemsThirdCircle;
    float duration = 1.2f;  // twice the length of one push
    engine::AnimationCurve curve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    std::shared_ptr<engine::GameObject> particle;
    float startParticle = 0.25f;
    std::shared_ptr<audio::AudioSource> AudioSource;

    void FillArrays();
    void Play(const std::vector<Scripts::Items::Item*>& array, float delay, float force);

private:
    void Start() override;
    engine::Routine ShowParticle();
};

}  // namespace Corvela
