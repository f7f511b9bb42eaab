/*
 * Binds once to the Tick function of the support.frame module, then forwards each frame phase to
 * it as a number; without that function, updates only release pending references.
 */
#include "runtime/lua/LuaFrameDriver.h"

#include "runtime/engine/Time.h"
#include "runtime/lua/LuaState.h"

namespace lua {

LuaFrameDriver::LuaFrameDriver(LuaState& state) : state_(state) {
    if (!state_.Start()) return;
    if (auto frame = state_.Require("support.frame")) tick_ = LuaTable(*frame).GetFunction("Tick");
}

void LuaFrameDriver::Update(FramePhase phase, float deltaTime, float unscaledDeltaTime) {
    state_.ReleasePending();
    if (tick_) tick_.Call(static_cast<int>(phase), deltaTime, unscaledDeltaTime);
}

void LuaFrameDriver::Update(FramePhase phase) {
    Update(phase, engine::Time::deltaTime(), engine::Time::unscaledDeltaTime());
}

}  // namespace lua
