#pragma once
// Runs work off the main thread on a small fixed pool of worker threads,
// started on first use and joined when the process exits. Work items must not
// touch scene objects; they hand results back with MainThread::Run.
#include <any>
#include <functional>

namespace Pellorin {

class Task {
public:
    // Queues `expression`; its worker first waits `delayOrSleep` milliseconds
    // when that is above 0. No result, handle or cancellation. Callers own
    // their failures; an exception that escapes anyway is logged (the worker
    // lives on) rather than ending the process.
    static void Queue(std::function<void()> expression, int delayOrSleep = 0);
    // Queues the callback itself; it receives an empty object.
    static void QueueExpression(std::function<void(std::any)> expression);
    // Blocks the calling thread; 0 or less only yields.
    static void Sleep(int milliseconds);

    // Threads in the pool.
    [[nodiscard]] static int WorkerCount();
};

}  // namespace Pellorin
