#pragma once
// Base component of the app shell: keeps the process-wide running, paused,
// focused and active flags up to date from the engine's application events.
#include "runtime/engine/Behaviour.h"

namespace Pellorin {

class Main : public engine::Behaviour {
public:
    // Nothing in the framework reads these; they are there for game code.
    [[nodiscard]] static bool IsRunning();
    [[nodiscard]] static bool IsActive();
    [[nodiscard]] static bool IsPaused();
    [[nodiscard]] static bool IsFocused();
    // Back to the flags of a fresh process (tests).
    static void ResetFlags();

protected:
    void OnApplicationQuit() override;
    void OnApplicationPause(bool pause) override;
    void OnApplicationFocus(bool focus) override;
    virtual void UpdateStatus();
};

}  // namespace Pellorin
