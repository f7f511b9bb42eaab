#pragma once
// "CheckResUpdate": brings a module's code and asset bundles up to date. The
// body is a ModuleResSrvInfo, or a script table {baseUrl, id, name}. The
// launch module without a copy on the device is installed from the
// streaming-assets folder. The module's resource manager is made on the
// first run, and the update hooks are bound to it then: they report the
// download as loading stage 1 and, at the end, send "LoadScene". A fatal
// error of a run starts a new one a second later.
#include "runtime/mvc/SimpleCommand.h"

namespace Pellorin {

class CheckResUpdateCommand : public mvc::SimpleCommand {
public:
    void Execute(mvc::INotification& notification) override;

    // What a run sends and asks for the updater: 1 MiB filter size, 8 downloads at a time.
    static constexpr long long kFilterWaitingUpdateSize = 1048576;
    static constexpr int kProgressCount = 8;
    // The pause between a fatal error and the next run, in seconds of real time.
    static constexpr float kRestartPauseSeconds = 1.0f;
};

}  // namespace Pellorin
