#pragma once
// Last start-up step: the loading dialog, the network warning, the local
// settings, the download of the line settings from the line server (retried
// every second until one arrives and reads), the platform interface, and
// then Loading: the anti-addiction gate, the version test that may end
// start-up in the update dialog, and "CheckResUpdate" for the launch module.
#include <cstdint>
#include <string>

#include "runtime/engine/Routine.h"
#include "runtime/mvc/SimpleCommand.h"

namespace GameCenterSDK {
class MInterfaceDefault;
}

namespace Pellorin {

class PostPrepCommand : public mvc::SimpleCommand {
public:
    void Execute(mvc::INotification& notification) override;

    // Fetches the line settings from `url` until an attempt succeeds: each
    // attempt has a 10-second time-out; a failed one (no answer, an error
    // status or text, an empty body, or a body that is no line-settings JSON)
    // is logged as a warning and followed by a 1-second pause. Runs Loading
    // (behind the anti-addiction gate when enableNppa is set) once they are in.
    static engine::Routine GetLineSettings(std::string url);
    // The second half of start-up, once the line settings are in the Blackboard.
    static void Loading();

    // The line-settings address: "{lineUrl}/{lineFile}?t={ticks}". A file://
    // line server gets no "?t=" part, which would become part of the file name.
    [[nodiscard]] static std::string LineSettingsUrl(const std::string& lineUrl, const std::string& lineFile,
                                                     std::int64_t ticks);
    // The local date and time as 100-nanosecond ticks since 0001-01-01.
    [[nodiscard]] static std::int64_t LocalTicksNow();

    // The resources path of the in-game log console's template, made when the
    // line settings' log is non-zero. Empty (the default): the run has no
    // console of its own; the log goes to the launcher's sinks.
    static void SetLogConsoleTemplate(std::string resourcePath);
    // The platform interface start-up talks to; null (the default) means
    // MInterfaceDefault::mInstance(). Tests put in one that answers as they need.
    static void SetPlatformInterfaceForTests(GameCenterSDK::MInterfaceDefault* platform);
};

}  // namespace Pellorin
