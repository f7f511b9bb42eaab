/*
 * Each application event stores its own flag and then calls UpdateStatus, which derives the active
 * flag from the other three. The flags sit in one static without a lock, shared by all Main
 * instances.
 */
#include "framework/Main.h"

namespace Pellorin {
namespace {

struct AppFlags {
    bool running = true;
    bool paused = false;
    bool focused = true;
    bool active = true;
};

AppFlags& flags() {
    static AppFlags f;
    return f;
}

}  // namespace

bool Main::IsRunning() { return flags().running; }
bool Main::IsActive() { return flags().active; }
bool Main::IsPaused() { return flags().paused; }
bool Main::IsFocused() { return flags().focused; }
void Main::ResetFlags() { flags() = AppFlags{}; }

void Main::OnApplicationQuit() {
    flags().running = false;
    UpdateStatus();
}

void Main::OnApplicationPause(bool pause) {
    flags().paused = pause;
    UpdateStatus();
}

void Main::OnApplicationFocus(bool focus) {
    flags().focused = focus;
    UpdateStatus();
}

void Main::UpdateStatus() {
    auto& f = flags();
    // Resuming a focused app makes it active again, but after a quit running stays false until
    // ResetFlags, so no later event does.
    f.active = f.running && f.focused && !f.paused;
}

}  // namespace Pellorin
