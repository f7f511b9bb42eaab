#pragma once
// One module's music and sound player. Each module has one, a component
// created and initialised with the module's clip source (its resource
// manager). Every sound plays on a pooled audio source named by an integer
// id that callers use to fade, pause, stop or query it (-1: nothing played);
// a manager has at most one music source. The music and sound switches and
// volumes are shared by all managers and kept in the device preferences.
// Used by the scripts (through the Lua binding) and by the garden's trees
// and conversation commands.
#include <concepts>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Delegate.h"
#include "runtime/engine/Vector3.h"

namespace AssetBundles {
class ResourceManager;
}

namespace Kestrune {

using AudioClipCallback = engine::Delegate<void(std::shared_ptr<audio::AudioClip>)>;

// Where a manager's clips come from: the module's resource manager loads
// them from its asset bundles; tests use a fake.
class IAudioClipSource {
public:
    virtual ~IAudioClipSource() = default;
    // The clip `clipName` of the bundle whose main asset is `zipName`, loaded
    // at once, or null when it cannot be had.
    virtual std::shared_ptr<audio::AudioClip> LoadAudioClip(const std::string& zipName,
                                                            const std::string& clipName) = 0;
    // The same, delivered to `done` on the main thread (at once or in a later
    // frame) with the clip or null. With autoUnload the bundle is released afterwards.
    virtual void LoadAudioClipAsync(const std::string& zipName, const std::string& clipName, bool autoUnload,
                                    AudioClipCallback done) = 0;
};

class AudioManager : public engine::Behaviour {
public:
    // A pooled source and what the manager knows of it.
    struct AudioSourceInfo {
        int id = 0;
        std::string name;  // the clip name it last played
        bool isLoading = false;
        bool isPuased = false;  // paused
        std::shared_ptr<engine::GameObject> gameObject;
        std::shared_ptr<audio::AudioSource> source;
        // The pending clip load this source waits for (0: none); a stop cancels it.
        std::uint64_t loadToken = 0;

        [[nodiscard]] bool isPlaying() const { return engine::Alive(source) && source->isPlaying(); }
    };

    // Sound states answered by GetState.
    static constexpr std::uint8_t kStateLoading = 0;
    static constexpr std::uint8_t kStatePlaying = 1;
    static constexpr std::uint8_t kStatePaused = 2;
    static constexpr std::uint8_t kStateStopped = 3;  // also finished or unknown
    // The manualID of GetAudioSourceInfo that asks for a new id.
    static constexpr int kNewId = std::numeric_limits<int>::min();

    // Spectrum windows of SetMusicSampleParams (0..5).
    static constexpr int kWindowBlackmanHarris = 5;

    AudioManager();
    ~AudioManager() override;

    // --- shared switches and volumes (device preferences) -------------------
    // Each Get reads the preference, keeps it in the shared field and answers it.
    static bool GetMusicSwitchState();
    static void SetMusicSwitchState(bool on);
    static bool GetSoundSwitchState();
    static void SetSoundSwitchState(bool on);
    static float GetMusicVolume();
    static void SetMusicVolume(float volume);  // kept in 0..1
    static float GetSoundVolume();
    static void SetSoundVolume(float volume);  // kept in 0..1
    // Switch and volume at once, and the music source of every live manager
    // gets volume `onOff`.
    static void MusicOnOff(int onOff);
    // The same for sound: every used source that is not a manager's music.
    static void SoundOnOff(int onOff);
    // Gives `volume` to a manager's used music source (isMusic) or to its other used sources.
    static void SetAudioVolume(AudioManager* audioMgr, int volume, bool isMusic);
    // The UI toolkit's global sound volume (its click sounds): the sound
    // volume while sound is on, else 0. Runs after every read or write of the
    // sound switch or volume and hands the value to the installed target.
    static void SetToolkitSoundVolume();
    [[nodiscard]] static float GetToolkitSoundVolume();
    // The UI toolkit installs where the value goes.
    static void SetToolkitSoundVolumeTarget(std::function<void(float)> target);

    // The shared fields as last read or written.
    static bool canPlayMusic;
    static bool canPlaySound;
    static float musicVolume;
    static float soundVolume;
    // Every live manager, in the order they woke.
    [[nodiscard]] static const std::vector<AudioManager*>& audioMgrList();

    // --- set-up -----------------------------------------------------------------
    // Nothing plays before this. The source is held weakly: once it is gone,
    // loads answer null (logged).
    void Initialize(std::weak_ptr<IAudioClipSource> resourceManager);
    // Clips from this resource manager's bundles (held weakly, as above). A
    // null manager is refused (logged) and changes nothing.
    void Initialize(const std::shared_ptr<AssetBundles::ResourceManager>& resourceManager);
    void SetAudioLoadingMode(bool asyncFlag);
    [[nodiscard]] bool isInitialize() const { return isInitialize_; }
    [[nodiscard]] bool asyncFlag() const { return asyncFlag_; }

    // --- clips ----------------------------------------------------------------------
    void Add(const std::string& key, std::shared_ptr<audio::AudioClip> value);
    [[nodiscard]] std::shared_ptr<audio::AudioClip> Get(const std::string& key) const;
    std::shared_ptr<audio::AudioClip> LoadAudioClip(const std::string& audioClipAssetName);
    std::shared_ptr<audio::AudioClip> LoadAudioClip(const std::string& zipName, const std::string& audioClipAssetName);
    void LoadAudioClipAsync(const std::string& audioClipAssetName, AudioClipCallback callback);
    void LoadAudioClipAsync(const std::string& zipName, const std::string& audioClipAssetName,
                            AudioClipCallback callback);

