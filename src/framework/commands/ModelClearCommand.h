#pragma once
// Shutdown step for the proxies; nothing native holds data that needs clearing.
#include "runtime/mvc/SimpleCommand.h"

namespace Pellorin {

class ModelClearCommand : public mvc::SimpleCommand {};

}  // namespace Pellorin
