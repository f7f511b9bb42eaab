/*
 * Sets the frame rate and puts a new Managers object into LuaHelper, through which later commands
 * reach the Lua and resource managers.
 */
#include "framework/commands/PrePrepCommand.h"

#include <memory>

#include "framework/commands/Constants.h"
#include "resources/LuaHelper.h"
#include "resources/Managers.h"
#include "runtime/engine/Application.h"

namespace Pellorin {

void PrePrepCommand::Execute(mvc::INotification&) {
    engine::Application::SetTargetFrameRate(Constants::GameFrameRate);
    Kestrune::LuaHelper::SetManagers(std::make_shared<Kestrune::Managers>());
}

}  // namespace Pellorin
