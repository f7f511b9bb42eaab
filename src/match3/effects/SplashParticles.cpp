/*
 * Plays a splash as a skeleton animation chosen by index and deactivates the object when it
 * completes, or after a timed wait if no animation could start. While active it follows the
 * attached object. The counter playId_ ties each completion to the SetColor call that began it.
 */
#include "match3/effects/SplashParticles.h"

#include <fmt/format.h>

#include "match3/effects/EffectLength.h"
#include "runtime/engine/Quaternion.h"
#include "runtime/engine/Random.h"
#include "runtime/skeleton/SkeletonAnimation.h"

namespace Corvela {

std::shared_ptr<skeleton::SkeletonAnimation> SplashParticles::Spine() const {
    engine::Transform* child = transform()->Find("SpineAnim");
    if (child) return child->gameObject()->GetComponent<skeleton::SkeletonAnimation>();
    return gameObject()->GetComponentInChildren<skeleton::SkeletonAnimation>(true);
}

void SplashParticles::SetColor(int index_) {
    const int play = ++playId_;
    auto spine = Spine();
    bool playing = false;
    if (spine) {
        if (!spine->gameObject()->activeSelf()) spine->gameObject()->SetActive(true);
        if (!spine->valid()) spine->Initialize(false);
        spine->transform()->SetLocalRotation(engine::Quaternion::Euler(0, 0, engine::Random::Range(0.0f, 360.0f)));
        if (spine->valid()) {
            skeleton::AnimationState* state = spine->state();
            // Names count from 1 with two digits: index_ 0 gives item_01_03 and index_ 11 gives
            // item_12_03.
            const std::string name = fmt::format("item_{:02}_03", index_ + 1);
            if (state->data()->FindAnimation(name)) {
                if (skeleton::TrackEntry* entry = state->SetAnimation(0, name, false)) {
                    entry->Complete += [this, play](skeleton::TrackEntry&) {
                        // A completion from an earlier play has an older number and must not
                        // switch off the current splash.
                        if (play == playId_ && gameObject()) gameObject()->SetActive(false);
                    };
                    playing = true;
                }
            }
        }
    }
    // A splash whose animation is missing would stay on for good (and the
    // pool would keep growing): it goes after its particles or a nominal time.
    if (!playing) {
        const float length = EffectLength(*gameObject());
        // A looping system measures -1 and no emitting system 0; both fall back to nominalLength.
        StartCoroutine(DeactivateLater(length > 0 ? length : nominalLength));
    }
}

engine::Routine SplashParticles::DeactivateLater(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    gameObject()->SetActive(false);
}

void SplashParticles::Update() {
    if (auto target = attached.lock(); target && engine::Alive(target)) transform()->SetPosition(target->transform()->position());
}

void SplashParticles::OnDisable() {
    // Makes completions still pending from before the disabling go stale, so they cannot
    // deactivate the object after it is reused.
    ++playId_;
}

}  // namespace Corvela
