#include "resources/AudioManagerLua.h"

#include <memory>
#include <string>

#include "resources/AudioManager.h"
#include "resources/LuaHostTypes.h"
#include "resources/ResourceManager.h"
#include "runtime/engine/Vector3.h"
#include "runtime/lua/Registration.h"

namespace Kestrune {
namespace {

// The position argument of the play forms: every source sits at its
// manager's origin, so whatever the script passes is read leniently.
struct Position {
    engine::Vector3 value;
};

}  // namespace
}  // namespace Kestrune

namespace lua {

template <>
struct Stack<Kestrune::Position> {
    static int Match(lua_State* L, int index) {
        switch (lua_type(L, index)) {
            case LUA_TNIL:
            case LUA_TNONE:
            case LUA_TTABLE:
            case LUA_TUSERDATA: return kConvertible;
            default: return kNoMatch;
        }
    }
    static Kestrune::Position Get(lua_State* L, int index) {
        Kestrune::Position position{engine::Vector3::zero()};
        if (lua_type(L, index) != LUA_TTABLE) return position;
        // Raw reads only: no metamethod of the script's table runs here.
        const auto component = [&](const char* key, int slot) {
            lua_pushstring(L, key);
            lua_rawget(L, index);
            if (lua_type(L, -1) != LUA_TNUMBER) {
                lua_pop(L, 1);
                lua_rawgeti(L, index, slot);
            }
            const float value = lua_type(L, -1) == LUA_TNUMBER ? static_cast<float>(lua_tonumber(L, -1)) : 0.0f;
            lua_pop(L, 1);
            return value;
        };
        position.value = engine::Vector3{component("x", 1), component("y", 2), component("z", 3)};
        return position;
    }
    static std::string Name(lua_State*) { return "position"; }
};

}  // namespace lua

namespace Kestrune {
namespace {

void RegisterAudioSource(lua::LuaState& state) {
    using audio::AudioSource;
    if (lua::detail::InfoOf<AudioSource>(state.L())) return;
    state.Module("engine")
        .Class<AudioSource>("AudioSource")
        .Property(
            "volume", [](const AudioSource& source) { return source.volume(); },
            [](AudioSource& source, float volume) { source.SetVolume(volume); })
        .Property(
            "pitch", [](const AudioSource& source) { return source.pitch(); },
            [](AudioSource& source, float pitch) { source.SetPitch(pitch); })
        .Property(
            "loop", [](const AudioSource& source) { return source.loop(); },
            [](AudioSource& source, bool loop) { source.SetLoop(loop); })
        .Property(
            "mute", [](const AudioSource& source) { return source.mute(); },
            [](AudioSource& source, bool mute) { source.SetMute(mute); })
        .Property(
            "time", [](const AudioSource& source) { return source.time(); },
            [](AudioSource& source, float seconds) { source.SetTime(seconds); })
        .Property("isPlaying", [](const AudioSource& source) { return source.isPlaying(); })
        .Method("Play", &AudioSource::Play)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause)
        .Method("Stop", &AudioSource::Stop);
}

}  // namespace

void RegisterAudioManagerLua(lua::LuaState& state) {
    RegisterAudioSource(state);
    using AM = AudioManager;
    using Str = const std::string&;
    state.Module("Kestrune")
        .Class<AudioManager>("AudioManager")
        // Shared switches and volumes.
        .Static("GetMusicSwitchState", &AM::GetMusicSwitchState)
        .Static("SetMusicSwitchState", &AM::SetMusicSwitchState)
        .Static("GetSoundSwitchState", &AM::GetSoundSwitchState)
        .Static("SetSoundSwitchState", &AM::SetSoundSwitchState)
        .Static("GetMusicVolume", &AM::GetMusicVolume)
        .Static("SetMusicVolume", &AM::SetMusicVolume)
        .Static("GetSoundVolume", &AM::GetSoundVolume)
        .Static("SetSoundVolume", &AM::SetSoundVolume)
        .Static("MusicOnOff", &AM::MusicOnOff)
        .Static("SoundOnOff", &AM::SoundOnOff)
        // Set-up and music.
        .Method("Initialize",
                [](AM& manager, std::shared_ptr<AssetBundles::ResourceManager> resourceManager) {
                    manager.Initialize(resourceManager);
                })
        .Method("SetAudioLoadingMode", &AM::SetAudioLoadingMode)
        .Method("GetMusicID", &AM::GetMusicID)
        .Method("GetMusicAudioSource", &AM::GetMusicAudioSource)
        .Method("SetMusicSampleParams", &AM::SetMusicSampleParams)
        .Method("GetMusicSampleData", &AM::GetMusicSampleData)
        // Play forms, told apart by the number and kinds of the arguments.
        .Method(
            "PlayMusic", [](AM& m, Str clip) { return m.PlayMusic(clip); },
            [](AM& m, Str zip, Str clip) { return m.PlayMusic(zip, clip); },
            [](AM& m, Str clip, bool loop) { return m.PlayMusic(clip, loop); },
            [](AM& m, Str zip, Str clip, bool loop) { return m.PlayMusic(zip, clip, loop); },
            [](AM& m, Str clip, Position at, float volume, float pitch, bool loop) {
                return m.PlayMusic(clip, at.value, volume, pitch, loop);
            },
            [](AM& m, Str zip, Str clip, Position at, float volume, float pitch, bool loop) {
                return m.PlayMusic(zip, clip, at.value, volume, pitch, loop);
            })
        .Method(
            "PlaySound", [](AM& m, Str zip, Str clip) { return m.PlaySound(zip, clip); },
            [](AM& m, Str zip, Str clip, Position at) { return m.PlaySound(zip, clip, at.value); },
            [](AM& m, Str clip, Position at, float volume, float pitch, bool loop) {
                return m.PlaySound(clip, at.value, volume, pitch, loop);
            },
            [](AM& m, Str zip, Str clip, Position at, float volume, float pitch, bool loop) {
                return m.PlaySound(zip, clip, at.value, volume, pitch, loop);
            })
        // Control by id.
        .Method("FadeOut", &AM::FadeOut)
        .Method("FadeIn", &AM::FadeIn)
        .Method("Pause", &AM::Pause)
        .Method("PauseAll", &AM::PauseAll)
        .Method("UnPause", &AM::UnPause)
        .Method("UnPauseAll", &AM::UnPauseAll)
        .Method(
            "Stop", [](AM& m, int id) { m.Stop(id); }, [](AM& m, Str clipName) { m.Stop(clipName); })
        .Method("StopByPrefix", &AM::StopByPrefix)
        .Method("StopAll", &AM::StopAll);
}

}  // namespace Kestrune
