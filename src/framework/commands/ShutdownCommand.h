#pragma once
// "Shutdown", sent by the scripts: the clear steps in order (pre, controller,
// view, model, post); the last one quits the application.
#include "runtime/mvc/MacroCommand.h"

namespace Pellorin {

class ShutdownCommand : public mvc::MacroCommand {
protected:
    void InitializeMacroCommand() override;
};

}  // namespace Pellorin
