#pragma once
// How long an effect object plays, read off its particle systems: the
// combination effects wait on it before they clear the board.
namespace engine {
class GameObject;
}

namespace Corvela {

// Over the emitting particle systems of the object and its active children:
// -1 when any loops (a negative wait counts as no wait); otherwise the
// largest start delay plus lifetime (plus the duration too, when the system
// emits by distance); 0 when there is none.
[[nodiscard]] float EffectLength(const engine::GameObject& effect);

// The length the board schedules on: the effect's own, or `nominal` when the
// effect object is missing, so gameplay never waits on an absent effect.
[[nodiscard]] float EffectLengthOr(const engine::GameObject* effect, float nominal);

}  // namespace Corvela
