#pragma once
// How a speed-or-time argument of the garden's moves (walks, camera moves,
// tasks and sequence commands) is read.
namespace Pellorin::Garden {

// Time: a duration in seconds; Speed: world units per second.
enum class TimeValue { Time = 0, Speed = 1 };

}  // namespace Pellorin::Garden
