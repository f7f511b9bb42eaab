/*
 * Ends the start-up phase: closes the loading dialog, unregisters itself and, if start-up logs are
 * enabled, reports the time taken.
 */
#include "framework/commands/InitAppCompleteCommand.h"

#include <fmt/format.h>

#include "framework/AppMain.h"
#include "framework/BBKeys.h"
#include "framework/Blackboard.h"
#include "framework/GTimer.h"
#include "framework/Notifications.h"
#include "framework/UITool.h"
#include "framework/commands/CommandSupport.h"
#include "runtime/engine/Debug.h"

namespace Pellorin {

void InitAppCompleteCommand::Execute(mvc::INotification&) {
    UITool::Destroy("LoadingMediator");
    // LoadingStageProgressCommand::OverallProgress reads this registration as its "still starting"
    // flag, so removing it changes how later progress is scaled.
    if (auto facade = AppFacade()) facade->RemoveCommand(Notifications::InitAppComplete);
    if (!StartUpInfoLogsEnabled()) return;
    auto shell = Blackboard::Get<std::shared_ptr<AppMain>>(BBKeys::AppMain);
    const std::int64_t start = shell ? shell->startTime() : 0;
    // The difference is taken before narrowing to float, which keeps small intervals exact; 4200
    // ticks give 4.2 s.
    const float seconds = static_cast<float>(GTimer::Ticks() - start) * 0.001f;
    engine::Debug::Log(fmt::format("<color=green>App init take {0}s.</color>", seconds));
}

}  // namespace Pellorin
