/*
 * Plays the blast on two independent timers: PlayThenCallBack reports after a fixed delay, while
 * EndAfterLength deactivates the object by the measured particle length. The mStarted flag drops a
 * second StartAnim, along with its callback, while one is running.
 */
#include "match3/effects/MulticolorDouble.h"

#include "match3/effects/EffectLength.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/ParticleSystem.h"

namespace Corvela {

void MulticolorDouble::StartAnim(std::function<void()> mCallback) {
    if (mStarted) return;
    mStarted = true;
    StartCoroutine(PlayThenCallBack(std::move(mCallback)));
    StartCoroutine(EndAfterLength(EffectLength(*gameObject())));
}

engine::Routine MulticolorDouble::PlayThenCallBack(std::function<void()> callback) {
    co_await engine::WaitForEndOfFrame();
    if (auto particles = GetComponentInChildren<engine::ParticleSystem>()) particles->Play();
    co_await engine::WaitForSeconds(kCallbackDelay);
    if (callback) callback();
}

engine::Routine MulticolorDouble::EndAfterLength(float length) {
    // A looping effect measures -1 and one without emitting systems 0; neither waits here, leaving
    // just the frame waits below.
    if (length > 0) co_await engine::WaitForSeconds(length);
    mStarted = false;
    co_await engine::WaitForEndOfFrame();
    co_await engine::NextFrame();
    co_await engine::WaitForEndOfFrame();
    gameObject()->SetActive(false);
}

// Taken from the pool again, it starts afresh.
void MulticolorDouble::OnDisable() { mStarted = false; }

}  // namespace Corvela
