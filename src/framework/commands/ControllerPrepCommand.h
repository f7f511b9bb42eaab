#pragma once
// Start-up step that registers the framework's eleven commands on the facade,
// each made anew for every notification.
#include "runtime/mvc/SimpleCommand.h"

namespace Pellorin {

class ControllerPrepCommand : public mvc::SimpleCommand {
public:
    void Execute(mvc::INotification& notification) override;
};

}  // namespace Pellorin
