/*
 * Switches the faces of the failure banner and carries a button's choice through to the level's
 * next state. Continue and Close each hand a closure to AnimAction, which keeps it in
 * pendingAction_ and sets a delayed call for the rest of the banner clip. That call lands in
 * ActionDue, which waits again while the clip still plays; FinishAction, which outside code may
 * also call, takes the closure and runs it. A set pendingAction_ is the lock that makes further
 * presses do nothing.
 */
#include "match3/PreFailed.h"

#include <algorithm>

#include <fmt/format.h>

#include "match3/LevelManager.h"
#include "match3/MenuReference.h"
#include "match3/items/ItemTimeBomb.h"
#include "runtime/engine/Animator.h"
#include "runtime/engine/Delegate.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Random.h"
#include "runtime/tween/Tween.h"
#include "runtime/tween/TweenManager.h"
#include "runtime/ui/Sprite.h"

namespace Corvela {

using Scripts::Items::itemTimeBomb;

namespace {

// The closures run after the banner, so the level controller is looked up at that moment; with
// none left the state change is dropped.
void AssignState(GameState state) {
    if (LevelManager::THIS) LevelManager::THIS->SetGameStatus(state);
}

// The image of a face: a sprite on the face itself or below it.
std::shared_ptr<ui::Sprite> FaceImage(const std::shared_ptr<engine::GameObject>& face) {
    if (!face) return nullptr;
    if (auto sprite = face->GetComponent<ui::Sprite>()) return sprite;
    return face->GetComponentInChildren<ui::Sprite>(true);
}

bool TimeLevel() {
    LevelManager* level = LevelManager::THIS;
    return level && level->levelData && level->levelData->limitType == LIMIT::TIME;
}

}  // namespace

PreFailed::~PreFailed() = default;

// The registered panel may lack the component, in which case the scene search still gets its turn.
// The result is a bare pointer that keeps nothing alive, so use it at once and do not store it.
PreFailed* PreFailed::Find() {
    if (MenuReference::THIS && engine::Alive(MenuReference::THIS->PreFailed))
        if (auto found = MenuReference::THIS->PreFailed->GetComponent<PreFailed>()) return found.get();
    auto any = engine::Object::FindObjectOfType<PreFailed>(true);
    return any ? any.get() : nullptr;
}

void PreFailed::Awake() {
    if (objects.size() < 2)
        engine::Debug::LogWarning(
            fmt::format("PreFailed on \"{}\": objects has {} entries, expected 2 (limit reached, time bomb exploded)",
                        name(), objects.size()));
}

void PreFailed::OnDestroy() {
    if (auto call = pendingCall_.lock()) call->Kill();
    pendingAction_ = nullptr;
}

// Entries past the second are left alone. With a single entry, ShowFace(1) switches that one off
// and shows nothing.
void PreFailed::ShowFace(std::size_t shown) {
    for (std::size_t i = 0; i < objects.size() && i < 2; ++i)
        if (objects[i]) objects[i]->SetActive(i == shown);
}

void PreFailed::SetFailed() {
    ShowFace(0);
    auto image = objects.empty() ? nullptr : FaceImage(objects[0]);
    if (!image) return;
    // The image's own sprite has to be read before the first overwrite: a later read could pick up
    // spriteTime and show it on a MOVES level.
    if (!limitSpriteRead_) {
        limitSprite_ = image->spriteName();
        limitSpriteRead_ = true;
    }
    if (TimeLevel() && !spriteTime.empty()) image->SetSpriteName(spriteTime);
    else image->SetSpriteName(limitSprite_);
}

void PreFailed::SetBombFailed() { ShowFace(1); }

bool PreFailed::IsFail() const { return !objects.empty() && objects[0] && objects[0]->activeSelf(); }

void PreFailed::Continue() {
    if (ActionPending()) return;  // the banner is already on its way out
    LevelManager* level = LevelManager::THIS;
    // The limit grows at once and only the state change waits for the banner, so without the
    // pending check above a second press would add the extra twice. With ExtraFailedMoves at 5, a
    // limit of 0 becomes 5; on the bomb face it stays as it is.
    if (IsFail() && level && level->levelData)
        level->levelData->limit +=
            level->levelData->limitType == LIMIT::TIME ? level->ExtraFailedSecs : level->ExtraFailedMoves;
    itemTimeBomb::AddMovesToAll(kBombExtraMoves);
    AnimAction([] { AssignState(GameState::Playing); });
}

void PreFailed::Close() {
    if (ActionPending()) return;
    std::vector<itemTimeBomb*> expired = itemTimeBomb::ExpiredBombs();
    if (expired.empty()) {
        AnimAction([] { AssignState(GameState::GameOver); });
        return;
    }
    std::vector<std::weak_ptr<itemTimeBomb>> bombs;
    for (itemTimeBomb* bomb : expired)
        bombs.push_back(std::static_pointer_cast<itemTimeBomb>(bomb->shared_from_this()));
    // The level ends when this one has finished exploding; the handler goes with its first call
    // so a pooled copy of the bomb never ends a later level.
    const std::size_t chosen = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(bombs.size())));
    std::weak_ptr<itemTimeBomb> ender = bombs[chosen];
    // The bomb's address and the address of this static together name the handler, which is why
    // the Remove below can pass an empty body and still mean this one.
    static const char kGiveUpTag = 0;
    const void* identity = expired[chosen];
    expired[chosen]->OnExlodeAnimationFinished.Add(engine::Delegate<void()>::WithIdentity(identity, &kGiveUpTag, [ender, identity] {
        if (auto bomb = ender.lock())
            bomb->OnExlodeAnimationFinished.Remove(engine::Delegate<void()>::WithIdentity(identity, &kGiveUpTag, [] {}));
        AssignState(GameState::GameOver);
    }));
    // Bombs can vanish while the banner plays, so they are held weakly and checked again here. If
    // the chosen one explodes, its handler ends the level.
    AnimAction([bombs, ender] {
        bool enderStarted = false;
        for (std::size_t i = 0; i < bombs.size(); ++i) {
            auto bomb = bombs[i].lock();
            if (!engine::Alive(bomb) || !bomb->gameObject()->activeInHierarchy()) continue;
            if (bomb == ender.lock()) enderStarted = true;
            // The first explosion is silent: the others play the sound over it.
            bomb->ExlodeAnimation(i != 0);
        }
        // The chosen bomb went meanwhile: nothing would end the level.
        if (!enderStarted) AssignState(GameState::GameOver);
    });
}

