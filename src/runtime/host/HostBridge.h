#pragma once
// The engine's side of the native host: the host's current activity (set by
// the launcher or a test), the screen-sleep setting the host applies, and the
// delivery of the host's text messages to named scene objects. A message is
// handed to the object's SendMessage at the start of a later frame, before
// anything else of that frame runs, as the host's messages reach a phone game.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "runtime/host/HostActivity.h"

namespace engine {

class HostBridge {
public:
    // The activity the host exposes as current; null when no host is installed.
    [[nodiscard]] static std::shared_ptr<HostActivity> currentActivity();
    static void SetCurrentActivity(std::shared_ptr<HostActivity> activity);

    // Screen sleep time-out in seconds; NeverSleep keeps the screen on.
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
    [[nodiscard]] static int sleepTimeout();
    static void SetSleepTimeout(int seconds);

    // Opens a web address with the system's URL handler (the browser). The
    // handler is the launcher's choice; without one the address is only logged.
    static void OpenURL(const std::string& url);
    static void SetUrlHandler(std::function<void(const std::string&)> handler);

    // Any thread. Queues `text` for the scene object named `objectName`,
    // method `method`, delivered at the start of the frame `frames` frames
    // after the current one (1 = the next frame; less than 1 counts as 1).
    // An object that does not exist then (or takes no such message) is
    // logged as a warning and the message dropped.
    static void SendMessage(std::string objectName, std::string method, std::string text, int frames = 1);
    // Messages queued and not delivered yet.
    [[nodiscard]] static std::size_t PendingMessageCount();

    // Forgets the activity, the queued messages, the URL handler and the sleep setting (tests).
    static void ResetForTests();
};

}  // namespace engine
