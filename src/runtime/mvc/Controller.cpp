#include "runtime/mvc/Controller.h"

#include <stdexcept>

namespace mvc {

void Controller::RegisterCommand(const std::string& notificationName, CommandFactory factory) {
    if (!factory)
        throw std::invalid_argument("mvc controller \"" + key_ + "\": RegisterCommand(\"" + notificationName +
                                    "\") needs a factory");
    if (notificationName.empty())
        throw std::invalid_argument("mvc controller \"" + key_ + "\": RegisterCommand needs a notification name");
    auto shared = std::make_shared<const CommandFactory>(std::move(factory));
    // The view is changed under the controller's lock so that a register and a
    // remove from two threads cannot leave a name with two subscriptions. The
    // view never calls back into the controller while it holds its own lock.
    std::lock_guard lock(mutex_);
    auto& slot = commands_[notificationName];
    const bool subscribe = !slot;
    slot = std::move(shared);
    if (subscribe) {
        // The observer refers to the controller weakly: the core may be removed
        // while a notification is still being delivered.
        std::weak_ptr<Controller> self = weak_from_this();
        if (self.expired())
            throw std::logic_error("mvc controller \"" + key_ + "\": a controller must be owned by a std::shared_ptr");
        view_->RegisterObserver(notificationName, std::make_shared<Observer>(
                                                      [self](INotification& n) {
                                                          if (auto controller = self.lock()) controller->ExecuteCommand(n);
                                                      },
                                                      this));
    }
}

void Controller::ExecuteCommand(INotification& notification) {
    std::shared_ptr<const CommandFactory> factory;
    {
        std::lock_guard lock(mutex_);
        auto it = commands_.find(notification.Name());
        if (it == commands_.end()) return;
        factory = it->second;
    }
    std::shared_ptr<ICommand> command = (*factory)();
    if (!command)
        throw std::logic_error("mvc controller \"" + key_ + "\": the factory of \"" + notification.Name() +
                               "\" made no command");
    command->InitializeNotifier(key_);
    command->Execute(notification);
}

bool Controller::HasCommand(const std::string& notificationName) const {
    std::lock_guard lock(mutex_);
    return commands_.count(notificationName) != 0;
}

void Controller::RemoveCommand(const std::string& notificationName) {
    std::lock_guard lock(mutex_);
    if (commands_.erase(notificationName) == 0) return;
    view_->RemoveObserver(notificationName, this);
}

void Controller::Clear() {
    std::unordered_map<std::string, std::shared_ptr<const CommandFactory>> dropped;
    std::lock_guard lock(mutex_);
    dropped.swap(commands_);
}

}  // namespace mvc
