/*
 * Runs two coroutines side by side from one measured length: Begin plays the particles and reports
 * the half-way point, End reports the finish and deactivates the object. The mStarted flag makes
 * StartAnim ignore calls, callbacks included, while a blast is running.
 */
#include "match3/effects/ComboBoom.h"

#include "match3/effects/EffectLength.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/ParticleSystem.h"

namespace Corvela {

float ComboBoom::Length() const {
    if (!gameObject()->GetComponentInChildren<engine::ParticleSystem>(true)) return nominalLength;
    return EffectLength(*gameObject());
}

void ComboBoom::StartAnim(std::function<void()> beginCallback, std::function<void()> endCallback) {
    if (mStarted) return;
    mStarted = true;
    const float length = Length();
    StartCoroutine(Begin(length, std::move(beginCallback)));
    StartCoroutine(End(length, std::move(endCallback)));
}

engine::Routine ComboBoom::Begin(float length, std::function<void()> callback) {
    co_await engine::WaitForEndOfFrame();
    if (auto system = gameObject()->GetComponentInChildren<engine::ParticleSystem>(true)) system->Play();
    // With the nominal 0.8 s this waits 0.4 s; a looping effect gives -1, so the wait is skipped.
    if (length / 2 > 0) co_await engine::WaitForSeconds(length / 2);
    if (callback) callback();
}

engine::Routine ComboBoom::End(float length, std::function<void()> callback) {
    if (length > 0) co_await engine::WaitForSeconds(length);
    if (callback) callback();
    mStarted = false;
    co_await engine::NextFrame();
    co_await engine::WaitForEndOfFrame();
    gameObject()->SetActive(false);
}

}  // namespace Corvela
