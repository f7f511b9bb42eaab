/*
 * Lists the shutdown steps as sub-commands, which a macro command runs in the order they were
 * added. PostClearCommand must stay last, because it quits the application.
 */
#include "framework/commands/ShutdownCommand.h"

#include "framework/commands/ControllerClearCommand.h"
#include "framework/commands/ModelClearCommand.h"
#include "framework/commands/PostClearCommand.h"
#include "framework/commands/PreClearCommand.h"
#include "framework/commands/ViewClearCommand.h"

namespace Pellorin {

void ShutdownCommand::InitializeMacroCommand() {
    AddSubCommand<PreClearCommand>();
    AddSubCommand<ControllerClearCommand>();
    AddSubCommand<ViewClearCommand>();
    AddSubCommand<ModelClearCommand>();
    AddSubCommand<PostClearCommand>();
}

}  // namespace Pellorin
