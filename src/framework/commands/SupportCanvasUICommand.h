#pragma once
// "SupportCanvasUI": a bool body switches the canvas-UI event system
// (UIAsset::SupportCanvasUI); any other body does nothing.
#include "runtime/mvc/SimpleCommand.h"

namespace Pellorin {

class SupportCanvasUICommand : public mvc::SimpleCommand {
public:
    void Execute(mvc::INotification& notification) override;
};

}  // namespace Pellorin