std::shared_ptr<engine::Animator> PreFailed::Banner() const {
    auto animator = GetComponent<engine::Animator>();
    return animator && animator->HasState(kBannerClip) ? animator : nullptr;
}

float PreFailed::PlayingBannerRemaining() const {
    auto animator = Banner();
    if (!animator || !animator->isActiveAndEnabled() || animator->speed <= 0) return -1;
    const engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo();
    if (!info.IsName(kBannerClip)) return -1;
    // A 2 s clip at normalizedTime 0.75 has 2 - 1.5 = 0.5 s left. Past the end the result turns
    // negative, which callers read the same way as not playing.
    return info.length - info.normalizedTime * info.length;
}

void PreFailed::AnimAction(std::function<void()> action) {
    if (!action || ActionPending()) return;
    float remaining = 0;
    if (auto animator = Banner()) {
        animator->speed = 1;
        engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo();
        // When another state is current the clip starts now, and the info must be read again or
        // the wait would be measured on the old state.
        if (!info.IsName(kBannerClip)) {
            animator->Play(kBannerClip);
            info = animator->GetCurrentAnimatorStateInfo();
        }
        remaining = std::max(0.0f, info.length - info.normalizedTime * info.length);
    }
    pendingAction_ = std::move(action);
    ScheduleAction(remaining);
}

void PreFailed::ScheduleAction(float seconds) {
    std::weak_ptr<engine::Object> self = shared_from_this();
    auto call = tween::DelayedCall(seconds, [self] {
        auto held = self.lock();
        if (held && !held->destroyed()) static_cast<PreFailed*>(held.get())->ActionDue();
    });
    // The link ties the delayed call to the panel's life, and the weak pointer keeps the call from
    // prolonging it.
    call->SetLink([self] {
        auto held = self.lock();
        return held && !held->destroyed();
    });
    pendingCall_ = call;
}

void PreFailed::ActionDue() {
    // The banner's end may have run the action through FinishAction already.
    if (!pendingAction_) return;
    // While the banner still plays on the shown panel its end event runs the action,
    // after the panel has closed; this call only waits for it.
    if (const float remaining = PlayingBannerRemaining(); remaining > 0) {
        ScheduleAction(remaining);
        return;
    }
    FinishAction();
}

void PreFailed::FinishAction() {
    if (auto call = pendingCall_.lock()) call->Kill();
    pendingCall_.reset();
    // The action is moved out and the member cleared before the call, so the action itself may
    // start a new AnimAction. The explicit null is needed because a moved-from std::function is
    // not guaranteed to be empty.
    auto action = std::move(pendingAction_);
    pendingAction_ = nullptr;
    if (action) action();
}

}  // namespace Corvela
