#pragma once
// The per-frame driver of the Lua side as a component of "Managers": in each
// frame phase (Update, LateUpdate, FixedUpdate) it ticks the Lua handlers,
// timers and routine waits of that phase. The Lua host adds it when the
// scripts start and unbinds it before the state closes.
#include <memory>

#include "runtime/engine/Behaviour.h"
#include "runtime/lua/LuaFrameDriver.h"
#include "runtime/lua/LuaState.h"

namespace Kestrune {

class LuaLooper : public engine::Behaviour {
public:
    // Starts the state's support scripts when that has not happened yet.
    explicit LuaLooper(lua::LuaState& state);

    // Whether the support scripts run, so the phases reach Lua.
    [[nodiscard]] bool IsBound() const { return driver_ && driver_->IsBound(); }
    // Stops driving the state (it is about to close).
    void Unbind() { driver_.reset(); }

private:
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

    std::unique_ptr<lua::LuaFrameDriver> driver_;
};

}  // namespace Kestrune
