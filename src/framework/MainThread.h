#pragma once
// Hands work back to the main thread: any thread queues an action for a frame
// phase with Run, and the app shell runs each phase's queue with HandleActions
// at the end of that phase's work. One instance is created and held by the app
// shell; the queues themselves are static.
#include <cstddef>
#include <functional>

#include "framework/Timer.h"

namespace Pellorin {

class MainThread {
public:
    using Action = std::function<void()>;

    MainThread() = default;

    // Any thread. Appends under the phase's own lock, held only for the append,
    // so a producer never waits for the main thread's work. The default phase
    // is the physics step. An empty action is logged and dropped.
    static void Run(Action action, UpdateType updateType = UpdateType::FixedUpdate);

    // Main thread. Moves the phase's pending actions behind what is left of its
    // runner queue, then runs the runner queue oldest first. Actions queued
    // meanwhile wait for the next call. An exception from an action leaves
    // this call; the actions after it stay queued, in order, and run first in
    // the next call of that phase.
    static void HandleActions(UpdateType updateType);

    // Actions waiting for the phase (pending and left-over runner actions).
    [[nodiscard]] static std::size_t QueuedCount(UpdateType updateType);

    // Drops every queued action (tests only).
    static void ResetForTests();
};

}  // namespace Pellorin
