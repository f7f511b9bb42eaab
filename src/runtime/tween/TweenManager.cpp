/*
 * Keeps the list of registered tweens and steps them once per frame. Register adds a tween and,
 * when a player exists, makes sure a hook on it calls Update after the player's own update; Update
 * steps the playing tweens and then drops those that were killed or taken into a sequence. Lookups
 * and bulk actions by id or target walk the same list. Everything lives in one State without
 * locking, so calls have to come from one thread.
 */
#include "runtime/tween/TweenManager.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "runtime/engine/Debug.h"
#include "runtime/engine/Player.h"
#include "runtime/engine/Time.h"
#include "runtime/tween/ShakeTween.h"
#include "runtime/tween/Tween.h"

namespace tween {

namespace {

struct State {
    std::vector<std::shared_ptr<Tween>> tweens;
    float timeScale = 1.0f;
    Ease defaultEase = Ease::OutQuad;
    bool updating = false;
    engine::Player* attachedPlayer = nullptr;
    int hookId = 0;
    // Held by the hook too: when the player drops its hooks (reset or end of
    // life), only this copy is left and the hook is known to be gone.
    std::shared_ptr<char> hookToken;
    int lastHookedFrame = -1;
    // Must not be 0, since xorshift would then stay at 0.
    std::uint32_t shakeSeed = 0x9E3779B9u;
};

// Built on first use, so a tween constructed during static initialisation already finds its
// default ease.
State& state() {
    static State s;
    return s;
}

bool Listed(const Tween& t) { return t.IsActive() && !t.IsNested(); }

// Listed and match are tested right before each action, because an earlier action's callback may
// have killed a later tween. The result counts the tweens acted on.
template <typename Match, typename Action>
int ForEach(Match match, Action action) {
    // A copy: actions run callbacks that may add or kill tweens.
    auto snapshot = state().tweens;
    int count = 0;
    for (auto& t : snapshot) {
        if (!Listed(*t) || !match(*t)) continue;
        action(*t);
        ++count;
    }
    return count;
}

auto ById(std::string_view id) {
    // Tweens without an id are never matched, not even by an empty one. The lambda holds only a
    // view, so the caller's characters must outlive it.
    return [id](const Tween& t) { return !id.empty() && t.id() == id; };
}
auto ByTarget(const void* target) {
    return [target](const Tween& t) { return target && t.target() == target; };
}

// A tween that does nothing but wait for its delay and call back.
class DelayedCallTween final : public Tween {
protected:
    void Render(double, int) override {}
};

}  // namespace

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    State& s = state();
    if (s.updating) return;  // an Update from inside a tween callback would step tweens twice
    s.updating = true;
    const std::size_t count = s.tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<Tween> t = s.tweens[i];  // the list may grow while this one steps
        if (!Listed(*t) || !t->IsPlaying()) continue;
        // The scales multiply: a 0.02 s frame with tween scale 0.5 and manager scale 2 gives a
        // step of 0.02 s.
        const double step = static_cast<double>(t->isUnscaled() ? unscaledDeltaTime : deltaTime) *
                            static_cast<double>(t->timeScale()) * static_cast<double>(s.timeScale);
        // A tween that throws is logged and killed without its callbacks, and the tweens after it
        // still get their step.
        try {
            t->Step(step);
        } catch (const std::exception& error) {
            engine::Debug::LogException(error);
            t->KillSilently();
        } catch (...) {
            engine::Debug::LogException(std::current_exception());
            t->KillSilently();
        }
    }
    // Removal waits until the loop is over; erasing inside it would shift the indices and skip
    // tweens.
    std::erase_if(s.tweens, [](const std::shared_ptr<Tween>& t) { return !Listed(*t); });
    s.updating = false;
}

void TweenManager::Register(const std::shared_ptr<Tween>& tween) {
    if (!tween) return;
    state().tweens.push_back(tween);
    engine::Player* player = engine::Player::Current();
    if (!player) return;
    const State& s = state();
    // State holds one reference to the token and the hook's lambda another, so a count of 1 means
    // the player has dropped the hook. Without a player the tween is listed but not yet driven.
    const bool hooked = s.attachedPlayer == player && s.hookToken && s.hookToken.use_count() > 1;
    if (!hooked) AttachTo(*player);
}

void TweenManager::AttachTo(engine::Player& player) {
    State& s = state();
    // A world reset drops the hook, so an old id may be gone: replace it either way.
    if (s.attachedPlayer == &player && s.hookToken && s.hookToken.use_count() > 1) player.RemoveHook(s.hookId);
    s.attachedPlayer = &player;
    // Clears the once-per-frame guard, as another player's frame count may happen to equal the
    // last one seen.
    s.lastHookedFrame = -1;
    s.hookToken = std::make_shared<char>();
    s.hookId = player.AddHook(engine::PlayerHook::AfterUpdate, [token = s.hookToken] {
        (void)token;
        State& st = state();
        const int frame = engine::Time::frameCount();
        if (frame == st.lastHookedFrame) return;
        st.lastHookedFrame = frame;
        Update(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime());
    });
}

