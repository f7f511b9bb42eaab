/*
 * Runs a list of sub-commands on one notification, filling the list through Initialize at the
 * first Execute.
 */
#include "runtime/mvc/MacroCommand.h"

#include <stdexcept>

namespace mvc {

void MacroCommand::Initialize() {
    if (initialized_) return;
    // Set before the hook runs, so a nested Initialize call from within it returns at once.
    initialized_ = true;
    InitializeMacroCommand();
}

void MacroCommand::AddSubCommand(CommandFactory factory) {
    if (!factory) throw std::invalid_argument("mvc macro command: AddSubCommand needs a factory");
    subCommands_.push_back(std::move(factory));
}

void MacroCommand::Execute(INotification& notification) {
    Initialize();
    for (std::size_t i = 0; i < subCommands_.size(); ++i) {
        std::shared_ptr<ICommand> command = subCommands_[i]();
        if (!command)
            throw std::logic_error("mvc macro command: the factory of sub-command " + std::to_string(i) +
                                   " made no command (notification \"" + notification.Name() + "\")");
        // The controller gives its key only to the macro, so each sub-command needs it passed on
        // before it can send.
        command->InitializeNotifier(multitonKey_);
        command->Execute(notification);
    }
}

}  // namespace mvc
