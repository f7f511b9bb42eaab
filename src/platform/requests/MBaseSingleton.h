#pragma once
// The lazy, locked single instance of a plain class of the platform layer
// (request handlers, result store, services facade, utilities). The classes
// do not derive from it; each has a static accessor that answers
// MBaseSingleton<itself>::getInstance().
#include <atomic>
#include <memory>
#include <mutex>

namespace GameCenterSDK {

template <typename T>
class MBaseSingleton {
public:
    // Any thread. The first call creates the instance with T's constructor
    // without arguments; a constructor that throws leaves no instance, and the
    // next call tries again.
    [[nodiscard]] static T& getInstance() {
        if (T* existing = _instance.load(std::memory_order_acquire)) return *existing;
        std::lock_guard lock(syslock);
        if (T* existing = _instance.load(std::memory_order_relaxed)) return *existing;
        auto created = std::make_unique<T>();
        _instance.store(created.get(), std::memory_order_release);
        return *created.release();
    }

    // Drops the instance so the next request creates a fresh one (tests
    // only; main thread, nothing may still use the old instance).
    static void ResetForTests() {
        std::lock_guard lock(syslock);
        delete _instance.exchange(nullptr, std::memory_order_acq_rel);
    }

private:
    static inline std::atomic<T*> _instance{nullptr};
    static inline std::mutex syslock;
};

}  // namespace GameCenterSDK
