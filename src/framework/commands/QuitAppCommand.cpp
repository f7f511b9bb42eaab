/*
 * Asks the engine to quit as soon as it runs.
 */
#include "framework/commands/QuitAppCommand.h"

#include "runtime/engine/Application.h"

namespace Pellorin {

void QuitAppCommand::Execute(mvc::INotification&) { engine::Application::Quit(); }

}  // namespace Pellorin
