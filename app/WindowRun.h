#pragma once
// The launcher's --window run: the window and the sound device around the
// frame loop. Open before start-up (no display: the launcher stops with 2),
// StartSound once the Player exists, then BeforeFrame and AfterFrame around
// every frame.
#include <memory>
#include <string>

#include "runtime/device/GameWindow.h"
#include "runtime/device/SoundOutput.h"

namespace launcher {

class WindowRun {
public:
    [[nodiscard]] static std::unique_ptr<WindowRun> Open(std::string& error);

    // The mixer's output to the default sound device (a warning and silence without one).
    void StartSound();
    // Handles the window's events. While the window is minimised or has no
    // area the game is paused and no frame runs: this waits until it shows
    // again or is closed, and answers true when it waited (the loop's clock
    // starts again, so the game does not rush to catch up).
    bool BeforeFrame();
    // Draws the frame just run (unless a snapshot drew it already) and shows it.
    void AfterFrame();

    [[nodiscard]] device::GameWindow& window() { return *window_; }

private:
    std::unique_ptr<device::GameWindow> window_;
    std::unique_ptr<device::SoundOutput> sound_;
};

}  // namespace launcher
