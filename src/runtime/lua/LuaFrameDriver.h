#pragma once
// Drives the Lua side of a frame: the Lua handlers, timers and coroutine
// waits of each frame phase (support scripts frame.lua, timer.lua and
// coroutine.lua). The engine's frame loop calls Update once per phase and
// frame; each call first releases Lua references dropped on other threads.
#include "runtime/lua/LuaFunction.h"

namespace lua {

class LuaState;

enum class FramePhase { Update = 0, LateUpdate = 1, FixedUpdate = 2 };

class LuaFrameDriver {
public:
    // Starts the state's support scripts when that has not happened yet.
    explicit LuaFrameDriver(LuaState& state);

    // Whether the support scripts are running; a driver without them does nothing.
    [[nodiscard]] bool IsBound() const { return static_cast<bool>(tick_); }

    void Update(FramePhase phase, float deltaTime, float unscaledDeltaTime);
    // The same with the engine clock's steps (inside FixedUpdate they are the fixed steps).
    void Update(FramePhase phase);

private:
    LuaState& state_;
    LuaFunction tick_;
};

}  // namespace lua
