#pragma once
// First step of the shutdown chain; nothing to clear before the commands.
#include "runtime/mvc/SimpleCommand.h"

namespace Pellorin {

class PreClearCommand : public mvc::SimpleCommand {};

}  // namespace Pellorin
