/*
 * Ends the application through the engine when the command runs.
 */
#include "framework/commands/PostClearCommand.h"

#include "runtime/engine/Application.h"

namespace Pellorin {

void PostClearCommand::Execute(mvc::INotification&) { engine::Application::Quit(); }

}  // namespace Pellorin
