#pragma once
// "ModifyQualityLevel": a number (clamped to 0..5), the name of a quality
// level, or a QualityLevel value sets the quality level. An unknown name
// does nothing; any other body is logged and changes nothing.
#include "runtime/mvc/SimpleCommand.h"

namespace Pellorin {

class ModifyQualityLevelCommand : public mvc::SimpleCommand {
public:
    void Execute(mvc::INotification& notification) override;
};

}  // namespace Pellorin
