/*
 * Moves the tutorial hand again and again from beside the tip piece along the tip direction.
 * OnEnable takes the piece and direction from the tutorial manager and starts the coroutine, which
 * ends once the piece is gone.
 */
#include "match3/HandTutorial.h"

#include <algorithm>

#include "match3/Item.h"
#include "match3/LevelManager.h"
#include "match3/TutorialManager.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Time.h"

namespace Corvela {

void HandTutorial::OnEnable() {
    if (!tutorialManager)
        if (auto manager = gameObject()->GetComponentInParent<TutorialManager>(true)) tutorialManager = manager.get();
    if (!tutorialManager) return;
    tipItem = tutorialManager->TipItem();
    vDirection = tutorialManager->TipDirection();
    if (!tipItem) return;
    tipItem->tutorialUsableItem = true;
    if (LevelManager::THIS) LevelManager::THIS->tutorialTime = true;
    StartCoroutine(MoveHand());
}

engine::Routine HandTutorial::MoveHand() {
    for (;;) {
        if (!tipItem || !engine::Alive(tipItem)) co_return;
        // Read again on each pass, so the next sweep starts from where the piece is then.
        const engine::Vector3 piece = tipItem->transform()->position();
        transform()->SetPosition(piece);
        const engine::Vector3 start(piece.x + 0.5f, piece.y - 0.5f, 0);
        const engine::Vector3 end(start.x + vDirection.x, start.y + vDirection.y, 0);
        const float distance = (end - start).magnitude();
        float elapsed = 0;
        for (;;) {
            // Speed is one unit per second: with distance 2, the fraction is 0.25 after 0.5
            // seconds. A zero distance counts as finished, avoiding a division by zero.
            const float fraction = distance > 0 ? std::clamp(elapsed / distance, 0.0f, 1.0f) : 1.0f;
            transform()->SetPosition(start + (end - start) * fraction);
            if (fraction >= 1.0f) break;
            co_await engine::WaitForFixedUpdate();
            elapsed += engine::Time::fixedDeltaTime();
        }
        // With a zero distance the inner loop ends without waiting, so this wait keeps the outer
        // loop from spinning forever within one step.
        co_await engine::WaitForFixedUpdate();
    }
}

}  // namespace Corvela
