#pragma once
// A command with one Execute; the base does nothing, so a command that does
// nothing yet is simply a SimpleCommand.
#include "runtime/mvc/ICommand.h"

namespace mvc {

class SimpleCommand : public ICommand {
public:
    void Execute(INotification& notification) override { (void)notification; }
};

}  // namespace mvc
