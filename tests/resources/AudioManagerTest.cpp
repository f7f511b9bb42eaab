/*
 * Runs AudioManager components against clips held in memory, with time moved on by RunFrames in
 * steps of 20 ms. A play call returns a source id, and the tests follow that id through loading,
 * playing, paused and stopped, and then back to the pool when a periodic sweep collects it. In the
 * default loading mode a clip arrives once the test calls Deliver(); after
 * SetAudioLoadingMode(false) it is there when the play call returns. Switches and volumes are
 * static and stored in PlayerPrefs, so a change made through the class reaches all the managers of
 * a test.
 */
#include "resources/AudioManager.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resources/AudioManagerTestSupport.h"
#include "runtime/audio/AudioTestSupport.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/PlayerPrefs.h"

namespace {

using Kestrune::AudioClipCallback;
using Kestrune::AudioManager;
using testing_support::FakeClipSource;
using engine::PlayerPrefs;

class AudioManagerTest : public testing_support::AudioTest {
protected:
    // The lengths matter to the frame counts below: click (5 frames) ends well before the first
    // sweep at frame 31, the ui clips (50 frames) outlast one sweep and the songs (100 frames)
    // outlast three.
    AudioManagerTest() {
        clips = std::make_shared<FakeClipSource>();
        clips->AddClip("Audio", "click", 0.1f);
        clips->AddClip("Audio", "song", 2.0f);
        clips->AddClip("Audio", "song2", 2.0f);
        clips->AddClip("Audio", "ui_open", 1.0f);
        clips->AddClip("Audio", "ui_close", 1.0f);
        // Written straight into the map instead of through AddClip: the lookup succeeds and the
        // decoder then rejects the bytes. A clip with no entry at all fails one step earlier.
        clips->files["Audio/broken"] = {'n', 'o', 'p', 'e'};
    }

    // The object's name, such as "AudioManager(Garden)", comes back in error texts and as the name
    // of a music source made on demand. With initialize false the manager is never given a clip
    // source.
    std::shared_ptr<AudioManager> NewManager(const std::string& module, bool initialize = true) {
        auto manager = engine::GameObject::Create("AudioManager(" + module + ")")->AddComponent<AudioManager>();
        if (initialize) manager->Initialize(clips);
        return manager;
    }

    // Yields null for an id the manager does not know. Most callers dereference the result at
    // once, so pass an id that this same manager returned.
    std::shared_ptr<audio::AudioSource> SourceOf(AudioManager& manager, int id) {
        auto info = manager.TryGetAudioSourceInfo(id);
        return info ? info->source : nullptr;
    }