    // --- sources ----------------------------------------------------------------------
    int GenerateAudioID();
    std::shared_ptr<AudioSourceInfo> GetAudioSourceInfo(const std::string& name, int manualID);
    [[nodiscard]] std::shared_ptr<AudioSourceInfo> TryGetAudioSourceInfo(int id) const;
    static void SetPaused(AudioSourceInfo& info, bool paused);

    // --- music ---------------------------------------------------------------------------
    [[nodiscard]] int GetMusicID() const { return musicID_; }
    // The music source; without music, a new one that is never reclaimed.
    std::shared_ptr<audio::AudioSource> GetMusicAudioSource();
    // Spectrum sampling of the music each frame. A size of 0 or less is
    // refused (logged); the window is kept in 0..5.
    void SetMusicSampleParams(bool sampling, int numberOfSamples, int channel, int window);
    [[nodiscard]] float GetMusicSampleData(int index) const;

    // --- play (each answers the id of the source used, or -1) ------------------------
    int PlayMusic(const std::string& zipName, const std::string& clipName, engine::Vector3 position, float volume,
                  float pitch, bool loop);
    int PlayMusic(const std::string& clipName) { return PlayMusic(clipName, clipName, {}, 1, 1, true); }
    int PlayMusic(const std::string& zipName, const std::string& clipName) {
        return PlayMusic(zipName, clipName, {}, 1, 1, true);
    }
    // Exactly bool, so PlayMusic("zip", "clip") never picks this form.
    template <std::same_as<bool> Loop>
    int PlayMusic(const std::string& clipName, Loop loop) {
        return PlayMusic(clipName, clipName, {}, 1, 1, loop);
    }
    int PlayMusic(const std::string& zipName, const std::string& clipName, bool loop) {
        return PlayMusic(zipName, clipName, {}, 1, 1, loop);
    }
    int PlayMusic(const std::string& clipName, engine::Vector3 position, float volume, float pitch, bool loop) {
        return PlayMusic(clipName, clipName, position, volume, pitch, loop);
    }
    int PlaySound(const std::string& zipName, const std::string& clipName, engine::Vector3 position, float volume,
                  float pitch, bool loop);
    int PlaySound(const std::string& zipName, const std::string& clipName) {
        return PlaySound(zipName, clipName, {}, 1, 1, false);
    }
    int PlaySound(const std::string& zipName, const std::string& clipName, engine::Vector3 position) {
        return PlaySound(zipName, clipName, position, 1, 1, false);
    }
    int PlaySound(const std::string& clipName, engine::Vector3 position, float volume, float pitch, bool loop) {
        return PlaySound(clipName, clipName, position, volume, pitch, loop);
    }

    // --- control by id (unknown ids are ignored) --------------------------------------
    void FadeOut(int id, float toVolume, float second);
    void FadeIn(int id, float fromVolume, float toVolume, float second);
    [[nodiscard]] std::uint8_t GetState(int id) const;
    void Pause(int id);
    void PauseAll();
    void UnPause(int id);
    void UnPauseAll();
    void Stop(int id);
    void Stop(const std::string& clipName);
    void StopByPrefix(const std::string& clipNamePrefix);
    void StopAll();

    // For tests and diagnostics.
    [[nodiscard]] std::size_t usedSourceCount() const { return usedAudioSourceList_.size(); }
    [[nodiscard]] std::size_t unusedSourceCount() const { return unusedAudioSourceList_.size(); }
    [[nodiscard]] bool isLoadingClip(const std::string& name) const;

private:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

    void Sweep();
    // Starts an asynchronous load for a source; on arrival `apply` sets its
    // clip and plays, unless the source was stopped or asked for another clip meanwhile.
    using ApplyClip = std::function<void(AudioManager&, AudioSourceInfo&, std::shared_ptr<audio::AudioClip>)>;
    void LoadForSource(const std::shared_ptr<AudioSourceInfo>& info, const std::string& zipName,
                       const std::string& clipName, ApplyClip apply);
    void StopSource(AudioSourceInfo& info);
    [[nodiscard]] bool IsCached(const std::string& name) const;
    [[nodiscard]] std::shared_ptr<IAudioClipSource> ClipSource(const char* operation) const;
    engine::Routine FadeRoutine(std::shared_ptr<audio::AudioSource> source, float target, float step, float second);

    bool isLaunched_ = false;
    bool isInitialize_ = false;
    std::weak_ptr<IAudioClipSource> resourceManager_;
    // The adapter made by Initialize(ResourceManager), kept alive here.
    std::shared_ptr<IAudioClipSource> ownedClipSource_;
    std::vector<std::shared_ptr<AudioSourceInfo>> usedAudioSourceList_;
    std::deque<std::shared_ptr<AudioSourceInfo>> unusedAudioSourceList_;
    std::unordered_map<int, std::shared_ptr<AudioSourceInfo>> audioSourceIdDic_;
    std::unordered_map<std::string, std::shared_ptr<audio::AudioClip>> audioClipDic_;
    // Names being loaded, each with the callbacks waiting for it in request order.
    std::unordered_map<std::string, std::vector<AudioClipCallback>> audioLoadingList_;
    int musicID_ = -1;
    // The source loading the first music clip while there is no music yet (-1: none).
    int pendingMusicID_ = -1;
    std::shared_ptr<audio::AudioSource> musicAudioSource_;
    bool sampling_ = false;
    std::vector<float> samples_;
    int numberOfSamples_ = 4096;
    int channel_ = 0;
    int window_ = kWindowBlackmanHarris;
    bool asyncFlag_ = false;
    engine::Transform* audioManagerTransform_ = nullptr;
    int audioSourceCounter_ = 0;
    std::uint8_t curCheckFrames_ = 0;
    std::uint64_t loadTokens_ = 0;
};

}  // namespace Kestrune
