#include "framework/commands/ControllerPrepCommand.h"

#include "framework/Notifications.h"
#include "framework/commands/CheckResUpdateCommand.h"
#include "framework/commands/CommandSupport.h"
#include "framework/commands/ExitModuleCommand.h"
#include "framework/commands/InitAppCompleteCommand.h"
#include "framework/commands/LoadSceneCommand.h"
#include "framework/commands/LoadingStageProgressCommand.h"
#include "framework/commands/ModifyFrameRateCommand.h"
#include "framework/commands/ModifyQualityLevelCommand.h"
#include "framework/commands/ShutdownCommand.h"
#include "framework/commands/StartModuleCommand.h"
#include "framework/commands/SupportCanvasUICommand.h"
#include "framework/commands/SwitchScreenCommand.h"

namespace Pellorin {

void ControllerPrepCommand::Execute(mvc::INotification&) {
    auto facade = AppFacade();
    if (!facade) return;
    facade->RegisterCommand<InitAppCompleteCommand>(Notifications::InitAppComplete);
    facade->RegisterCommand<ShutdownCommand>(Notifications::Shutdown);
    facade->RegisterCommand<StartModuleCommand>(Notifications::StartModule);
    facade->RegisterCommand<ExitModuleCommand>(Notifications::ExitModule);
    facade->RegisterCommand<CheckResUpdateCommand>(Notifications::CheckResUpdate);
    facade->RegisterCommand<LoadingStageProgressCommand>(Notifications::LoadingStageProgress);
    facade->RegisterCommand<LoadSceneCommand>(Notifications::LoadScene);
    facade->RegisterCommand<ModifyFrameRateCommand>(Notifications::ModifyFrameRate);
    facade->RegisterCommand<ModifyQualityLevelCommand>(Notifications::ModifyQualityLevel);
    facade->RegisterCommand<SwitchScreenCommand>(Notifications::SwitchScreen);
    facade->RegisterCommand<SupportCanvasUICommand>(Notifications::SupportCanvasUI);
}

}  // namespace Pellorin
