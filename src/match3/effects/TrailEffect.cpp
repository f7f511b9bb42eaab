/*
 * Moves a trail in a straight line to its target in fixed-update steps, then sets off the arrival:
 * explosion, callback and delayed removal. The target and explosion fields must be set before
 * StartAnim, as Fly reads them itself.
 */
#include "match3/effects/TrailEffect.h"

#include "match3/Item.h"
#include "match3/LevelManager.h"
#include "runtime/engine/AnimationCurve.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Time.h"

namespace Corvela {

void TrailEffect::StartAnim(std::function<void(Scripts::Items::Item*)> callback_) {
    StartCoroutine(Fly(std::move(callback_)));
}

engine::Routine TrailEffect::Fly(std::function<void(Scripts::Items::Item*)> callback) {
    const engine::Vector3 start = transform()->localPosition();
    // The target's place, read in the trail's own space (its parent's, when it has one).
    engine::Vector3 end = start;
    // The target's place is read once, so a target that moves later is not followed. Without a
    // live target the trail stays at its start for the 0.5 s and still finishes.
    if (target && engine::Alive(target)) {
        end = target->transform()->position();
        if (engine::Transform* parent = transform()->parent()) end = parent->InverseTransformPoint(end);
    }
    const auto curveX = engine::AnimationCurve::Linear(0, start.x, 0.5f, end.x);
    const auto curveY = engine::AnimationCurve::Linear(0, start.y, 0.5f, end.y);
    float elapsed = 0;
    while (elapsed < 0.5f) {
        co_await engine::WaitForFixedUpdate();
        // Tested after each wait and before the move, so a skip takes effect at the next fixed
        // step.
        if (LevelManager::THIS && LevelManager::THIS->skipWinAnimations) co_return;
        elapsed += engine::Time::fixedDeltaTime();
        transform()->SetLocalPosition(engine::Vector3(curveX.Evaluate(elapsed), curveY.Evaluate(elapsed), 0));
    }
    if (explosion) engine::Object::Instantiate(explosion, transform()->position(), engine::Quaternion::identity());
    // The target is passed on unchecked and may be null.
    if (callback) callback(target);
    engine::Object::Destroy(gameObject(), 5.0f);
}

}  // namespace Corvela
