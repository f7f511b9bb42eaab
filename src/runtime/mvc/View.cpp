/*
 * Maps notification names to observer lists and mediator names to mediators, turning each mediator
 * interest into an ordinary observer whose context is the mediator's address. One mutex guards
 * both maps, and the helpers ending in Locked expect the caller to hold it. NotifyObserver,
 * ListNotificationInterests, OnRegister and OnRemove are called with the lock released, because
 * the mutex is not recursive and those callbacks may come back into the view.
 */
#include "runtime/mvc/View.h"

#include <algorithm>
#include <stdexcept>

namespace mvc {

// Observers can outlive the view through other shared pointers, so they are switched off rather
// than merely released.
View::~View() {
    for (auto& [name, list] : observers_)
        for (auto& observer : *list) observer->Deactivate();
}

void View::RegisterObserver(const std::string& notificationName, std::shared_ptr<Observer> observer) {
    if (!observer) throw std::invalid_argument("mvc view \"" + key_ + "\": RegisterObserver needs an observer");
    if (notificationName.empty())
        throw std::invalid_argument("mvc view \"" + key_ + "\": RegisterObserver needs a notification name");
    std::lock_guard lock(mutex_);
    AddObserverLocked(notificationName, std::move(observer));
}

void View::RemoveObserver(const std::string& notificationName, const void* context) {
    std::lock_guard lock(mutex_);
    RemoveObserverLocked(notificationName, context);
}

void View::AddObserverLocked(const std::string& notificationName, std::shared_ptr<Observer> observer) {
    auto& slot = observers_[notificationName];
    // Copies the list instead of appending in place, since NotifyObservers may be walking the old
    // one without the lock. A new name has a null slot and starts from an empty list.
    auto next = slot ? std::make_shared<ObserverList>(*slot) : std::make_shared<ObserverList>();
    next->push_back(std::move(observer));
    slot = std::move(next);
}

void View::RemoveObserverLocked(const std::string& notificationName, const void* context) {
    auto it = observers_.find(notificationName);
    if (it == observers_.end()) return;
    auto next = std::make_shared<ObserverList>();
    next->reserve(it->second->size());
    for (auto& observer : *it->second) {
        if (observer->CompareNotifyContext(context))
            observer->Deactivate();
        else
            next->push_back(observer);
    }
    // Dropping an emptied name keeps every stored list non-empty and lets NotifyObservers return
    // early for it.
    if (next->empty())
        observers_.erase(it);
    else
        it->second = std::move(next);
}

void View::NotifyObservers(INotification& notification) {
    std::shared_ptr<const ObserverList> list;
    {
        std::lock_guard lock(mutex_);
        auto it = observers_.find(notification.Name());
        if (it == observers_.end()) return;
        list = it->second;
    }
    for (const auto& observer : *list) observer->NotifyObserver(notification);
}

bool View::RegisterMediator(std::shared_ptr<Mediator> mediator) {
    if (!mediator) throw std::invalid_argument("mvc view \"" + key_ + "\": RegisterMediator needs a mediator");
    const std::string name = mediator->MediatorName();
    if (HasMediator(name)) return false;

    mediator->InitializeNotifier(key_);
    std::vector<std::string> interests;
    for (auto& interest : mediator->ListNotificationInterests()) {
        if (interest.empty()) continue;
        // A repeated interest would otherwise subscribe the mediator twice and deliver each
        // notification to it twice.
        if (std::find(interests.begin(), interests.end(), interest) != interests.end()) continue;
        interests.push_back(std::move(interest));
    }
    {
        std::lock_guard lock(mutex_);
        // Checked again because the lock was free while the interests were gathered, so the name
        // may have been taken since the first check.
        if (mediators_.count(name) != 0) return false;
        // RemoveMediator passes this same address to find the observers made here.
        const void* context = mediator.get();
        for (auto& interest : interests) {
            AddObserverLocked(interest, std::make_shared<Observer>(
                                            [mediator](INotification& n) { mediator->HandleNotification(n); }, context));
        }
        mediators_.emplace(name, MediatorEntry{mediator, std::move(interests)});
    }
    mediator->OnRegister();
    return true;
}

std::shared_ptr<Mediator> View::RetrieveMediator(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto it = mediators_.find(name);
    return it == mediators_.end() ? nullptr : it->second.mediator;
}

bool View::HasMediator(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return mediators_.count(name) != 0;
}

std::shared_ptr<Mediator> View::RemoveMediator(const std::string& name) {
    std::shared_ptr<Mediator> removed;
    {
        std::lock_guard lock(mutex_);
        auto it = mediators_.find(name);
        if (it == mediators_.end()) return nullptr;
        // Holds the mediator past the erase, for the context comparison, OnRemove and the return
        // value.
        removed = std::move(it->second.mediator);
        for (auto& interest : it->second.interests) RemoveObserverLocked(interest, removed.get());
        mediators_.erase(it);
    }
    removed->OnRemove();
    return removed;
}

void View::Clear() {
    std::unordered_map<std::string, std::shared_ptr<const ObserverList>> observers;
    std::unordered_map<std::string, MediatorEntry> mediators;
    {
        std::lock_guard lock(mutex_);
        // Swapping empties both maps under the lock, and the slower deactivation then works on the
        // local copies.
        observers.swap(observers_);
        mediators.swap(mediators_);
    }
    for (auto& [name, list] : observers)
        for (auto& observer : *list) observer->Deactivate();
    // Released here, outside the lock, in case a destructor reaches the view.
}

}  // namespace mvc
