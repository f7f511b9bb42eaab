#pragma once
// Start-up step for the proxies; the native side registers none (the scripts do).
#include "runtime/mvc/SimpleCommand.h"

namespace Pellorin {

class ModelPrepCommand : public mvc::SimpleCommand {};

}  // namespace Pellorin
