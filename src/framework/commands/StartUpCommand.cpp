/*
 * Lists the start-up steps, run in the order added. PrePrepCommand comes first so that the
 * Managers exist before PostPrepCommand begins the work that leads to module loading.
 */
#include "framework/commands/StartUpCommand.h"

#include "framework/AppMain.h"
#include "framework/commands/ControllerPrepCommand.h"
#include "framework/commands/ModelPrepCommand.h"
#include "framework/commands/PostPrepCommand.h"
#include "framework/commands/PrePrepCommand.h"
#include "framework/commands/ViewPrepCommand.h"

namespace Pellorin {

// Hands over a factory rather than an instance, so the shell can create the command when it needs
// it.
void StartUpCommand::Install() { AppMain::SetStartUpCommandFactory(mvc::MakeCommandFactory<StartUpCommand>()); }

void StartUpCommand::InitializeMacroCommand() {
    AddSubCommand<PrePrepCommand>();
    AddSubCommand<ModelPrepCommand>();
    AddSubCommand<ControllerPrepCommand>();
    AddSubCommand<ViewPrepCommand>();
    AddSubCommand<PostPrepCommand>();
}

}  // namespace Pellorin
