#pragma once
// The scripts' view of the per-module audio manager: members of
// Kestrune.AudioManager (the type LuaHelper.GetAudioManager answers) and the
// music source type engine.AudioSource that GetMusicAudioSource answers.
//
//   local audio = Kestrune.LuaHelper.GetAudioManager("Garden")
//   local id = audio:PlayMusic("garden_theme")
//   audio:FadeOut(id, 0, 1.5)
//   Kestrune.AudioManager.SetSoundSwitchState(false)
//
// Positions (PlayMusic/PlaySound) are accepted as nil, a table {x, y, z} or
// {x = .., y = .., z = ..}, or any object; they are not used.
#include "runtime/audio/AudioSource.h"
#include "runtime/lua/Liveness.h"
#include "runtime/lua/LuaState.h"

namespace lua {
// A source destroyed with its manager reads as nil in Lua.
template <>
struct Liveness<audio::AudioSource> {
    static bool IsAlive(const audio::AudioSource& source) { return !source.destroyed(); }
};
}  // namespace lua

namespace Kestrune {

// Adds the audio manager's Lua-visible operations. Runs off the main thread
// on the Lua host's worker, like every registration of LuaBindings.
void RegisterAudioManagerLua(lua::LuaState& state);

}  // namespace Kestrune
