/*
 * Carries a tween through delay, start, loops and completion. Step, Complete and Goto settle the
 * delay, call EnsureStarted so the start values are taken once, then pass an absolute time over
 * all loops to MoveTo, which finds the loop, renders it and fires the callbacks. A sequence enters
 * through NestedMoveTo instead and ends in the same MoveTo. These paths share fullPosition_,
 * completedLoops_ and complete_, which have to change together. Callbacks may kill the tween, so
 * the stepping code tests killed_ again after one before it goes on.
 */
#include "runtime/tween/Tween.h"

#include <cmath>

#include "runtime/tween/TweenManager.h"

namespace tween {

Tween::Tween() : ease_(TweenManager::defaultEase()) {}
Tween::~Tween() = default;

Tween& Tween::SetDelay(float seconds) {
    delay_ = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops == 0 ? 1 : (loops < 0 ? -1 : loops);
    loopType_ = type;
    return *this;
}

// Drops the custom curve, which EaseAt would otherwise prefer, and resets the curve parameters.
// The overloads with parameters call this first and store theirs afterwards; the other order would
// lose them.
Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    customEase_ = nullptr;
    overshootOrAmplitude_ = kDefaultOvershoot;
    period_ = kDefaultPeriod;
    return *this;
}

Tween& Tween::SetEase(Ease ease, float overshoot) {
    SetEase(ease);
    overshootOrAmplitude_ = overshoot;
    return *this;
}

Tween& Tween::SetEase(Ease ease, float amplitude, float period) {
    SetEase(ease);
    overshootOrAmplitude_ = amplitude;
    period_ = period;
    return *this;
}

Tween& Tween::SetEase(EaseFunction curve) {
    customEase_ = std::move(curve);
    return *this;
}

Tween& Tween::SetUpdate(bool unscaled) {
    unscaled_ = unscaled;
    return *this;
}

Tween& Tween::SetId(std::string id) {
    id_ = std::move(id);
    return *this;
}

// An omitted check keeps the one already set, so naming a target does not undo an earlier SetLink.
// SetLink itself replaces the check even with an empty one.
Tween& Tween::SetTarget(const void* target, std::function<bool()> alive) {
    target_ = target;
    if (alive) alive_ = std::move(alive);
    return *this;
}

Tween& Tween::SetLink(std::function<bool()> alive) {
    alive_ = std::move(alive);
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    autoKill_ = autoKill;
    return *this;
}

Tween& Tween::SetSpeedBased(bool speedBased) {
    speedBased_ = speedBased;
    return *this;
}

Tween& Tween::SetTimeScale(float scale) {
    timeScale_ = scale < 0 ? 0 : scale;
    return *this;
}

Tween& Tween::OnStart(Callback callback) { onStart_ = std::move(callback); return *this; }
Tween& Tween::OnPlay(Callback callback) { onPlay_ = std::move(callback); return *this; }
Tween& Tween::OnPause(Callback callback) { onPause_ = std::move(callback); return *this; }
Tween& Tween::OnUpdate(Callback callback) { onUpdate_ = std::move(callback); return *this; }
Tween& Tween::OnStepComplete(Callback callback) { onStepComplete_ = std::move(callback); return *this; }
Tween& Tween::OnComplete(Callback callback) { onComplete_ = std::move(callback); return *this; }
Tween& Tween::OnKill(Callback callback) { onKill_ = std::move(callback); return *this; }

// playing_ is true from construction, so a call on a new tween returns early and its first onPlay_
// comes from Step.
void Tween::Play() {
    if (killed_ || playing_) return;
    playing_ = true;
    Fire(onPlay_);
}

void Tween::Pause() {
    if (killed_ || !playing_) return;
    playing_ = false;
    Fire(onPause_);
}

void Tween::TogglePause() {
    if (playing_) Pause();
    else Play();
}

// With autoKill_ on, Complete may already end in Kill() and fire onKill_, hence the second killed_
// test. killed_ is set before OnKilled and onKill_, so a Kill from inside either returns at once.
void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete && !complete_) Complete();
    if (killed_) return;  // a completion callback may have killed it
    killed_ = true;
    playing_ = false;
    OnKilled();
    Fire(onKill_);
}

void Tween::KillSilently() {
    if (killed_) return;
    killed_ = true;
    playing_ = false;
    OnKilled();
}

void Tween::Complete() {
    if (killed_ || complete_) return;
    if (!TargetAlive()) {
        KillSilently();
        return;
    }
    delayComplete_ = true;
    elapsedDelay_ = delay_;
    if (!EnsureStarted()) return;
    if (loops_ < 0) {
        // Endless: the end of the loop it is in.
        const double loop = duration_ > 0 ? std::floor(fullPosition_ / duration_) : 0;
        // With 2 s loops at position 5, floor(2.5) is 2 and the target becomes 6.
        MoveTo((loop + 1) * duration_);
        return;
    }
    MoveTo(totalDuration());
}

