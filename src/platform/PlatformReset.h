#pragma once
// The platform layer's process-wide objects (platform interface, request
// handlers, result store, component singletons, answer object, clocks, click
// guard, cipher settings, the simulated ad and analytics clients) back to the
// state a new process finds. Part of the game's reset point (GameReset.h).
namespace GameCenterSDK {

void ResetPlatformState();

}  // namespace GameCenterSDK