    // Shared by the managers of a test, so one Deliver() answers the waiting loads of all of them.
    std::shared_ptr<FakeClipSource> clips;
};

TEST_F(AudioManagerTest, SwitchesAndVolumesAreSharedByAllManagersAndKeptInPreferences) {
    PlayerPrefs::SetInt("Lobby_Music_OnOff", 2);  // anything but 1 is off
    PlayerPrefs::SetFloat("Lobby_Sound_Volume", 0.25f);
    auto garden = NewManager("Garden");
    // Only two of the four settings were stored above; the sound switch and the music volume show
    // their defaults, on and 1.0.
    EXPECT_FALSE(AudioManager::canPlayMusic);
    EXPECT_TRUE(AudioManager::canPlaySound);
    EXPECT_EQ(AudioManager::musicVolume, 1.0f);
    EXPECT_EQ(AudioManager::soundVolume, 0.25f);

    // No volume is negative, so reading 0.25 afterwards proves that registering the target calls
    // it at once with the current volume.
    float toolkit = -1;
    AudioManager::SetToolkitSoundVolumeTarget([&](float v) { toolkit = v; });
    EXPECT_EQ(toolkit, 0.25f);
    auto match3 = NewManager("Match3");
    AudioManager::SetSoundSwitchState(false);
    EXPECT_EQ(toolkit, 0.0f) << "the toolkit's click sounds follow the switch";
    EXPECT_EQ(match3->PlaySound("Audio", "click"), -1);
    EXPECT_EQ(garden->PlaySound("Audio", "click"), -1);
    // Both values lie outside 0 to 1 and are clamped: 1.5 is stored as 1.0 and -1.0 as 0.0, as the
    // preferences show below.
    AudioManager::SetMusicVolume(1.5f);
    AudioManager::SetSoundVolume(-1.0f);
    EXPECT_EQ(AudioManager::audioMgrList(), (std::vector<AudioManager*>{garden.get(), match3.get()}));

    PlayerPrefs::ResetForTests();  // what a new run finds in the file
    // Each fallback differs from the expected value, so a key that was never saved fails the check
    // instead of passing by its default.
    EXPECT_EQ(PlayerPrefs::GetInt("Lobby_Sound_OnOff", 1), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("Lobby_Music_Volume", 0), 1.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat("Lobby_Sound_Volume", 1), 0.0f);
    EXPECT_FALSE(AudioManager::GetSoundSwitchState());
    // The target is static and its lambda refers to the local variable toolkit; it has to be
    // cleared before that variable goes out of scope.
    AudioManager::SetToolkitSoundVolumeTarget(nullptr);
}

TEST_F(AudioManagerTest, MusicOnOffAndSoundOnOffReachEveryManagersSources) {
    auto garden = NewManager("Garden");
    auto match3 = NewManager("Match3");
    garden->SetAudioLoadingMode(false);
    match3->SetAudioLoadingMode(false);
    int gardenMusic = garden->PlayMusic("Audio", "song");
    int match3Music = match3->PlayMusic("Audio", "song2");
    int sound = match3->PlaySound("Audio", "ui_open");

    // MusicOnOff moves the switch and the volume together: 0 stores switch 0 and volume 0, and 1
    // brings the playing sources back to 1.0. Sound sources keep their volume, and SoundOnOff
    // leaves music alone in the same way.
    AudioManager::MusicOnOff(0);
    EXPECT_EQ(PlayerPrefs::GetInt("Lobby_Music_OnOff", 1), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("Lobby_Music_Volume", 1), 0.0f);
    EXPECT_EQ(SourceOf(*garden, gardenMusic)->volume(), 0.0f);
    EXPECT_EQ(SourceOf(*match3, match3Music)->volume(), 0.0f);
    EXPECT_EQ(SourceOf(*match3, sound)->volume(), 1.0f);
    AudioManager::MusicOnOff(1);
    EXPECT_TRUE(AudioManager::GetMusicSwitchState());
    EXPECT_EQ(SourceOf(*garden, gardenMusic)->volume(), 1.0f);

    AudioManager::SoundOnOff(0);
    EXPECT_EQ(SourceOf(*match3, sound)->volume(), 0.0f);
    EXPECT_EQ(SourceOf(*match3, match3Music)->volume(), 1.0f);
    EXPECT_FALSE(AudioManager::canPlaySound);
}

TEST_F(AudioManagerTest, PlayingBeforeInitializeIsAnError) {
    auto manager = NewManager("Garden", false);
    EXPECT_EQ(manager->PlaySound("Audio", "click"), -1);
    EXPECT_EQ(manager->PlayMusic("song"), -1);
    const std::string id = std::to_string(manager->GetInstanceID());
    // Comparing the whole list also proves that each refused call logs exactly one error.
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                                "[ERROR] Play sound error! please initialize first! instance id: " + id,
                                "[ERROR] Play music error! please initialize first! instance id: " + id}));
    EXPECT_EQ(manager->usedSourceCount(), 0u);
}

// The two switches act differently. A sound that is switched off is dropped with id -1, while
// music gets a source and plays at volume 0, so that switching it on can make it audible without a
// new play call.
TEST_F(AudioManagerTest, SwitchedOffSoundCreatesNoSourceAndSwitchedOffMusicPlaysSilently) {
    auto manager = NewManager("Garden");
    manager->SetAudioLoadingMode(false);
    AudioManager::SetSoundSwitchState(false);
    AudioManager::SetMusicSwitchState(false);
    EXPECT_EQ(manager->PlaySound("Audio", "click"), -1);
    EXPECT_EQ(manager->usedSourceCount(), 0u);
    // The -1 of a refused play can be passed to GetState and reads as stopped, so callers need no
    // special case.
    EXPECT_EQ(manager->GetState(-1), AudioManager::kStateStopped);
    int music = manager->PlayMusic("Audio", "song");
    ASSERT_NE(music, -1);
    EXPECT_EQ(manager->GetState(music), AudioManager::kStatePlaying);
    EXPECT_EQ(SourceOf(*manager, music)->volume(), 0.0f);
}

