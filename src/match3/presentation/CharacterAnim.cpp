/*
 * Ties an animator trigger to the level's static combo event, with listening_ keeping each
 * subscription matched by one removal.
 */
#include "match3/presentation/CharacterAnim.h"

#include "match3/LevelManager.h"
#include "runtime/engine/Animator.h"
#include "runtime/engine/GameObject.h"

namespace Corvela {

// The event is static and can outlive this object, so the delegate must go even if OnDestroy was
// not called.
CharacterAnim::~CharacterAnim() { OnDestroy(); }

void CharacterAnim::Awake() {
    if (listening_) return;
    LevelManager::OnCombo.Add(engine::Delegate<void()>(this, &CharacterAnim::OnCombo));
    listening_ = true;
}

void CharacterAnim::OnDestroy() {
    if (!listening_) return;
    LevelManager::OnCombo.Remove(engine::Delegate<void()>(this, &CharacterAnim::OnCombo));
    listening_ = false;
}

void CharacterAnim::OnCombo() {
    if (auto animator = GetComponent<engine::Animator>()) animator->SetTrigger("Cool");
}

}  // namespace Corvela
