#pragma once
// The observers of one core by notification name, and its mediators by name.
//
// Delivery is synchronous, on the sender's thread. Each name's observer list
// is copy-on-write: a send takes the current list (one reference count, no
// allocation) and calls it in registration order; registering or removing
// builds a new list. So an observer added during a delivery first hears the
// next notification, and removing an observer never makes another one miss
// the current notification.
//
// A removed observer is deactivated at once: if it has not been called yet in
// a delivery under way, it is skipped. A mediator is therefore never told of a
// notification after its OnRemove ran. The list copy keeps the observers, and
// through them their mediators, alive until the delivery ends, so a mediator
// that removes itself (or another) from its HandleNotification stays valid.
//
// An exception thrown by an observer is not caught here: it reaches the
// sender, and the observers after it are not called for that notification.
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/mvc/Mediator.h"
#include "runtime/mvc/Notification.h"
#include "runtime/mvc/Observer.h"

namespace mvc {

class View {
public:
    explicit View(std::string key) : key_(std::move(key)) {}
    ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Throws std::invalid_argument for a null observer or an empty name.
    void RegisterObserver(const std::string& notificationName, std::shared_ptr<Observer> observer);
    // Removes (and deactivates) the observers of that name whose context is the given one.
    void RemoveObserver(const std::string& notificationName, const void* context);
    void NotifyObservers(INotification& notification);

    // Asks the mediator for its interests, stores it, subscribes it to each
    // interest and then calls its OnRegister. Answers false, changing nothing,
    // when a mediator of that name is registered already.
    // Throws std::invalid_argument for a null mediator.
    bool RegisterMediator(std::shared_ptr<Mediator> mediator);
    [[nodiscard]] std::shared_ptr<Mediator> RetrieveMediator(const std::string& name) const;
    [[nodiscard]] bool HasMediator(const std::string& name) const;
    // Unsubscribes the mediator from the interests it had at registration,
    // drops it and then calls its OnRemove; answers it, or nullptr when none had the name.
    std::shared_ptr<Mediator> RemoveMediator(const std::string& name);

    // Deactivates and drops every observer and mediator without calling
    // OnRemove (the core is going away).
    void Clear();

private:
    using ObserverList = std::vector<std::shared_ptr<Observer>>;
    struct MediatorEntry {
        std::shared_ptr<Mediator> mediator;
        std::vector<std::string> interests;
    };

    void AddObserverLocked(const std::string& notificationName, std::shared_ptr<Observer> observer);
    void RemoveObserverLocked(const std::string& notificationName, const void* context);

    std::string key_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const ObserverList>> observers_;
    std::unordered_map<std::string, MediatorEntry> mediators_;
};

}  // namespace mvc
