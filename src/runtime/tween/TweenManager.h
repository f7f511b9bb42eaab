#pragma once
// Runs every tween: the frame driver calls Update once per frame with the
// scaled and the real frame step, and the manager advances each running tween
// in the order they were made (so fixed-step runs are reproducible). Also
// finds, pauses and kills tweens by id or by target. Main thread only.
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/tween/Ease.h"

namespace engine {
class Player;
}

namespace tween {

class Tween;

class TweenManager {
public:
    // Advances every playing tween: scaled ones by deltaTime, unscaled ones by
    // unscaledDeltaTime, each times its own time scale and the manager's.
    static void Update(float deltaTime, float unscaledDeltaTime);

    // Hooks Update into the frame of the player, after the behaviours'
    // Update, with the frame's scaled and real steps; at most once per frame
    // however often it is attached. Register attaches to the current player
    // on its own, so game code never needs to call this.
    static void AttachTo(engine::Player& player);

    // Registers a new tween (the factories call it). A tween made during
    // Update takes its first step in the next Update.
    static void Register(const std::shared_ptr<Tween>& tween);

    // Answer how many tweens they touched.
    static int Kill(std::string_view id, bool complete = false);
    static int KillTarget(const void* target, bool complete = false);
    static int KillAll(bool complete = false);
    static int Pause(std::string_view id);
    static int PauseTarget(const void* target);
    static int Play(std::string_view id);
    static int PlayTarget(const void* target);
    static int Complete(std::string_view id);
    static int CompleteTarget(const void* target);

    [[nodiscard]] static bool IsTweening(std::string_view id);
    [[nodiscard]] static bool IsTweeningTarget(const void* target);
    [[nodiscard]] static std::vector<std::shared_ptr<Tween>> TweensById(std::string_view id);
    [[nodiscard]] static std::vector<std::shared_ptr<Tween>> TweensByTarget(const void* target);
    // Live tweens outside sequences, and of those the playing ones.
    [[nodiscard]] static int TotalActive();
    [[nodiscard]] static int TotalPlaying();

    // Scales every scaled and unscaled tween (1 by default).
    static void SetTimeScale(float scale);
    [[nodiscard]] static float timeScale();
    // The ease of new tweens (OutQuad by default).
    static void SetDefaultEase(Ease ease);
    [[nodiscard]] static Ease defaultEase();
    // Room for this many tweens without growing.
    static void SetCapacity(std::size_t tweens);
    // Drops every tween without callbacks and restores the defaults (for a
    // fresh start and for tests).
    static void Reset();
};

// Calls `callback` after `seconds` (scaled time, or real time with ignoreTimeScale).
std::shared_ptr<Tween> DelayedCall(float seconds, std::function<void()> callback, bool ignoreTimeScale = true);

}  // namespace tween
