#pragma once
// A tween: something that changes over time once started, with a delay,
// loops, an ease, callbacks and controls (play, pause, kill, goto). The
// TweenManager advances every running tween once per frame; value tweens
// (Tweener<T>), sequences, path tweens and delayed calls derive from this.
// Tweens are held by std::shared_ptr; a caller keeps the pointer as a handle.
//
// A tween may name a target with a liveness check: when the check fails, the
// tween is killed before its next step without touching the target and
// without calling any of its callbacks (they may refer to the dead owner).
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "runtime/tween/Ease.h"

namespace tween {

enum class LoopType {
    Restart,      // each loop runs from the start again
    Yoyo,         // every second loop runs backwards
    Incremental,  // each loop starts where the last one ended (value tweens)
};

class Sequence;

class Tween : public std::enable_shared_from_this<Tween> {
public:
    using Callback = std::function<void()>;

    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // --- settings (before the tween starts; later changes apply from the next loop) ---
    Tween& SetDelay(float seconds);
    // loops < 0 repeats for ever; 0 counts as 1.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetEase(Ease ease);
    Tween& SetEase(Ease ease, float overshoot);                   // Back curves
    Tween& SetEase(Ease ease, float amplitude, float period);     // Elastic curves
    Tween& SetEase(EaseFunction curve);                           // a custom curve
    // Unscaled tweens advance with the real frame step and ignore the time scale.
    Tween& SetUpdate(bool unscaled);
    Tween& SetId(std::string id);
    // The object the tween changes (for kill and lookup by target) and, when
    // given, the check that it still exists.
    Tween& SetTarget(const void* target, std::function<bool()> alive = {});
    // Only the liveness check, for tweens whose target is no single object.
    Tween& SetLink(std::function<bool()> alive);
    // Killed automatically when complete (the default); otherwise it stays for Restart or Goto.
    Tween& SetAutoKill(bool autoKill);
    // The duration argument is a speed (units per second); the duration comes from the distance.
    Tween& SetSpeedBased(bool speedBased = true);
    Tween& SetTimeScale(float scale);

    Tween& OnStart(Callback callback);         // once, when the delay has passed and values were taken
    Tween& OnPlay(Callback callback);          // each time it starts playing (also the first time)
    Tween& OnPause(Callback callback);
    Tween& OnUpdate(Callback callback);        // after every step that applied values
    Tween& OnStepComplete(Callback callback);  // at the end of every loop
    Tween& OnComplete(Callback callback);      // at the end of the last loop
    Tween& OnKill(Callback callback);

    // --- control ---
    void Play();
    void Pause();
    void TogglePause();
    // Kills the tween; with complete it first jumps to the end (OnComplete runs).
    void Kill(bool complete = false);
    // Jumps to the end of the last loop (for endless loops, the end of the current one).
    void Complete();
    // From the start again (with the delay unless includeDelay is false), playing.
    void Restart(bool includeDelay = true);
    // Back to the start values, paused.
    void Rewind();
    // Jumps to a time over all loops (without the delay); plays afterwards when asked.
    void Goto(float position, bool andPlay = false);
    // Takes the start values now instead of when the delay ends.
    void ForceInit();

    // --- state ---
    [[nodiscard]] bool IsActive() const { return !killed_; }
    [[nodiscard]] bool IsPlaying() const { return !killed_ && playing_; }
    [[nodiscard]] bool IsComplete() const { return complete_; }
    [[nodiscard]] bool IsInitialized() const { return started_; }
    [[nodiscard]] bool IsNested() const { return nested_; }
    // One loop's duration, or all loops (infinity for endless loops).
    [[nodiscard]] float Duration(bool includeLoops = true) const;
    [[nodiscard]] float Elapsed(bool includeLoops = true) const;
    [[nodiscard]] float ElapsedPercentage(bool includeLoops = true) const;
    [[nodiscard]] float ElapsedDelay() const { return static_cast<float>(elapsedDelay_); }
    [[nodiscard]] float Delay() const { return delay_; }
    [[nodiscard]] int Loops() const { return loops_; }
    [[nodiscard]] int CompletedLoops() const { return completedLoops_; }
    [[nodiscard]] LoopType loopType() const { return loopType_; }
    [[nodiscard]] float timeScale() const { return timeScale_; }
    [[nodiscard]] bool isUnscaled() const { return unscaled_; }
    [[nodiscard]] bool isSpeedBased() const { return speedBased_; }
    [[nodiscard]] const std::string& id() const { return id_; }
    [[nodiscard]] const void* target() const { return target_; }
    // False once a liveness check says the target is gone.
    [[nodiscard]] bool TargetAlive() const { return !alive_ || alive_(); }

    // Advances by a frame step (already scaled as the tween asks); the manager
    // calls it for tweens that are not inside a sequence.
    void Step(double deltaTime);

    // Times closer than this to a boundary (end of a delay, a loop, an
    // insertion point) count as having reached it, so that summed float frame
    // steps (50 x 0.02 s) land on round times.
    static constexpr double kTimeEpsilon = 1e-5;

protected:
    Tween();

    // Takes the start values; false when the tween cannot run (logged by the override).
    virtual bool Startup() { return true; }
    // Shows the tween at `time` within a loop (0..duration, already reversed
    // for the backward loops of a yoyo) in loop `loopIndex`.
    virtual void Render(double time, int loopIndex) = 0;
    // Loops of a new run start: sequences put their children back.
    virtual void OnRewound() {}
    // The tween is being killed: sequences kill their children.
    virtual void OnKilled() {}

    [[nodiscard]] float EaseAt(float fraction) const;
    void SetDuration(float seconds) { duration_ = seconds < 0 ? 0 : seconds; }
    [[nodiscard]] float durationArgument() const { return durationArgument_; }
    void SetDurationArgument(float value) { durationArgument_ = value; duration_ = value < 0 ? 0 : value; }
    [[nodiscard]] double totalDuration() const;

    // Killed because the target is gone: no callbacks, nothing touched.
    void KillSilently();

private:
    friend class Sequence;
    friend class TweenManager;

    void MoveTo(double fullPosition);
    // Driven by a sequence: `local` is the time since the tween's insertion point, delay included.
    void NestedMoveTo(double local);
    bool EnsureStarted();
    void Fire(const Callback& callback) const {
        if (callback) callback();
    }

    std::string id_;
    const void* target_ = nullptr;
    std::function<bool()> alive_;

    float delay_ = 0;
    float duration_ = 0;
    float durationArgument_ = 0;  // the duration as given (a speed when speed based)
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    Ease ease_;
    float overshootOrAmplitude_ = kDefaultOvershoot;
    float period_ = kDefaultPeriod;
    EaseFunction customEase_;
    float timeScale_ = 1;
    bool unscaled_ = false;
    bool autoKill_ = true;
    bool speedBased_ = false;

    Callback onStart_, onPlay_, onPause_, onUpdate_, onStepComplete_, onComplete_, onKill_;

    double elapsedDelay_ = 0;
    double fullPosition_ = 0;  // time over all loops, without the delay
    int completedLoops_ = 0;
    bool delayComplete_ = false;
    bool started_ = false;
    bool playing_ = true;
    bool playedOnce_ = false;
    bool complete_ = false;
    bool killed_ = false;
    bool nested_ = false;
};

}  // namespace tween
