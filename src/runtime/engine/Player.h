#pragma once
// The frame driver. Step(dt) runs one frame of the world:
//   1. work posted with Post (from any thread), then the FrameStart hooks (input, host messages)
//   2. Start of behaviours that have not started yet
//   3. as many fixed steps as the accumulated scaled time holds (Time::fixedDeltaTime,
//      the frame's step capped by Time::maximumDeltaTime); each: FixedUpdate of every
//      behaviour, routines waiting for the fixed update, then the FixedStep hooks
//   4. Start of behaviours added since, then Update, then the AfterUpdate hooks
//   5. routines waiting for the next frame, seconds, a condition or a custom wait
//   6. LateUpdate, then the AfterLateUpdate hooks
//   7. the BeforeRender and Render hooks
//   8. routines waiting for the end of the frame
//   9. destruction of what was destroyed this frame, then scene loads due now
//  10. when Application::Quit was called: OnApplicationQuit on every behaviour, then the Quit hooks
//  11. the AfterFrame hooks
// The launcher steps it in real time, tests with fixed steps. One Player
// drives the world at a time; creating one (or Reset) gives a clean world.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class PlayerHook { FrameStart, FixedStep, AfterUpdate, AfterLateUpdate, BeforeRender, Render, AfterFrame, Quit };

enum class StepResult { Running, Quit };

class Player {
public:
    // Resets the world, the clock and the scene manager. Throws
    // std::logic_error when another Player exists.
    Player();
    // Releases the world without callbacks.
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The Player that drives the world now, or null.
    [[nodiscard]] static Player* Current();

    // Runs one frame of `deltaSeconds` real time (see the order above).
    // Answers Quit from the frame in which a quit was handled on; later calls do nothing.
    StepResult Step(float deltaSeconds);
    [[nodiscard]] bool quitting() const { return quitting_; }

    // An empty world again: objects are released without callbacks, routines
    // end, time starts at 0, scene sources and hooks are forgotten. Instance
    // ids keep counting.
    void Reset();
    // Destroys every object with OnDisable and OnDestroy, as at the end of a run.
    void Shutdown();

    // Queues work for the start of the next frame; callable from any thread.
    static void Post(std::function<void()> work);

    // Named points where other layers plug into the frame (see the order above).
    // Hooks of a point run in the order added; an exception is logged and the
    // others still run. Answers an id for RemoveHook.
    int AddHook(PlayerHook point, std::function<void()> hook);
    bool RemoveHook(int id);

    // The host's application events, passed to every behaviour when they change.
    void SetApplicationPaused(bool paused);
    void SetApplicationFocused(bool focused);
    [[nodiscard]] bool applicationPaused() const { return paused_; }
    [[nodiscard]] bool applicationFocused() const { return focused_; }

private:
    struct Hook {
        int id;
        std::function<void()> run;
        bool removed = false;
    };
    void RunHooks(PlayerHook point);
    static void RunPosted();

    static constexpr std::size_t kHookPoints = 8;
    std::array<std::vector<std::shared_ptr<Hook>>, kHookPoints> hooks_;
    int nextHookId_ = 1;
    int hookDepth_ = 0;
    double fixedAccumulator_ = 0;
    bool quitting_ = false;
    bool paused_ = false;
    bool focused_ = true;
};

}  // namespace engine