TEST_F(AudioManagerTest, TwoSoundsOfOneUncachedClipShareTheLoadAndBothPlay) {
    auto manager = NewManager("Garden");
    ASSERT_TRUE(manager->asyncFlag()) << "managers load asynchronously from their first wake";
    int first = manager->PlaySound("Audio", "click");
    int second = manager->PlaySound("Audio", "click");
    EXPECT_NE(first, second);
    // The second play joins the load already under way instead of sending its own request, and the
    // single delivery starts both sources.
    EXPECT_EQ(clips->pending.size(), 1u);
    EXPECT_TRUE(manager->isLoadingClip("click"));
    EXPECT_EQ(manager->GetState(first), AudioManager::kStateLoading);
    clips->Deliver();
    EXPECT_FALSE(manager->isLoadingClip("click"));
    EXPECT_EQ(manager->GetState(first), AudioManager::kStatePlaying);
    EXPECT_EQ(manager->GetState(second), AudioManager::kStatePlaying);
    EXPECT_EQ(manager->Get("click")->name(), "click");

    int third = manager->PlaySound("Audio", "click");  // cached: plays at once
    EXPECT_EQ(manager->GetState(third), AudioManager::kStatePlaying);
    EXPECT_TRUE(clips->pending.empty());
}

TEST_F(AudioManagerTest, WaitingCallbacksRunInRequestOrder) {
    auto manager = NewManager("Garden");
    std::vector<int> order;
    // Each callback records its number, negated if it got no clip, so the final list checks both
    // the order and the success of the loads.
    manager->LoadAudioClipAsync("Audio", "song", AudioClipCallback([&](auto clip) { order.push_back(clip ? 1 : -1); }));
    manager->LoadAudioClipAsync("song", AudioClipCallback([&](auto clip) { order.push_back(clip ? 2 : -2); }));
    clips->Deliver();
    // Nothing is delivered after this request, so 3 gets into the list only if a cached clip
    // reaches its callback before the call returns.
    manager->LoadAudioClipAsync("song", AudioClipCallback([&](auto clip) { order.push_back(clip ? 3 : -3); }));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(AudioManagerTest, PlayMusicWhileMusicPlaysReusesTheSameSource) {
    auto manager = NewManager("Garden");
    manager->SetAudioLoadingMode(false);
    int id = manager->PlayMusic("Audio", "song");
    EXPECT_EQ(manager->GetMusicID(), id);
    auto source = manager->GetMusicAudioSource();
    EXPECT_EQ(source, SourceOf(*manager, id));
    // The running source takes over the new clip and loop flag under its old id, so an id or
    // source pointer held by a caller stays good when the track changes.
    EXPECT_EQ(manager->PlayMusic("Audio", "song2", false), id);
    EXPECT_EQ(source->clip()->name(), "song2");
    EXPECT_FALSE(source->loop());
    EXPECT_EQ(manager->usedSourceCount(), 1u);

    manager->SetAudioLoadingMode(true);
    EXPECT_EQ(manager->PlayMusic("Audio", "ui_close", true), id);
    // The source was playing song2 until now; while a replacement clip is on its way the state
    // reads loading.
    EXPECT_EQ(manager->GetState(id), AudioManager::kStateLoading);
    clips->Deliver();
    ASSERT_TRUE(source->clip());
    EXPECT_EQ(source->clip()->name(), "ui_close");
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioManagerTest, PlayMusicWhileTheFirstMusicLoadsKeepsOneMusicSource) {
    auto manager = NewManager("Garden");
    int first = manager->PlayMusic("Audio", "song");
    EXPECT_EQ(manager->GetMusicID(), -1) << "the music counts once its clip is there";
    EXPECT_EQ(manager->PlayMusic("Audio", "song2"), first);
    // Both requests are waiting and are answered in the order they were made, song and then song2,
    // on the same source.
    clips->Deliver();
    EXPECT_EQ(manager->GetMusicID(), first);
    EXPECT_EQ(manager->usedSourceCount(), 1u);
    // Fetched after the count check because GetMusicAudioSource makes a source when the manager
    // has no music, which would change the count.
    auto source = manager->GetMusicAudioSource();
    ASSERT_TRUE(source->clip());
    EXPECT_EQ(source->clip()->name(), "song2") << "the later request wins";

    // A first music stopped while it loads is no music any more: the next one takes a source of its own.
    auto other = NewManager("Match3");
    int stopped = other->PlayMusic("Audio", "ui_open");
    other->Stop(stopped);
    int next = other->PlayMusic("Audio", "ui_close");
    EXPECT_NE(next, stopped);
    // This also delivers the clip of the stopped request, which must neither start that source nor
    // take the place of the new music.
    clips->Deliver();
    EXPECT_EQ(other->GetMusicID(), next);
    EXPECT_FALSE(other->TryGetAudioSourceInfo(stopped)->isPlaying());
}

TEST_F(AudioManagerTest, AFinishedSoundReturnsToThePoolAtTheNextSweep) {
    auto manager = NewManager("Garden");
    manager->SetAudioLoadingMode(false);
    int id = manager->PlaySound("Audio", "click");  // 0.1 s
    int music = manager->PlayMusic("Audio", "song", false);  // 2 s
    // Six frames are 0.12 s, just past the 0.1 s clip. The state is stopped at once, but the
    // source still counts as used until a sweep collects it.
    RunFrames(6);
    EXPECT_EQ(manager->GetState(id), AudioManager::kStateStopped);
    EXPECT_EQ(manager->usedSourceCount(), 2u);
    RunFrames(24);  // 30 frames: no sweep yet
    EXPECT_EQ(manager->unusedSourceCount(), 0u);
    RunFrames(1);  // the 31st frame sweeps
    EXPECT_EQ(manager->unusedSourceCount(), 1u);
    // The info stays reachable by id while its source is pooled, with the game object inactive and
    // the clip released.
    auto info = manager->TryGetAudioSourceInfo(id);
    EXPECT_FALSE(info->gameObject->activeSelf());
    EXPECT_EQ(info->source->clip(), nullptr);

    EXPECT_EQ(manager->PlaySound("Audio", "ui_open"), id) << "the pooled source keeps its id";
    EXPECT_TRUE(info->gameObject->activeSelf());
    EXPECT_EQ(info->name, "ui_open");

    // 131 frames have now passed, or 2.62 s. The 2 s song ended near frame 100 and a later sweep
    // has taken its source, which resets the music id to -1.
    RunFrames(100);  // the music ends and is swept
    EXPECT_EQ(manager->GetMusicID(), -1);
    EXPECT_EQ(manager->GetState(music), AudioManager::kStateStopped);
    EXPECT_NE(manager->PlayMusic("Audio", "song"), -1);
}

TEST_F(AudioManagerTest, PausingTheApplicationPutsTheSweepOff) {
    auto manager = NewManager("Garden");
    manager->SetAudioLoadingMode(false);
    manager->PlaySound("Audio", "click");
    RunFrames(20);
    player().SetApplicationPaused(true);
    player().SetApplicationPaused(false);
    // 20 + 11 frames would be enough for a sweep without the pause. The count starts again at the
    // pause, so the sweep comes 31 frames after it, at the end of the next 20.
    RunFrames(11);
    EXPECT_EQ(manager->unusedSourceCount(), 0u);
    RunFrames(20);
    EXPECT_EQ(manager->unusedSourceCount(), 1u);
}

TEST_F(AudioManagerTest, FadesReachTheirTargetExactly) {
    auto manager = NewManager("Garden");
    manager->SetAudioLoadingMode(false);
    int id = manager->PlayMusic("Audio", "song");
    auto source = SourceOf(*manager, id);
    // Falls from 1.0 to 0.2 in one second. After 25 frames (0.5 s) half of the 0.8 is gone,
    // leaving 0.6; after 55 frames the volume must equal the target exactly, with no rounding left
    // over from the steps.
    manager->FadeOut(id, 0.2f, 1.0f);
    RunFrames(25);
    EXPECT_NEAR(source->volume(), 0.6f, 0.03f);
    RunFrames(30);
    EXPECT_EQ(source->volume(), 0.2f);

    manager->FadeIn(id, 0.0f, 1.0f, 0.5f);  // rises from 0.2, not from 0
    // One frame is 4% of the 0.5 s fade, so the volume has risen only slightly. Starting from the
    // 0.0 passed in would put it below 0.2.
    RunFrames(1);
    EXPECT_GT(source->volume(), 0.2f);
    EXPECT_LT(source->volume(), 0.3f);
    RunFrames(30);
    EXPECT_EQ(source->volume(), 1.0f);

    // Two frames into a two-second fade the volume is still near 1.0, so the 0.0 below can only
    // come from the fade being cut short.
    manager->FadeOut(id, 0.0f, 2.0f);
    RunFrames(2);
    source->SetClip(nullptr);  // no clip any more: the fade ends at its target
    RunFrames(1);
    EXPECT_EQ(source->volume(), 0.0f);
    manager->FadeIn(12345, 0, 1, 1);  // unknown ids do nothing
}

TEST_F(AudioManagerTest, AZeroSecondFadeSetsTheVolumeAtOnce) {
    auto manager = NewManager("Garden");
    manager->SetAudioLoadingMode(false);
    int id = manager->PlayMusic("Audio", "song");
    manager->FadeOut(id, 0.3f, 0.0f);
    EXPECT_EQ(SourceOf(*manager, id)->volume(), 0.3f);
    manager->FadeIn(id, 0.0f, 0.8f, 0.0f);
    EXPECT_EQ(SourceOf(*manager, id)->volume(), 0.8f);
    // The extra frames show that no fade is left running that could still move the volume.
    RunFrames(2);
    EXPECT_EQ(SourceOf(*manager, id)->volume(), 0.8f);
}

TEST_F(AudioManagerTest, PauseAndStopByIdClipNameAndPrefix) {
    auto manager = NewManager("Garden");
    manager->SetAudioLoadingMode(false);
    int open = manager->PlaySound("Audio", "ui_open");
    int close = manager->PlaySound("Audio", "ui_close");
    int song = manager->PlaySound("Audio", "song");

    manager->Pause(open);
    EXPECT_EQ(manager->GetState(open), AudioManager::kStatePaused);
    // 40 frames include the sweep at frame 31. They take 0.8 s, so the one-second ui_close is
    // still playing when it is paused further down.
    RunFrames(40);  // paused sources survive the sweep
    EXPECT_EQ(manager->GetState(open), AudioManager::kStatePaused);
    manager->UnPause(open);
    EXPECT_EQ(manager->GetState(open), AudioManager::kStatePlaying);

    manager->PauseAll();
    EXPECT_EQ(manager->GetState(song), AudioManager::kStatePaused);
    manager->UnPauseAll();
    EXPECT_EQ(manager->GetState(song), AudioManager::kStatePlaying);

    manager->Stop("song");
    EXPECT_EQ(manager->GetState(song), AudioManager::kStateStopped);
    EXPECT_EQ(manager->GetState(open), AudioManager::kStatePlaying);
    manager->Pause(close);
    // Matches one playing source and one paused source; both must end up stopped.
    manager->StopByPrefix("ui_");
    EXPECT_EQ(manager->GetState(open), AudioManager::kStateStopped);
    EXPECT_EQ(manager->GetState(close), AudioManager::kStateStopped) << "a stop clears the pause mark";

    int again = manager->PlaySound("Audio", "click");
    manager->Pause(again);
    manager->StopAll();
    EXPECT_EQ(manager->GetState(again), AudioManager::kStateStopped);
    // Ids that were never handed out are ignored by Stop and Pause.
    manager->Stop(999);
    manager->Pause(999);
    // A sweep comes every 31 frames, so this run contains one whatever the count stood at, and all
    // four stopped sources go back to the pool.
    RunFrames(31);
    EXPECT_EQ(manager->usedSourceCount(), 0u);
}

TEST_F(AudioManagerTest, AClipThatDoesNotDecodePlaysNothingAndIsAskedForAgain) {
    auto manager = NewManager("Garden");
    int id = manager->PlaySound("Audio", "broken");
    EXPECT_EQ(manager->GetState(id), AudioManager::kStateLoading);
    clips->Deliver();
    EXPECT_TRUE(log.Has(engine::LogType::Error, "audio clip broken: not a WAV or Ogg Vorbis file"));
    EXPECT_EQ(manager->GetState(id), AudioManager::kStateStopped);
    EXPECT_EQ(manager->Get("broken"), nullptr);
    RunFrames(31);
    EXPECT_EQ(manager->unusedSourceCount(), 1u) << "its source goes back to the pool";

    // Deliver() emptied the queue, so the one pending request is a new one.
    manager->PlaySound("Audio", "broken");
    EXPECT_EQ(clips->pending.size(), 1u) << "a failed load is not cached";
    manager->SetAudioLoadingMode(false);
    // A clip that cannot be found still yields a real id, whose state is stopped. The -1 is
    // returned when the play itself is refused, as before Initialize or with sound switched off.
    int missing = manager->PlaySound("Audio", "no-such-clip");
    EXPECT_NE(missing, -1);
    EXPECT_EQ(manager->GetState(missing), AudioManager::kStateStopped);
}

// Stop and Pause act on a source that has no clip yet. The stop shows in the state immediately and
// outlives the arrival of the clip; the pause is remembered, and UnPause then starts the clip.
TEST_F(AudioManagerTest, AStopWhileLoadingCancelsThePlayAndAPauseStartsItPaused) {
    auto manager = NewManager("Garden");
    int stopped = manager->PlaySound("Audio", "ui_open");
    int paused = manager->PlaySound("Audio", "ui_close");
    manager->Stop(stopped);
    manager->Pause(paused);
    EXPECT_EQ(manager->GetState(stopped), AudioManager::kStateStopped);
    clips->Deliver();
    EXPECT_FALSE(SourceOf(*manager, stopped)->isPlaying());
    EXPECT_EQ(manager->GetState(paused), AudioManager::kStatePaused);
    manager->UnPause(paused);
    EXPECT_EQ(manager->GetState(paused), AudioManager::kStatePlaying);
}

TEST_F(AudioManagerTest, AManagerDestroyedBeforeItsClipArrivesIgnoresIt) {
    auto manager = NewManager("Garden");
    manager->PlaySound("Audio", "click");
    engine::Object::Destroy(manager->gameObject());
    // The manager leaves the static list by the time this frame is over. The test still holds a
    // shared_ptr, so the C++ object is alive when the clip arrives and the callback meets a
    // destroyed component, not a freed one.
    RunFrames(1);
    EXPECT_TRUE(AudioManager::audioMgrList().empty());
    clips->Deliver();
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

TEST_F(AudioManagerTest, ASampleSizeOfZeroOrLessIsRefused) {
    auto manager = NewManager("Garden");
    manager->SetMusicSampleParams(true, 0, 0, 5);
    manager->SetMusicSampleParams(true, -4, 0, 5);
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{
                  "[ERROR] AudioManager AudioManager(Garden): SetMusicSampleParams with 0 samples refused, expected 1 or more",
                  "[ERROR] AudioManager AudioManager(Garden): SetMusicSampleParams with -4 samples refused, expected 1 or more"}));
    // A clip is really playing here, so the 0.0 read below comes from sampling being off and not
    // from a missing source.
    manager->GetMusicAudioSource()->SetClip(testing_support::ConstantClip("hum", 1.0f));
    manager->GetMusicAudioSource()->Play();
    RunFrames(1);
    EXPECT_EQ(manager->GetMusicSampleData(0), 0.0f) << "sampling stayed off";
}

