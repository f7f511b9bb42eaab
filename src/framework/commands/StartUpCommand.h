#pragma once
// "StartUp", sent once by the app shell: the five preparation steps in
// order (pre, model, controller, view, post), all inside the notification;
// only the line-settings download of the last step goes on in later frames.
#include "runtime/mvc/MacroCommand.h"

namespace Pellorin {

class StartUpCommand : public mvc::MacroCommand {
public:
    // Makes this the command the shell runs for "StartUp" (AppMain::SetStartUpCommandFactory).
    static void Install();

protected:
    void InitializeMacroCommand() override;
};

}  // namespace Pellorin
