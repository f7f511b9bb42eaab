#pragma once
// Quits the application. Registered by nothing; kept for the scripts and hosts
// that want a command of their own for it.
#include "runtime/mvc/SimpleCommand.h"

namespace Pellorin {

class QuitAppCommand : public mvc::SimpleCommand {
public:
    void Execute(mvc::INotification& notification) override;
};

}  // namespace Pellorin
