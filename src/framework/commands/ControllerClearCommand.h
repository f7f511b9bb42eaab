#pragma once
// Shutdown step: removes the command "Shutdown", so a second "Shutdown"
// finds no command. The other commands stay registered.
#include "runtime/mvc/SimpleCommand.h"

namespace Pellorin {

class ControllerClearCommand : public mvc::SimpleCommand {
public:
    void Execute(mvc::INotification& notification) override;
};

}  // namespace Pellorin
