/*
 * Passes the three engine phases to one frame driver on the given state; once Unbind has dropped
 * the driver, each phase does nothing.
 */
#include "resources/LuaLooper.h"

namespace Kestrune {

LuaLooper::LuaLooper(lua::LuaState& state) : driver_(std::make_unique<lua::LuaFrameDriver>(state)) {}

void LuaLooper::Update() {
    if (driver_) driver_->Update(lua::FramePhase::Update);
}

void LuaLooper::LateUpdate() {
    if (driver_) driver_->Update(lua::FramePhase::LateUpdate);
}

void LuaLooper::FixedUpdate() {
    if (driver_) driver_->Update(lua::FramePhase::FixedUpdate);
}

}  // namespace Kestrune
