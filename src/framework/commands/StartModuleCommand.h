#pragma once
// "StartModule" with a module name: runs the start of that module from the
// module table (the match-3 loads its scene a second later). A name not in
// the table, or a body that is not a name, is logged and starts nothing.
#include "runtime/mvc/SimpleCommand.h"

namespace Pellorin {

class StartModuleCommand : public mvc::SimpleCommand {
public:
    void Execute(mvc::INotification& notification) override;
};

}  // namespace Pellorin
