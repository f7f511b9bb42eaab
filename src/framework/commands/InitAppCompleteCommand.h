#pragma once
// "InitAppComplete", sent by the scripts when the first module is ready:
// destroys the loading dialog and removes this command (so it runs once and
// the loading bar stops sharing its halves), logging the start-up time.
#include "runtime/mvc/SimpleCommand.h"

namespace Pellorin {

class InitAppCompleteCommand : public mvc::SimpleCommand {
public:
    void Execute(mvc::INotification& notification) override;
};

}  // namespace Pellorin
