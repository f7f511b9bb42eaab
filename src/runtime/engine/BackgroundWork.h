#pragma once
// Counts work that runs off the main thread and whose result a later frame
// picks up: web transfers, bundle reads, worker-pool items, the Lua start-up.
// A driver that runs frames back to back waits for it before each frame, so
// such work lands on the same frame however busy the machine is.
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
