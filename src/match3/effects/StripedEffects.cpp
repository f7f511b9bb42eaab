/*
 * Runs one use of a pooled stripe flash from Show to deactivation. Show raises the renderers'
 * sorting and starts the particles, then hands the rest to the Wait coroutine, which undoes both
 * the sorting and mStarted before the object switches itself off.
 */
#include "match3/effects/StripedEffects.h"

#include "match3/effects/EffectLength.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/ParticleSystem.h"
#include "runtime/ui/Renderer.h"

namespace Corvela {

namespace {

// Null when the child or its particle system is absent, and both callers then carry on without it.
// The pointer owns nothing and is valid only while the child keeps the component.
engine::ParticleSystem* ParticleOf(const engine::GameObject& effect) {
    engine::Transform* child = effect.transform()->Find("Particle");
    if (!child) return nullptr;
    auto system = child->gameObject()->GetComponent<engine::ParticleSystem>();
    return system.get();
}

}  // namespace

std::vector<std::shared_ptr<ui::Renderer>> StripedEffects::Renderers() const {
    return gameObject()->GetComponentsInChildren<ui::Renderer>(true);
}

float StripedEffects::Length() const {
    engine::ParticleSystem* system = ParticleOf(*gameObject());
    return system ? EffectLength(*system->gameObject()) : nominalLength;
}

void StripedEffects::Show(int mSortingOrder, std::function<void()> mCallback) {
    if (mStarted) return;
    mStarted = true;
    // The offset is added to the current order: 20 with an offset of 5 gives 25. Wait puts back
    // defaultOrder, so offsets do not pile up over pooled uses.
    for (const auto& renderer : Renderers()) renderer->SetSortingOrder(renderer->sortingOrder() + mSortingOrder);
    // Without the particle system the effect runs on its nominal length, so
    // the caller's callback still comes and the copy returns to the pool.
    if (engine::ParticleSystem* system = ParticleOf(*gameObject())) system->Play();
    StartCoroutine(Wait(Length(), std::move(mCallback)));
}

engine::Routine StripedEffects::Wait(float length, std::function<void()> callback) {
    // A length of 0.6 calls back after 0.3 s and then waits another 0.6 s. A looping system's -1
    // skips both timed waits.
    if (length / 2 > 0) co_await engine::WaitForSeconds(length / 2);
    if (callback) callback();
    if (length > 0) co_await engine::WaitForSeconds(length);
    mStarted = false;
    co_await engine::WaitForEndOfFrame();
    for (const auto& renderer : Renderers()) renderer->SetSortingOrder(defaultOrder);
    co_await engine::NextFrame();
    co_await engine::WaitForEndOfFrame();
    gameObject()->SetActive(false);
}

}  // namespace Corvela
