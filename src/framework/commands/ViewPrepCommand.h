#pragma once
// Start-up step for the views: the UI root with its camera and the factories
// of the six system dialogs (each made on its first open).
#include "runtime/mvc/SimpleCommand.h"

namespace Pellorin {

class ViewPrepCommand : public mvc::SimpleCommand {
public:
    void Execute(mvc::INotification& notification) override;
};

}  // namespace Pellorin
