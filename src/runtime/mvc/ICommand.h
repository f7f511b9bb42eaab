#pragma once
// The command interface. The controller makes a fresh command through its
// factory for every notification it handles, sets its multiton key and calls
// Execute once; the command is released afterwards unless it kept itself.
#include <functional>
#include <memory>
#include <type_traits>

#include "runtime/mvc/Notification.h"
#include "runtime/mvc/Notifier.h"

namespace mvc {

class ICommand : public Notifier {
public:
    ~ICommand() override = default;
    virtual void Execute(INotification& notification) = 0;
};

using CommandFactory = std::function<std::shared_ptr<ICommand>()>;

// A factory that makes a new T each time.
template <typename T>
[[nodiscard]] CommandFactory MakeCommandFactory() {
    static_assert(std::is_base_of_v<ICommand, T>, "a command type derives from mvc::ICommand");
    return [] { return std::static_pointer_cast<ICommand>(std::make_shared<T>()); };
}

}  // namespace mvc
