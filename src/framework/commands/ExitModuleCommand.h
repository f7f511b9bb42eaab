#pragma once
// "ExitModule" with a module name, or a script table {name, portrait}: turns
// the screen when the table asks for the other orientation, drops the
// module's Lua path and code bundle and loads the scene "Launch" again.
#include "runtime/mvc/SimpleCommand.h"

namespace Pellorin {

class ExitModuleCommand : public mvc::SimpleCommand {
public:
    void Execute(mvc::INotification& notification) override;
};

}  // namespace Pellorin
