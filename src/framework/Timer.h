#pragma once
// A scheduler bound to one frame phase: actions registered under an owner run
// after a number of seconds or updates, once, n times or for ever. The app
// shell keeps one Timer per phase and advances it in that phase. Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/engine/Delegate.h"

namespace Pellorin {

// A frame phase.
enum class UpdateType : int { Update = 0, LateUpdate = 1, FixedUpdate = 2 };

// What a handler counts.
enum class TimeLoopType : int { Duration = 0, Frame = 1 };

using TimerAction = engine::Delegate<void()>;

// One scheduled action. The fields are public so callers can read (and tune)
// a handler they kept; the timer owns the schedule.
class TimeHandler {
public:
    TimeHandler(const void* thisObj, TimerAction action, float duration = 1, int loop = -1,
                TimeLoopType loopType = TimeLoopType::Frame, UpdateType handlerType = UpdateType::Update,
                bool unscaled = false);

    const void* thisObj;     // owner it is registered under (compared by identity)
    float duration;          // period, in seconds or updates according to loopType
    int loop;                // firings asked for: 0 and 1 once, n > 1 n times, negative for ever
    TimeLoopType loopType;
    UpdateType handlerType;  // phase of the timer that made it
    bool unscaled;           // seconds handlers only: count unscaled time
    float time;              // left until the next firing
    int cycle;               // firings left
    float deltaTime = 0;     // last step a seconds handler used

    void Reset();
    // Advances by one update of its phase; false when the handler has finished.
    bool Update();
    // The counting step shared by both kinds; fires at most once per call.
    bool FrameLoop(float delta);

    // True while the handler is in its timer's schedule (not finished or cleared).
    [[nodiscard]] bool IsScheduled() const { return scheduled_; }

private:
    friend class Timer;
    bool scheduled_ = false;
    std::uint64_t addedInPass_ = 0;  // the timer pass during which it was (re)scheduled

public:
    // After the counters, so that one pass reads each handler from as few cache lines as it can.
    TimerAction action;
};

// Changes made while Update runs (by the actions it calls) take effect at once
// for what has not run yet: a cleared handler or owner does not run later in
// the same pass, and a finished handler never runs again unless it is Reset.
// Handlers created or Reset during a pass start counting in the next pass.
// Storage is released at the end of the pass, so a handler stays valid while
// its own action clears it. A handler whose action resets it restarts after
// the firing in progress.
class Timer {
public:
    using Handler = std::shared_ptr<TimeHandler>;

    explicit Timer(UpdateType handlerType);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    [[nodiscard]] UpdateType handlerType() const { return handlerType_; }

    // A handler that counts seconds of this phase's time step.
    Handler Invoke(const void* thisObj, TimerAction action, float duration, int loop = 1, bool unscaled = false);
    // A handler that counts updates of this timer.
    Handler FrameLoop(const void* thisObj, TimerAction action, float duration = 1, int loop = -1);
    // Answers the owner's existing handler of an equal action unchanged, else
    // appends a new one. Throws std::invalid_argument for an empty action.
    Handler CreateHandler(const void* thisObj, TimerAction action, float duration = 1, int loop = -1,
                          TimeLoopType loopType = TimeLoopType::Frame, bool unscaled = false);
    // Restarts the handler; one that had finished or was cleared (also earlier
    // in the running pass) goes back at the end of its owner's list.
    Handler Reset(Handler handler);

    void Clear(const void* thisObj);
    // Removes the owner's first handler whose action equals `action`.
    void Clear(const void* thisObj, const TimerAction& action);
    void Clear(const void* thisObj, const Handler& handler);

    // One pass over all handlers. Exceptions from actions leave it; the
    // schedule stays consistent and the throwing handler fires again next pass.
    void Update();

    [[nodiscard]] bool HasOwner(const void* thisObj) const;
    // Scheduled handlers of the owner, in their order.
    [[nodiscard]] std::vector<Handler> Handlers(const void* thisObj) const;
    [[nodiscard]] std::size_t OwnerCount() const;

private:
    struct OwnerEntry {
        const void* owner = nullptr;
        std::vector<Handler> handlers;
        bool cleared = false;
    };

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    [[nodiscard]] std::size_t FindOwner(const void* thisObj) const;
    std::size_t GetOrCreateOwner(const void* thisObj);
    void Unschedule(std::size_t ownerIndex, std::size_t handlerIndex);
    void Schedule(TimeHandler& handler);
    void Sweep();

    UpdateType handlerType_;
    std::vector<OwnerEntry> actions_;                   // owners in registration order
    std::unordered_map<const void*, std::size_t> index_;  // owner -> position in actions_
    bool updating_ = false;
    bool needsSweep_ = false;
    std::uint64_t pass_ = 0;
    TimeHandler* firing_ = nullptr;  // handler whose action is running
    bool firingReset_ = false;       // the firing handler was Reset by its own action
};

}  // namespace Pellorin
