/*
 * Keeps a small clock for the teleport and lets a coroutine wait on it. Play rewinds the clock,
 * Update advances it frame by frame, and Teleport polls it to decide when the piece shows again.
 */
#include "match3/effects/TeleportDirector.h"

#include <algorithm>

#include "match3/Item.h"
#include "runtime/engine/Time.h"

namespace Corvela {

void TeleportDirector::OnEnable() { duration_ = timelineDuration; }

void TeleportDirector::SetTeleport(bool enter) { sprite = sprites[enter ? 0 : 1]; }

void TeleportDirector::EnableMask(bool enable) {
    if (mask) mask->SetActive(enable);
}

void TeleportDirector::Play() {
    time_ = 0;
    // A zero duration never starts the clock, so Teleport falls through both loops and calls back
    // without waiting.
    playing_ = duration_ > 0;
}

void TeleportDirector::Update() {
    if (!playing_) return;
    // Clamped, so the clock stops exactly on duration_: 0.49 + 0.02 ends at 0.5.
    time_ = std::min(time_ + engine::Time::deltaTime(), duration_);
    if (time_ >= duration_) playing_ = false;
}

void TeleportDirector::StartTeleport(Scripts::Items::Item* item, std::function<void()> callback) {
    StartCoroutine(Teleport(item, std::move(callback)));
}

engine::Routine TeleportDirector::Teleport(Scripts::Items::Item* item, std::function<void()> callback) {
    Play();
    // A timeline shorter than endKey reappears at its end.
    while (playing_ && time_ < endKey) co_await engine::NextFrame();
    if (item && engine::Alive(item) && item->anim) item->anim->SetEnabled(true);
    if (callback) callback();
    while (playing_ && time_ < duration_ && time_ > 0) co_await engine::NextFrame();
}

}  // namespace Corvela
