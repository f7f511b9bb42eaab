#pragma once
// Shutdown step for the views; the UI root and dialogs go with the process.
#include "runtime/mvc/SimpleCommand.h"

namespace Pellorin {

class ViewClearCommand : public mvc::SimpleCommand {};

}  // namespace Pellorin
