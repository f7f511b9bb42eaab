#pragma once
// First start-up step: the frame rate of the game and the Managers of the Lua
// and resource host (stored in LuaHelper), whose Lua host starts its
// initialisation worker at once.
#include "runtime/mvc/SimpleCommand.h"

namespace Pellorin {

class PrePrepCommand : public mvc::SimpleCommand {
public:
    void Execute(mvc::INotification& notification) override;
};

}  // namespace Pellorin
