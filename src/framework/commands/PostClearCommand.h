#pragma once
// Last step of the shutdown chain: asks the engine to quit the application.
#include "runtime/mvc/SimpleCommand.h"

namespace Pellorin {

class PostClearCommand : public mvc::SimpleCommand {
public:
    void Execute(mvc::INotification& notification) override;
};

}  // namespace Pellorin
