/*
 * Passes the module name in the body to ModuleTable::Start. Both an unreadable body and a refused
 * start end in a warning, so the sender gets no failure back.
 */
#include "framework/commands/StartModuleCommand.h"

#include "framework/ModuleTable.h"
#include "framework/commands/CommandSupport.h"
#include "runtime/engine/Debug.h"

namespace Pellorin {

void StartModuleCommand::Execute(mvc::INotification& notification) {
    const auto name = BodyAsText(notification.Body());
    if (!name) {
        engine::Debug::LogWarning("StartModuleCommand: the body is not a module name; nothing started");
        return;
    }
    if (!ModuleTable::Start(*name))
        engine::Debug::LogWarning("StartModuleCommand: no module \"" + *name + "\" is registered; nothing started");
}

}  // namespace Pellorin
