#pragma once
// The routine host of the platform layer: its plain classes (the services
// facade, the controllers' waiting routines, the screen capture) run their
// waiting routines on one persistent scene object, "_CoroutineSingletons",
// which survives scene loads. Also a few ready-made routines.
#include <functional>
#include <memory>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Routine.h"
#include "runtime/engine/Time.h"

namespace GameCenterSDK {

// The component that owns the layer's routines; no behaviour of its own.
class CoroutineHolder : public engine::Behaviour {};

class MCoroutineUtils {
public:
    using Condition = std::function<bool()>;
    using Action = std::function<void()>;

    // The host, created first when there is none or its object was destroyed.
    [[nodiscard]] static std::shared_ptr<CoroutineHolder> coroutineHolder();
    // Takes an active CoroutineHolder of the loaded scenes, or creates
    // "_CoroutineSingletons" (kept across scene loads) with one.
    static void CreateCoroutineHolder();

    // Starts the routine on the host; its first step runs inside this call.
    static engine::RoutineHandle StartCoroutine(engine::Routine routine);

    // Routines, not started. Conditions are tested in the first step already.
    [[nodiscard]] static engine::Routine WaitUntilTrue(Condition condition);
    [[nodiscard]] static engine::Routine WaitWhileTrue(Condition condition);
    [[nodiscard]] static engine::Routine WhenTrue(Condition condition, Action action);
    [[nodiscard]] static engine::Routine OnNextFrame(Action action);
    // Game time: stands still while the time scale is 0.
    [[nodiscard]] static engine::Routine AfterSeconds(float seconds, Action action);
    // Real time since start-up: runs on whatever the time scale.
    [[nodiscard]] static engine::Routine WaitForRealSeconds(float seconds);
    [[nodiscard]] static engine::Routine AfterRealSeconds(float seconds, Action action);
    // Waits while the animation exists and plays (any component with `bool isPlaying() const`).
    template <typename A>
    [[nodiscard]] static engine::Routine WaitForAnimation(std::weak_ptr<A> animation) {
        while (Playing(animation)) co_await engine::NextFrame{};
    }
    template <typename A>
    [[nodiscard]] static engine::Routine AfterAnimation(std::weak_ptr<A> animation, Action action) {
        while (Playing(animation)) co_await engine::NextFrame{};
        action();
    }

    // Build and start in one call.
    static engine::RoutineHandle WhenTrueRoutine(Condition condition, Action action);
    static engine::RoutineHandle OnNextFrameRoutine(Action action);
    static engine::RoutineHandle AfterSecondsRoutine(float seconds, Action action);
    static engine::RoutineHandle AfterRealSecondsRoutine(float seconds, Action action);
    template <typename A>
    static engine::RoutineHandle AfterAnimationRoutine(std::weak_ptr<A> animation, Action action) {
        return StartCoroutine(AfterAnimation(std::move(animation), std::move(action)));
    }

private:
    template <typename A>
    static bool Playing(const std::weak_ptr<A>& animation) {
        auto locked = animation.lock();
        return engine::Alive(locked) && locked->isPlaying();
    }
};

}  // namespace GameCenterSDK
