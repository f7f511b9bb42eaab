#pragma once
// "CheckResUpdate": brings a module's code and asset bundles up to date. The
// body is a ModuleResSrvInfo, or a script table {baseUrl, id, name}. The
// launch module without a copy on the device is installed from the
// streaming-assets folder. The module's resource manager is made on the
// first run, and the update hooks are bound to it then: they report the
// download as loading stage 1 and, at the end, send "LoadScene". A fatal
// error of a run starts a new one after a pause that grows while the runs
// keep failing; the first one opens the network warning, which goes again
// once a run ends well. Lines that every retry would repeat are written once
// and counted (the resource manager's failureLog).
#include "runtime/mvc/SimpleCommand.h"

namespace Pellorin {

class CheckResUpdateCommand : public mvc::SimpleCommand {
public:
    void Execute(mvc::INotification& notification) override;

    // What a run sends and asks for the updater: 1 MiB filter size, 8 downloads at a time.
    static constexpr long long kFilterWaitingUpdateSize = 1048576;
    static constexpr int kProgressCount = 8;
    // The pause between a fatal error and the next run, in seconds of real
    // time: the first, doubled with each run that fails in a row, up to the longest.
    static constexpr float kRestartPauseSeconds = 1.0f;
    static constexpr float kMaxRestartPauseSeconds = 30.0f;
    [[nodiscard]] static float RestartPause(int failedRuns);
};

}  // namespace Pellorin
