// The scripts' view of the audio manager: every Lua form reaches the manager
// operation it stands for, with the arguments of its full form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "resources/AudioManager.h"
#include "resources/AudioManagerLua.h"
#include "resources/AudioManagerTestSupport.h"
#include "resources/LuaHostTypes.h"
#include "runtime/audio/AudioTestSupport.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/lua/LuaState.h"
#include "support/LuaStackGuard.h"

namespace {

using Kestrune::AudioManager;
using engine::PlayerPrefs;
using testing_support::FakeClipSource;

// Each test gets its own Lua state, with the host types and the audio manager registered, and a
// fake clip source that records the loads asked of it. A test calls NewManager first, because the
// scripts reach the manager through the global it sets. It then drives the manager with Run or Id
// and checks the outcome from C++.
class AudioManagerLua : public testing_support::AudioTest {
protected:
    AudioManagerLua() {
        Kestrune::RegisterHostLuaTypes(lua);
        Kestrune::RegisterAudioManagerLua(lua);
        clips = std::make_shared<FakeClipSource>();
        // Each of these clips sits under two bundles, so the load asked for tells which form ran:
        // PlayMusic('song') asks for song/song, PlayMusic('Audio', 'song') for Audio/song.
        for (const char* clip : {"song", "click"}) {
            clips->AddClip("Audio", clip, 1.0f);
            clips->AddClip(clip, clip, 1.0f);
        }
        clips->AddClip("Audio", "ui_open", 1.0f);
        clips->AddClip("Audio", "ui_close", 1.0f);
    }

    // Points the global audio at a newly made manager, so a second call moves later scripts to the
    // new one. The object name is part of the error lines that tests below compare, so the two
    // must change together.
    std::shared_ptr<AudioManager> NewManager() {
        auto manager = engine::GameObject::Create("AudioManager(Garden)")->AddComponent<AudioManager>();
        manager->Initialize(clips);
        lua.SetGlobal("audio", manager);
        return manager;
    }

    void Run(const std::string& code) {
        testing_support::LuaStackGuard guard(lua.L(), code);
        EXPECT_TRUE(lua.DoString(code)) << code << "\n" << (log.Errors().empty() ? "" : log.Errors().back());
    }
    // Stores the value of a Lua expression in the global id and reads it back. A value that is no
    // integer gives -100, which stays distinct from the -1 of a play that was refused.
    int Id(const std::string& code) {
        Run("id = " + code);
        return lua.GetGlobal<int>("id").value_or(-100);
    }

