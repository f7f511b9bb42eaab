#pragma once
// The frame clock. The frame driver (Player) writes it; everything else reads it.
// Inside a fixed step, deltaTime answers the fixed step, as game code expects.
#include <cstdint>

namespace engine {

class Time {
public:
    [[nodiscard]] static float deltaTime();          // scaled step of this frame (fixed step inside FixedUpdate)
    [[nodiscard]] static float unscaledDeltaTime();  // real step of this frame (unscaled fixed step inside FixedUpdate)
    [[nodiscard]] static float fixedDeltaTime();     // the physics step, 0.02 s by default (steps are taken in scaled time)
    [[nodiscard]] static float fixedUnscaledDeltaTime();
    [[nodiscard]] static float time();               // scaled seconds since start, at the start of this frame
    [[nodiscard]] static float unscaledTime();
    [[nodiscard]] static float fixedTime();
    [[nodiscard]] static float realtimeSinceStartup();
    [[nodiscard]] static float timeScale();
    [[nodiscard]] static float maximumDeltaTime();   // cap of one frame's scaled step fed to fixed steps
    [[nodiscard]] static int frameCount();
    [[nodiscard]] static bool inFixedTimeStep();

    static void SetTimeScale(float scale);
    static void SetFixedDeltaTime(float step);
    static void SetMaximumDeltaTime(float cap);

    // Written by the frame driver only.
    struct Driver {
        static void Reset();
        static void BeginFrame(float unscaledStep);
        static void BeginFixedStep();
        static void EndFixedStep();
    };
};

}  // namespace engine