TEST_F(AudioManagerTest, MusicSpectrumSamplesAreReadEachFrame) {
    auto manager = NewManager("Garden");

    // A music source made on demand carries a tone on bin 10 of 64.
    auto source = manager->GetMusicAudioSource();
    // Asking for the source was enough to register it as the music: it has an id before it has a
    // clip, and is named after its manager.
    int id = manager->GetMusicID();
    EXPECT_NE(id, -1);
    EXPECT_EQ(manager->TryGetAudioSourceInfo(id)->name, "AudioManager(Garden)");
    // 64 bins cover 0 to 22050 Hz, about 344.5 Hz each, so bin 10 lies at 10 * 44100 / 128 =
    // 3445.3 Hz. The tone's amplitude of 0.5 is what that bin should read, while bin 30 stays near
    // zero.
    source->SetClip(testing_support::SineClip("tone", 1.0f, 10 * 44100.0f / 128, 0.5f));
    source->SetLoop(true);
    source->Play();
    manager->SetMusicSampleParams(true, 64, 0, 9);  // the window is kept at 5
    RunFrames(2);
    EXPECT_NEAR(manager->GetMusicSampleData(10), 0.5f, 0.05f);
    EXPECT_LT(manager->GetMusicSampleData(30), 0.05f);
    // An index past the end reads the last bin, 63.
    EXPECT_EQ(manager->GetMusicSampleData(1000), manager->GetMusicSampleData(63));
    RunFrames(40);
    EXPECT_EQ(manager->GetMusicID(), id) << "the on-demand music source is never swept";
    source->Stop();
    // No frame runs between the stop and this read, so the samples of the last frame must not be
    // handed out once the music has stopped.
    EXPECT_EQ(manager->GetMusicSampleData(10), 0.0f);
}

}  // namespace
