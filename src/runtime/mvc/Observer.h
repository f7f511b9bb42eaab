#pragma once
// One subscription held by a view: a callback and the object it belongs to
// (its context), so that a subscriber's observers can be found and removed.
// Removing an observer deactivates it; a delivery already under way holds its
// own copy of the list and skips observers deactivated meanwhile.
#include <atomic>
#include <functional>
#include <utility>

#include "runtime/mvc/Notification.h"

namespace mvc {

class Observer {
public:
    using Callback = std::function<void(INotification&)>;

    Observer(Callback callback, const void* context) : callback_(std::move(callback)), context_(context) {}
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;

    // Calls the callback unless the observer was removed.
    void NotifyObserver(INotification& notification) const {
        if (active_.load(std::memory_order_acquire)) callback_(notification);
    }
    [[nodiscard]] bool CompareNotifyContext(const void* context) const { return context_ == context; }
    [[nodiscard]] const void* Context() const { return context_; }
    [[nodiscard]] bool IsActive() const { return active_.load(std::memory_order_acquire); }
    void Deactivate() { active_.store(false, std::memory_order_release); }

private:
    Callback callback_;
    const void* context_;
    std::atomic<bool> active_{true};
};

}  // namespace mvc
