#pragma once
// Counts work that runs off the main thread and whose result a later poll
// picks up: web transfers, bundle reads, worker-pool items, the Lua start-up.
// A driver that runs frames back to back turns on waiting at hand-off: work
// handed off from the driving thread is then waited for before the caller
// goes on, so every poll finds it done and a seeded run repeats frame for
// frame however busy the machine is.
#include <chrono>
#include <cstddef>

namespace engine {

class BackgroundWork {
public:
    static void Begin() noexcept;
    // Called once the result is where the main thread will find it.
    static void End() noexcept;
    [[nodiscard]] static std::size_t Pending() noexcept;
    // Blocks until nothing is pending or `limit` has passed; true when idle.
    static bool WaitUntilIdle(std::chrono::milliseconds limit);

    // Turns waiting at hand-off on or off; the calling thread is the driving one.
    // Work that is not done after `limit` is left to run on.
    static void WaitAtHandOff(bool on, std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Called by whoever handed work off, after the hand-off (and outside any
    // lock the worker needs): waits for it when waiting at hand-off is on and
    // this is the driving thread.
    static void HandedOff();
    // Begins one piece of work, runs `start` (which hands it to a worker that
    // ends it, with EndOnExit), then HandedOff; a `start` that throws ends the
    // work again before the exception goes on.
    template <typename Start>
    static void HandOff(Start&& start) {
        Begin();
        try {
            start();
        } catch (...) {
            End();
            throw;
        }
        HandedOff();
    }

    // Ends work begun elsewhere when the worker leaves its scope, however it leaves.
    class EndOnExit {
    public:
        EndOnExit() = default;
        ~EndOnExit() { End(); }
        EndOnExit(const EndOnExit&) = delete;
        EndOnExit& operator=(const EndOnExit&) = delete;
    };
};

}  // namespace engine