void Tween::Restart(bool includeDelay) {
    if (killed_) return;
    if (!TargetAlive()) {
        KillSilently();
        return;
    }
    const bool wasStarted = started_;
    if (wasStarted) {
        completedLoops_ = 0;
        fullPosition_ = 0;
        complete_ = false;
        OnRewound();
        Render(0, 0);
    }
    elapsedDelay_ = 0;
    delayComplete_ = !includeDelay || delay_ <= 0;
    if (!includeDelay) elapsedDelay_ = delay_;
    const bool wasPlaying = playing_;
    playing_ = true;
    if (!wasPlaying || complete_) Fire(onPlay_);
}

// A dead target is only left untouched here; a later Step kills the tween. playing_ is cleared
// directly, so onPause_ does not fire.
void Tween::Rewind() {
    if (killed_) return;
    if (started_ && TargetAlive()) {
        completedLoops_ = 0;
        fullPosition_ = 0;
        complete_ = false;
        OnRewound();
        Render(0, 0);
    }
    elapsedDelay_ = 0;
    delayComplete_ = delay_ <= 0;
    playing_ = false;
}

// With 2 s loops, position 5 lands 1 s into the third loop. The delay is marked as spent, so a
// following Step does not wait for it again.
void Tween::Goto(float position, bool andPlay) {
    if (killed_) return;
    if (!TargetAlive()) {
        KillSilently();
        return;
    }
    delayComplete_ = true;
    elapsedDelay_ = delay_;
    if (!EnsureStarted()) return;
    if (position < fullPosition_) {
        complete_ = false;
        if (loopType_ == LoopType::Restart || loopType_ == LoopType::Incremental) OnRewound();
    }
    MoveTo(position);
    if (killed_) return;
    if (andPlay) Play();
    else playing_ = false;
}

void Tween::ForceInit() {
    if (killed_ || started_) return;
    if (!TargetAlive()) {
        KillSilently();
        return;
    }
    EnsureStarted();
}

float Tween::Duration(bool includeLoops) const {
    if (!includeLoops) return duration_;
    if (loops_ < 0) return std::numeric_limits<float>::infinity();
    return duration_ * static_cast<float>(loops_);
}

float Tween::Elapsed(bool includeLoops) const {
    if (includeLoops) return static_cast<float>(fullPosition_);
    if (duration_ <= 0) return 0;
    // completedLoops_ equals loops_ at the end, so the subtraction below would give 0: three 2 s
    // loops make 6 - 3 * 2.
    if (complete_) return duration_;
    return static_cast<float>(fullPosition_ - completedLoops_ * static_cast<double>(duration_));
}

float Tween::ElapsedPercentage(bool includeLoops) const {
    if (includeLoops) {
        if (loops_ < 0) return ElapsedPercentage(false);
        const double total = totalDuration();
        return total > 0 ? static_cast<float>(fullPosition_ / total) : (complete_ ? 1.0f : 0.0f);
    }
    if (duration_ <= 0) return complete_ ? 1.0f : 0.0f;
    return Elapsed(false) / duration_;
}

