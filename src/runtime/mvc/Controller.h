#pragma once
// The command factories of one core, by notification name. The controller
// subscribes itself once per name to the view; each notification of that
// name makes a fresh command through the factory registered at that moment
// and executes it.
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "runtime/mvc/ICommand.h"
#include "runtime/mvc/View.h"

namespace mvc {

class Controller : public std::enable_shared_from_this<Controller> {
public:
    Controller(std::string key, std::shared_ptr<View> view) : key_(std::move(key)), view_(std::move(view)) {}
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    // A name that has a factory already gets the new one in its place, with
    // no second subscription. Throws std::invalid_argument for an empty factory.
    // The controller must be owned by a std::shared_ptr.
    void RegisterCommand(const std::string& notificationName, CommandFactory factory);
    // Makes and runs the command of the notification's name, if any. Throws
    // std::logic_error when the factory makes no command; exceptions of the
    // command itself propagate.
    void ExecuteCommand(INotification& notification);
    [[nodiscard]] bool HasCommand(const std::string& notificationName) const;
    void RemoveCommand(const std::string& notificationName);
    // Drops every factory (the core is going away; the view clears its own observers).
    void Clear();

private:
    std::string key_;
    std::shared_ptr<View> view_;
    mutable std::mutex mutex_;
    // Shared so a delivery can take the factory out of the lock without copying it.
    std::unordered_map<std::string, std::shared_ptr<const CommandFactory>> commands_;
};

}  // namespace mvc