float ShakeRandom() {
    // xorshift32: the tween layer's own numbers, apart from the game's generator.
    std::uint32_t& x = state().shakeSeed;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // The top 24 bits fit a float exactly, so the result runs from 0 up to 16777215/16777216 and
    // never rounds to 1.
    return static_cast<float>(x >> 8) / static_cast<float>(1u << 24);
}

int TweenManager::Kill(std::string_view id, bool complete) {
    return ForEach(ById(id), [complete](Tween& t) { t.Kill(complete); });
}
int TweenManager::KillTarget(const void* target, bool complete) {
    return ForEach(ByTarget(target), [complete](Tween& t) { t.Kill(complete); });
}
int TweenManager::KillAll(bool complete) {
    return ForEach([](const Tween&) { return true; }, [complete](Tween& t) { t.Kill(complete); });
}
int TweenManager::Pause(std::string_view id) {
    return ForEach(ById(id), [](Tween& t) { t.Pause(); });
}
int TweenManager::PauseTarget(const void* target) {
    return ForEach(ByTarget(target), [](Tween& t) { t.Pause(); });
}
int TweenManager::Play(std::string_view id) {
    return ForEach(ById(id), [](Tween& t) { t.Play(); });
}
int TweenManager::PlayTarget(const void* target) {
    return ForEach(ByTarget(target), [](Tween& t) { t.Play(); });
}
int TweenManager::Complete(std::string_view id) {
    return ForEach(ById(id), [](Tween& t) { t.Complete(); });
}
int TweenManager::CompleteTarget(const void* target) {
    return ForEach(ByTarget(target), [](Tween& t) { t.Complete(); });
}

// A tween still waiting for its delay counts as tweening; a paused one does not.
bool TweenManager::IsTweening(std::string_view id) {
    for (auto& t : state().tweens)
        if (Listed(*t) && t->IsPlaying() && ById(id)(*t)) return true;
    return false;
}

bool TweenManager::IsTweeningTarget(const void* target) {
    for (auto& t : state().tweens)
        if (Listed(*t) && t->IsPlaying() && ByTarget(target)(*t)) return true;
    return false;
}

std::vector<std::shared_ptr<Tween>> TweenManager::TweensById(std::string_view id) {
    std::vector<std::shared_ptr<Tween>> out;
    for (auto& t : state().tweens)
        if (Listed(*t) && ById(id)(*t)) out.push_back(t);
    return out;
}

std::vector<std::shared_ptr<Tween>> TweenManager::TweensByTarget(const void* target) {
    std::vector<std::shared_ptr<Tween>> out;
    for (auto& t : state().tweens)
        if (Listed(*t) && ByTarget(target)(*t)) out.push_back(t);
    return out;
}

int TweenManager::TotalActive() {
    return static_cast<int>(std::count_if(state().tweens.begin(), state().tweens.end(),
                                          [](const std::shared_ptr<Tween>& t) { return Listed(*t); }));
}

int TweenManager::TotalPlaying() {
    return static_cast<int>(std::count_if(state().tweens.begin(), state().tweens.end(),
                                          [](const std::shared_ptr<Tween>& t) { return Listed(*t) && t->IsPlaying(); }));
}

void TweenManager::SetTimeScale(float scale) { state().timeScale = scale < 0 ? 0 : scale; }
float TweenManager::timeScale() { return state().timeScale; }
void TweenManager::SetDefaultEase(Ease ease) { state().defaultEase = ease; }
Ease TweenManager::defaultEase() { return state().defaultEase; }
void TweenManager::SetCapacity(std::size_t tweens) { state().tweens.reserve(tweens); }

// No tween callbacks run here. The player hook is kept, and restoring the seed makes ShakeRandom
// repeat its sequence.
void TweenManager::Reset() {
    State& s = state();
    auto old = std::move(s.tweens);
    s.tweens.clear();
    for (auto& t : old) t->KillSilently();
    s.timeScale = 1.0f;
    s.defaultEase = Ease::OutQuad;
    s.shakeSeed = 0x9E3779B9u;
}

// The tween has no duration, so its first step after the delay completes it, runs the callback and
// kills it. Even with 0 seconds the callback waits for an Update. Killing the returned tween
// before then cancels the call.
std::shared_ptr<Tween> DelayedCall(float seconds, std::function<void()> callback, bool ignoreTimeScale) {
    auto call = std::make_shared<DelayedCallTween>();
    call->SetDelay(seconds).SetUpdate(ignoreTimeScale).OnComplete(std::move(callback));
    call->SetEase(Ease::Linear);
    TweenManager::Register(call);
    return call;
}

}  // namespace tween
