/*
 * Tracks unfinished background work with a count guarded by one mutex, and lets a thread sleep
 * until that count reaches zero. Begin and End move the count from any thread, and the End that
 * empties it wakes the waiters. HandedOff joins the two sides by blocking the registered driving
 * thread when waiting is switched on.
 */
#include "runtime/engine/BackgroundWork.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace engine {
namespace {

struct Counter {
    std::mutex mutex;
    std::condition_variable idle;
    std::size_t pending = 0;
    bool waitAtHandOff = false;
    std::thread::id driver;
    std::chrono::milliseconds limit{0};
};

// Never destroyed: workers may end their work while the process exits.
Counter& TheCounter() {
    static Counter* counter = new Counter();
    return *counter;
}

}  // namespace

void BackgroundWork::Begin() noexcept {
    Counter& counter = TheCounter();
    std::lock_guard lock(counter.mutex);
    ++counter.pending;
}

void BackgroundWork::End() noexcept {
    Counter& counter = TheCounter();
    bool nowIdle = false;
    {
        std::lock_guard lock(counter.mutex);
        // An End without a Begin leaves zero, as the unsigned count would otherwise wrap to a huge
        // value.
        if (counter.pending > 0) --counter.pending;
        nowIdle = counter.pending == 0;
    }
    if (nowIdle) counter.idle.notify_all();
}

std::size_t BackgroundWork::Pending() noexcept {
    Counter& counter = TheCounter();
    std::lock_guard lock(counter.mutex);
    return counter.pending;
}

bool BackgroundWork::WaitUntilIdle(std::chrono::milliseconds limit) {
    Counter& counter = TheCounter();
    std::unique_lock lock(counter.mutex);
    // The condition is tested before sleeping and after each wake-up, so an idle counter returns
    // true immediately.
    return counter.idle.wait_for(lock, limit, [&] { return counter.pending == 0; });
}

void BackgroundWork::WaitAtHandOff(bool on, std::chrono::milliseconds limit) {
    Counter& counter = TheCounter();
    std::lock_guard lock(counter.mutex);
    counter.waitAtHandOff = on;
    counter.driver = std::this_thread::get_id();
    counter.limit = limit;
}

void BackgroundWork::HandedOff() {
    Counter& counter = TheCounter();
    std::chrono::milliseconds limit{0};
    {
        std::lock_guard lock(counter.mutex);
        // A worker handing off more work must not wait for itself.
        if (!counter.waitAtHandOff || counter.driver != std::this_thread::get_id()) return;
        limit = counter.limit;
    }
    // Called with the mutex released, because WaitUntilIdle locks it again and std::mutex is not
    // recursive.
    WaitUntilIdle(limit);
}

}  // namespace engine