double Tween::totalDuration() const {
    if (loops_ < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(duration_) * loops_;
}

float Tween::EaseAt(float fraction) const {
    if (customEase_) return customEase_(fraction);
    return Evaluate(ease_, fraction, overshootOrAmplitude_, period_);
}

// started_ is set before onStart_ fires, so a Goto or Complete from that callback does not take
// the start values again. On false the tween is dead and the caller must stop.
bool Tween::EnsureStarted() {
    if (started_) return true;
    if (!Startup()) {
        KillSilently();
        return false;
    }
    started_ = true;
    if (loops_ < 0 && duration_ <= 0) loops_ = 1;  // an endless loop of nothing would never end a step
    Fire(onStart_);
    return !killed_;
}

void Tween::Step(double deltaTime) {
    if (killed_ || !playing_) return;
    if (!TargetAlive()) {
        KillSilently();
        return;
    }
    if (!playedOnce_) {
        playedOnce_ = true;
        Fire(onPlay_);
        if (killed_ || !playing_) return;
    }
    if (!delayComplete_) {
        elapsedDelay_ += deltaTime;
        if (elapsedDelay_ < delay_ - kTimeEpsilon) return;
        // Time past the delay goes into the animation: with a 0.5 s delay, 0.48 s elapsed and a
        // 0.1 s step, 0.08 s is played.
        deltaTime = elapsedDelay_ - delay_;
        if (deltaTime < 0) deltaTime = 0;
        elapsedDelay_ = delay_;
        delayComplete_ = true;
    }
    if (!EnsureStarted()) return;
    MoveTo(fullPosition_ + deltaTime);
}

void Tween::MoveTo(double target) {
    const double total = totalDuration();
    if (target > total) target = total;
    if (target < 0) target = 0;
    const bool finite = loops_ >= 0;
    const double loopLength = duration_;

    // Handled apart because the loop arithmetic below divides by loopLength. A DelayedCall
    // finishes here, on the first step after its delay.
    if (loopLength <= 0) {
        // Nothing to animate over time: the end values at once.
        fullPosition_ = 0;
        Render(0, 0);
        if (killed_) return;
        Fire(onUpdate_);
        if (killed_ || complete_) return;
        completedLoops_ = loops_ < 0 ? 1 : loops_;
        complete_ = true;
        Fire(onStepComplete_);
        if (killed_) return;
        Fire(onComplete_);
        if (!killed_ && autoKill_ && !nested_) Kill();
        return;
    }

    const bool reachedEnd = finite && target >= total - kTimeEpsilon;
    if (reachedEnd) target = total;

    // The loop the target time falls in; a time on a boundary ends the loop before it.
    double loopsDone = std::floor((target + kTimeEpsilon) / loopLength);
    int loopIndex = static_cast<int>(loopsDone);
    double local = target - loopsDone * loopLength;
    // The epsilon can lift a time just short of a boundary into the next loop: 1.999995 with 2 s
    // loops counts as one loop done and leaves local at -0.000005.
    if (local < 0) local = 0;
    if (reachedEnd) {
        // Three 2 s loops end at 6, where the division gives 3; the last valid index is 2, shown
        // at its full 2 s.
        loopIndex = loops_ - 1;
        local = loopLength;
    } else if (local < kTimeEpsilon && loopIndex > 0 && target < fullPosition_) {
        // Moving backwards onto a boundary shows the end of the earlier loop.
        --loopIndex;
        local = loopLength;
    }

    auto renderAt = [&](double time, int loop) {
        // In 2 s yoyo loops, 0.5 s into loop 1 renders time 1.5, and the end of loop 1 renders
        // time 0.
        const bool backwards = loopType_ == LoopType::Yoyo && (loop % 2) == 1;
        Render(backwards ? loopLength - time : time, loop);
    };

    // Forward over loop boundaries: each passed loop is shown at its end and reported.
    while (completedLoops_ < loopIndex && !killed_) {
        // One long frame can pass several loops: with endless 0.5 s loops, a move from 0 to 1.2
        // reports loops 0 and 1, then shows loop 2 at 0.2. The last loop of a finite run is
        // reported further down, with its completion.
        renderAt(loopLength, completedLoops_);
        if (killed_) return;
        ++completedLoops_;
        Fire(onStepComplete_);
        if (killed_) return;
        if (loopType_ != LoopType::Yoyo) OnRewound();
    }
    if (completedLoops_ > loopIndex) completedLoops_ = loopIndex;  // moved backwards

    fullPosition_ = target;
    renderAt(local, loopIndex);
    if (killed_) return;
    Fire(onUpdate_);
    if (killed_) return;

    if (reachedEnd && !complete_) {
        completedLoops_ = loops_;
        complete_ = true;
        Fire(onStepComplete_);
        if (killed_) return;
        Fire(onComplete_);
        // A nested tween outlives its end, since its sequence may still move back over it.
        if (!killed_ && autoKill_ && !nested_) Kill();
    } else if (!reachedEnd) {
        complete_ = false;
    }
}

void Tween::NestedMoveTo(double local) {
    if (killed_) return;
    if (!TargetAlive()) {
        KillSilently();
        return;
    }
    if (local < delay_ - kTimeEpsilon) {
        if (started_ && (fullPosition_ > 0 || complete_)) {
            // The sequence went back before this tween's start.
            complete_ = false;
            OnRewound();
            completedLoops_ = 0;
            fullPosition_ = 0;
            Render(0, 0);
        }
        return;
    }
    if (!EnsureStarted()) return;
    const double position = local - delay_;
    if (position < fullPosition_ && (loopType_ == LoopType::Restart || loopType_ == LoopType::Incremental) &&
        completedLoops_ > 0)
        OnRewound();
    // The epsilon test above lets local fall slightly short of delay_, so position can be just
    // below 0.
    MoveTo(position < 0 ? 0 : position);
}

}  // namespace tween
