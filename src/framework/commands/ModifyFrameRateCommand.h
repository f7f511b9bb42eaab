#pragma once
// "ModifyFrameRate": the body (a number, or a whole number as text) becomes the
// target frame rate, clamped to 30..60; a missing body counts as 0. Any
// other body is logged as the wrong kind and changes nothing.
#include "runtime/mvc/SimpleCommand.h"

namespace Pellorin {

class ModifyFrameRateCommand : public mvc::SimpleCommand {
public:
    void Execute(mvc::INotification& notification) override;
};

}  // namespace Pellorin
