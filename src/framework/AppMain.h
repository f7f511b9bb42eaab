#pragma once
// The app shell: the one persistent scene object "Main" through which the
// engine drives the framework. It boots the facade "AppFacade", hands control
// to the start-up command, and each frame phase advances that phase's Timer
// and drains its MainThread queue. Engine quit, pause and focus become the
// notifications "AppQuit", "AppPause" and "AppFocus".
#include <cstdint>
#include <memory>

#include "framework/Main.h"
#include "framework/MainThread.h"
#include "runtime/mvc/Facade.h"

namespace Pellorin {

class AppMain : public Main {
public:
    // Run once when the application loads, before the first scene's objects
    // wake: creates the shell when the first scene is "Launch".
    static void Initialize();

    // The command that "StartUp" runs. The start-up chain installs its own;
    // with none, "StartUp" is still sent (and reaches only its observers).
    static void SetStartUpCommandFactory(mvc::CommandFactory factory);

    // Milliseconds of GTimer when the first shell woke.
    [[nodiscard]] std::int64_t startTime() const { return _startTime; }
    [[nodiscard]] MainThread* mainThreadQueues() const { return mainThread.get(); }

    void StartUp();

private:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool pause) override;
    void OnApplicationFocus(bool focus) override;

    static void SendIfFacade(const char* notification, std::any body = {});
    // True (and this shell's object destroyed) when another live shell is
    // stored in the Blackboard: exactly one shell drives the framework.
    bool YieldsToStoredShell();

    std::int64_t _startTime = 0;
    std::unique_ptr<MainThread> mainThread;
    bool secondShell_ = false;
};

}  // namespace Pellorin
