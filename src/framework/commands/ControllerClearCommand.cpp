#include "framework/commands/ControllerClearCommand.h"

#include "framework/Notifications.h"
#include "framework/commands/CommandSupport.h"

namespace Pellorin {

void ControllerClearCommand::Execute(mvc::INotification&) {
    if (auto facade = AppFacade()) facade->RemoveCommand(Notifications::Shutdown);
}

}  // namespace Pellorin
