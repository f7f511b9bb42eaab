#pragma once
// "SwitchScreen": true turns the screen to landscape (UI design size
// 1280 x 720), false to portrait (720 x 1280), with the matching automatic
// rotations. A body that is not a bool is logged and changes nothing.
#include "runtime/mvc/SimpleCommand.h"

namespace Pellorin {

class SwitchScreenCommand : public mvc::SimpleCommand {
public:
    void Execute(mvc::INotification& notification) override;
};

}  // namespace Pellorin