    lua::LuaState lua;
    // Shared with the managers NewManager makes, so a test can read asked or call Deliver on the
    // source they load from.
    std::shared_ptr<FakeClipSource> clips;
};

TEST_F(AudioManagerLua, EveryPlayFormReachesItsFullForm) {
    struct Case {
        const char* code;
        const char* asked;  // the bundle and clip loaded
        bool music;
        // The values in the rows are exact in binary floating point, so the checks below can use
        // plain equality.
        float volume, pitch;
        bool loop;
    } cases[] = {
        {"audio:PlayMusic('song')", "song/song", true, 1, 1, true},
        {"audio:PlayMusic('Audio', 'song')", "Audio/song", true, 1, 1, true},
        {"audio:PlayMusic('song', false)", "song/song", true, 1, 1, false},
        {"audio:PlayMusic('Audio', 'song', false)", "Audio/song", true, 1, 1, false},
        {"audio:PlayMusic('song', {1, 2, 3}, 0.5, 1.5, false)", "song/song", true, 0.5f, 1.5f, false},
        {"audio:PlayMusic('Audio', 'song', nil, 0.25, 2, true)", "Audio/song", true, 0.25f, 2, true},
        {"audio:PlaySound('Audio', 'click')", "Audio/click", false, 1, 1, false},
        {"audio:PlaySound('Audio', 'click', {x = 1, y = 2})", "Audio/click", false, 1, 1, false},
        {"audio:PlaySound('click', nil, 0.5, 0.75, true)", "click/click", false, 0.5f, 0.75f, true},
        {"audio:PlaySound('Audio', 'click', {}, 0.75, 0.5, false)", "Audio/click", false, 0.75f, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto manager = NewManager();
        // With asynchronous loading off, the source already plays when the call returns, and no
        // Deliver is needed.
        Run("audio:SetAudioLoadingMode(false)");
        // The rows share one clip source, so without this the list would still hold the loads of
        // earlier rows.
        clips->asked.clear();
        const int id = Id(c.code);
        // The lines below dereference the info of this id, so a refused play has to end the test
        // here.
        ASSERT_NE(id, -1);
        EXPECT_EQ(clips->asked, std::vector<std::string>{c.asked});
        // The manager is new in each row, so after a sound its music ID is still -1.
        EXPECT_EQ(manager->GetMusicID(), c.music ? id : -1);
        auto source = manager->TryGetAudioSourceInfo(id)->source;
        EXPECT_TRUE(source->isPlaying());
        EXPECT_EQ(source->volume(), c.volume);
        EXPECT_EQ(source->pitch(), c.pitch);
        EXPECT_EQ(source->loop(), c.loop);
    }
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(AudioManagerLua, SharedSettingsAreStaticsOfTheClass) {
    auto manager = NewManager();
    Run("Kestrune.AudioManager.SetSoundSwitchState(false)");
    EXPECT_EQ(PlayerPrefs::GetInt("Lobby_Sound_OnOff", 1), 0);
    EXPECT_EQ(Id("audio:PlaySound('Audio', 'click')"), -1);
    Run("Kestrune.AudioManager.SetMusicVolume(0.5) Kestrune.AudioManager.SetSoundVolume(2)");
    Run("on = Kestrune.AudioManager.GetSoundSwitchState() volume = Kestrune.AudioManager.GetSoundVolume()");
    EXPECT_EQ(lua.GetGlobal<bool>("on"), false);
    // The volume was set to 2 and reads back as 1, the top of the range.
    EXPECT_EQ(lua.GetGlobal<float>("volume"), 1.0f);
    Run("volume = Kestrune.AudioManager.GetMusicVolume() on = Kestrune.AudioManager.GetMusicSwitchState()");
    EXPECT_EQ(lua.GetGlobal<float>("volume"), 0.5f);
    EXPECT_EQ(lua.GetGlobal<bool>("on"), true);

    Run("audio:SetAudioLoadingMode(false)");
    const int music = Id("audio:PlayMusic('Audio', 'song')");
    // Switching music off sets the playing source to volume 0 and leaves its id valid. Switching
    // it on below brings the source to 1, not to the 0.5 given to SetMusicVolume.
    Run("Kestrune.AudioManager.MusicOnOff(0)");
    EXPECT_EQ(PlayerPrefs::GetInt("Lobby_Music_OnOff", 1), 0);
    EXPECT_EQ(manager->TryGetAudioSourceInfo(music)->source->volume(), 0.0f);
    Run("Kestrune.AudioManager.SoundOnOff(1) Kestrune.AudioManager.MusicOnOff(1)");
    EXPECT_TRUE(AudioManager::canPlaySound);
    EXPECT_EQ(manager->TryGetAudioSourceInfo(music)->source->volume(), 1.0f);
}

TEST_F(AudioManagerLua, ControlByIdAndTheMusicSource) {
    auto manager = NewManager();
    const int open = Id("audio:PlaySound('Audio', 'ui_open')");
    const int close = Id("audio:PlaySound('Audio', 'ui_close')");
    const int music = Id("audio:PlayMusic('Audio', 'song')");
    EXPECT_EQ(manager->GetState(open), AudioManager::kStateLoading) << "the manager loads asynchronously";
    // The three sources are still loading until this hands over their clips; the pause and stop
    // steps below start from playing sources.
    clips->Deliver();

    Run("audio:Pause(" + std::to_string(open) + ")");
    EXPECT_EQ(manager->GetState(open), AudioManager::kStatePaused);
    Run("audio:UnPause(" + std::to_string(open) + ") audio:PauseAll()");
    EXPECT_EQ(manager->GetState(close), AudioManager::kStatePaused);
    Run("audio:UnPauseAll()");
    EXPECT_EQ(manager->GetState(music), AudioManager::kStatePlaying);
    // A string selects by clip name, so ui_open plays on until the prefix call stops it; a number,
    // as further down, selects by id.
    Run("audio:Stop('ui_close')");
    EXPECT_EQ(manager->GetState(close), AudioManager::kStateStopped);
    EXPECT_EQ(manager->GetState(open), AudioManager::kStatePlaying);
    Run("audio:StopByPrefix('ui_')");
    EXPECT_EQ(manager->GetState(open), AudioManager::kStateStopped);

    EXPECT_EQ(Id("audio:GetMusicID()"), music);
    Run("audio:FadeOut(" + std::to_string(music) + ", 0.2, 0.5)");
    // At 0.02 s a frame this is 0.6 s, enough for the fade to settle at 0.2. The music keeps
    // playing after the fade.
    RunFrames(30);
    Run("volume = audio:GetMusicAudioSource().volume playing = audio:GetMusicAudioSource().isPlaying");
    EXPECT_EQ(lua.GetGlobal<float>("volume"), 0.2f);
    EXPECT_EQ(lua.GetGlobal<bool>("playing"), true);
    Run("audio:FadeIn(audio:GetMusicID(), 0, 0.9, 0)");
    // No frame runs after FadeIn, so the final volume must be set by the time the call returns.
    EXPECT_EQ(manager->GetMusicAudioSource()->volume(), 0.9f);
    Run("audio:Stop(audio:GetMusicID())");
    EXPECT_EQ(manager->GetState(music), AudioManager::kStateStopped);
    Run("audio:PlayMusic('Audio', 'song') audio:StopAll()");
    EXPECT_EQ(manager->GetState(music), AudioManager::kStateStopped);

    Run("audio:SetMusicSampleParams(true, 0, 0, 5)");
    // Comparing the whole list also shows that no earlier step of this test logged an error.
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"[ERROR] AudioManager AudioManager(Garden): SetMusicSampleParams "
                                                     "with 0 samples refused, expected 1 or more"});
    Run("audio:SetMusicSampleParams(true, 64, 0, 5) sample = audio:GetMusicSampleData(3)");
    EXPECT_EQ(lua.GetGlobal<float>("sample"), 0.0f) << "no music plays";
}

TEST_F(AudioManagerLua, WrongArgumentsAreALuaErrorNamingTheOperation) {
    NewManager();
    {
        // Run expects success, so these failing calls use DoString directly under a guard of their
        // own.
        testing_support::LuaStackGuard guard(lua.L());
        EXPECT_FALSE(lua.DoString("audio:PlaySound(true)"));
        EXPECT_FALSE(lua.DoString("audio:FadeOut('x', 'y')"));
    }
    // The lines below index both entries, so a wrong count must stop the test first.
    ASSERT_EQ(log.Errors().size(), 2u);
    EXPECT_NE(log.Errors()[0].find("PlaySound"), std::string::npos) << log.Errors()[0];
    EXPECT_NE(log.Errors()[1].find("FadeOut"), std::string::npos) << log.Errors()[1];

    // A nil resource manager is no Lua error: the script runs through, and the manager refuses the
    // call with a log line.
    Run("audio:Initialize(nil)");
    EXPECT_TRUE(log.HasContaining("[ERROR] AudioManager AudioManager(Garden): Initialize without a resource manager "
                                  "refused"));
}

}  // namespace
