/*
 * Plays music and sounds on pooled audio sources and keeps the shared music and sound settings. A
 * play call gets its clip from the cache or the clip source, takes an idle source or builds one,
 * applies clip and settings, and returns the source's id. In asynchronous mode LoadForSource marks
 * the source as loading and LoadAudioClipAsync merges requests for one clip name into a single
 * load. Update periodically runs Sweep, which moves finished sources to the unused queue for the
 * next play. Awake enters the manager in a shared list that the global on/off calls walk, and
 * Initialize must come before PlayMusic or PlaySound.
 */
#include "resources/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "resources/ResourceManager.h"
#include "runtime/assets/BundleAssetLoader.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/engine/Time.h"
#include "runtime/engine/Transform.h"

namespace Kestrune {
namespace {

// These strings are the storage keys of the saved settings. Changing one makes the value stored
// under the old key unread, so the setting falls back to its default: switch on, volume 1.
constexpr const char* kMusicOnOffKey = "Lobby_Music_OnOff";
constexpr const char* kSoundOnOffKey = "Lobby_Sound_OnOff";
constexpr const char* kMusicVolumeKey = "Lobby_Music_Volume";
constexpr const char* kSoundVolumeKey = "Lobby_Sound_Volume";

// Sweeps run when the frame counter has reached this (so every 31st frame).
constexpr std::uint8_t kSweepFrames = 30;

// Never destroyed: managers held by other statics unregister at exit.
std::vector<AudioManager*>& Managers() {
    static auto* managers = new std::vector<AudioManager*>();
    return *managers;
}

// A function-local static is built on first use, so a target can be installed from another
// static's constructor whatever the initialisation order. It stays empty until then, which is why
// SetToolkitSoundVolume tests it before calling.
std::function<void(float)>& ToolkitTarget() {
    static std::function<void(float)> target;
    return target;
}

float& ToolkitVolume() {
    static float volume = 1.0f;
    return volume;
}

// A clip out of a loaded audio asset: the audio layer's clip when the loader
// made one, else the asset's bytes decoded under the name the manager asked for.
std::shared_ptr<audio::AudioClip> ClipOf(const engine::LoadedAsset& asset, const std::string& clipName) {
    if (!asset) return nullptr;
    if (auto clip = asset.As<audio::AudioClip>()) return clip;
    // Raw audio data without bytes gives null without a log entry; the error below is only for an
    // asset that is neither a clip nor audio data.
    if (auto data = asset.As<engine::AudioData>()) {
        if (!data->bytes) return nullptr;
        return audio::AudioClip::Decode(*data->bytes, clipName);
    }
    engine::Debug::LogError(fmt::format("[ERROR] audio clip {}: the asset is no audio asset", clipName));
    return nullptr;
}

// Clips from one resource manager's bundles, for as long as that manager lives.
class ResourceManagerClipSource final : public IAudioClipSource {
public:
    explicit ResourceManagerClipSource(std::weak_ptr<AssetBundles::ResourceManager> resources)
        : resources_(std::move(resources)) {}

    std::shared_ptr<audio::AudioClip> LoadAudioClip(const std::string& zipName, const std::string& clipName) override {
        auto resources = Live(clipName);
        return resources ? ClipOf(resources->LoadAudioClip(zipName, clipName), clipName) : nullptr;
    }

    void LoadAudioClipAsync(const std::string& zipName, const std::string& clipName, bool autoUnload,
                            AudioClipCallback done) override {
        auto resources = Live(clipName);
        if (!resources) {
            // The callback must run even on failure: AudioManager::LoadAudioClipAsync clears its
            // waiting entry only inside it, and an entry left behind would make later requests for
            // that name wait for a load that never ends.
            if (done) done(nullptr);
            return;
        }
        // The callback and the name are captured by value because the asset may arrive after this
        // call has returned.
        resources->LoadAudioClipAsync(zipName, clipName, AssetBundles::Flag(autoUnload),
                                      [done, clipName](engine::LoadedAsset asset) {
                                          if (done) done(ClipOf(asset, clipName));
                                      });
    }

private:
    // Turns the weak reference into a strong one for the length of a load. The extra Alive check
    // is needed because an engine object can be destroyed while shared pointers to it still exist.
    std::shared_ptr<AssetBundles::ResourceManager> Live(const std::string& clipName) const {
        auto resources = resources_.lock();
        if (!engine::Alive(resources)) {
            engine::Debug::LogError(
                fmt::format("[ERROR] audio clip {}: its resource manager is gone", clipName));
            return nullptr;
        }
        return resources;
    }

    std::weak_ptr<AssetBundles::ResourceManager> resources_;
};

// NaN needs its own case because std::clamp would let it through, every comparison with it being
// false. So 1.7 gives 1, -0.2 gives 0 and NaN gives 0.
float Clamp01(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

}  // namespace

// One set of values for all managers. These defaults hold until the preferences are first read,
// normally in the first Awake.
bool AudioManager::canPlayMusic = true;
bool AudioManager::canPlaySound = true;
float AudioManager::musicVolume = 1.0f;
float AudioManager::soundVolume = 1.0f;

AudioManager::AudioManager() = default;
AudioManager::~AudioManager() {
    // The list holds raw pointers, so an entry must not outlive its manager. OnDestroy removes it
    // as well; whichever runs second finds nothing to erase.
    std::erase(Managers(), this);
}

// --- shared settings -----------------------------------------------------------------

bool AudioManager::GetMusicSwitchState() {
    // A missing preference counts as on, and only a stored 1 reads as on.
    canPlayMusic = engine::PlayerPrefs::GetInt(kMusicOnOffKey, 1) == 1;
    return canPlayMusic;
}

void AudioManager::SetMusicSwitchState(bool on) {
    canPlayMusic = on;
    engine::PlayerPrefs::SetInt(kMusicOnOffKey, on ? 1 : 0);
    engine::PlayerPrefs::Save();
}

bool AudioManager::GetSoundSwitchState() {
    canPlaySound = engine::PlayerPrefs::GetInt(kSoundOnOffKey, 1) == 1;
    SetToolkitSoundVolume();
    return canPlaySound;
}

void AudioManager::SetSoundSwitchState(bool on) {
    canPlaySound = on;
    engine::PlayerPrefs::SetInt(kSoundOnOffKey, on ? 1 : 0);
    engine::PlayerPrefs::Save();
    SetToolkitSoundVolume();
}

float AudioManager::GetMusicVolume() {
    musicVolume = engine::PlayerPrefs::GetFloat(kMusicVolumeKey, 1.0f);
    return musicVolume;
}

void AudioManager::SetMusicVolume(float volume) {
    musicVolume = Clamp01(volume);
    engine::PlayerPrefs::SetFloat(kMusicVolumeKey, musicVolume);
    engine::PlayerPrefs::Save();
}

float AudioManager::GetSoundVolume() {
    soundVolume = engine::PlayerPrefs::GetFloat(kSoundVolumeKey, 1.0f);
    SetToolkitSoundVolume();
    return soundVolume;
}

void AudioManager::SetSoundVolume(float volume) {
    soundVolume = Clamp01(volume);
    engine::PlayerPrefs::SetFloat(kSoundVolumeKey, soundVolume);
    engine::PlayerPrefs::Save();
    SetToolkitSoundVolume();
}

// Writes the saved volume along with the switch, so a saved 0.4 becomes 0 after MusicOnOff(0) and
// 1 after MusicOnOff(1); the earlier level is not restored.
void AudioManager::MusicOnOff(int onOff) {
    SetMusicSwitchState(onOff != 0);
    SetMusicVolume(static_cast<float>(onOff));
    // Walks a copy of the list, so a manager registering or leaving during the loop cannot
    // invalidate the iteration.
    for (AudioManager* manager : std::vector<AudioManager*>(Managers())) SetAudioVolume(manager, onOff, true);
}

void AudioManager::SoundOnOff(int onOff) {
    SetSoundSwitchState(onOff != 0);
    SetSoundVolume(static_cast<float>(onOff));
    for (AudioManager* manager : std::vector<AudioManager*>(Managers())) SetAudioVolume(manager, onOff, false);
}

void AudioManager::SetAudioVolume(AudioManager* audioMgr, int volume, bool isMusic) {
    if (!audioMgr) return;
    for (const auto& info : audioMgr->usedAudioSourceList_) {
        if (!engine::Alive(info->source)) continue;
        // Comparing the two booleans selects either group with one test. With musicID_ 3, isMusic
        // true reaches only source 3 and isMusic false reaches every used source except 3. Without
        // music musicID_ is -1, which no generated id equals, as those start at 1.
        if ((info->id == audioMgr->musicID_) == isMusic) info->source->SetVolume(static_cast<float>(volume));
    }
}

void AudioManager::SetToolkitSoundVolume() {
    // Uses the shared fields as they stand, without reading preferences. In the first Awake the
    // switch is read before the volume, so with sound on and 0.4 saved the target first gets the
    // default 1 and then 0.4.
    ToolkitVolume() = canPlaySound ? soundVolume : 0.0f;
    if (ToolkitTarget()) ToolkitTarget()(ToolkitVolume());
}

float AudioManager::GetToolkitSoundVolume() { return ToolkitVolume(); }

void AudioManager::SetToolkitSoundVolumeTarget(std::function<void(float)> target) {
    ToolkitTarget() = std::move(target);
    // Hands the current value to the new target at once, so it does not have to wait for the next
    // settings change.
    SetToolkitSoundVolume();
}

const std::vector<AudioManager*>& AudioManager::audioMgrList() { return Managers(); }

// --- life cycle ----------------------------------------------------------------------------

void AudioManager::Awake() {
    // Runs once per manager, so a loading mode chosen later survives another Awake. A mode set
    // before the first Awake is overwritten here, since this turns asynchronous loading on.
    if (!isLaunched_) {
        asyncFlag_ = true;
        GetMusicSwitchState();
        GetSoundSwitchState();
        GetMusicVolume();
        GetSoundVolume();
        isLaunched_ = true;
    }
    audioManagerTransform_ = transform();
    // The search keeps a manager from being listed twice, which would make the global on/off calls
    // handle it twice.
    if (std::find(Managers().begin(), Managers().end(), this) == Managers().end()) Managers().push_back(this);
}

void AudioManager::OnDestroy() { std::erase(Managers(), this); }

void AudioManager::OnApplicationPause(bool paused) {
    // Restarting the count puts the next sweep a full 31 updates away instead of letting it fall
    // right after the application returns. Losing focus does the same.
    if (paused) curCheckFrames_ = 0;
}

void AudioManager::OnApplicationFocus(bool focused) {
    if (!focused) curCheckFrames_ = 0;
}

void AudioManager::Initialize(std::weak_ptr<IAudioClipSource> resourceManager) {
    resourceManager_ = std::move(resourceManager);
    // Releases an adapter left from the other overload, as this manager now reads from the
    // caller's source.
    ownedClipSource_.reset();
    isInitialize_ = true;
}

void AudioManager::Initialize(const std::shared_ptr<AssetBundles::ResourceManager>& resourceManager) {
    if (!resourceManager) {
        engine::Debug::LogError(fmt::format(
            "[ERROR] AudioManager {}: Initialize without a resource manager refused (instance id: {})", name(),
            GetInstanceID()));
        return;
    }
    auto source = std::make_shared<ResourceManagerClipSource>(resourceManager);
    // resourceManager_ is only a weak reference, so ownedClipSource_ must hold the adapter or it
    // would expire when this function returns. The weak reference is taken first because the move
    // below empties source.
    resourceManager_ = source;
    ownedClipSource_ = std::move(source);
    isInitialize_ = true;
}

void AudioManager::SetAudioLoadingMode(bool asyncFlag) { asyncFlag_ = asyncFlag; }

void AudioManager::Update() {
    if (curCheckFrames_ >= kSweepFrames) {
        curCheckFrames_ = 0;
        Sweep();
    } else {
        ++curCheckFrames_;
    }
    // Comes after the sweep, which may just have dropped the music source. With a channel other
    // than 0 or 1 nothing is read, and the buffer keeps the zeros that SetMusicSampleParams put
    // there.
    if (sampling_ && engine::Alive(musicAudioSource_) && !samples_.empty() && (channel_ == 0 || channel_ == 1))
        musicAudioSource_->GetSpectrumData(samples_, channel_, static_cast<audio::FFTWindow>(window_));
}

// Splits the used list: loading, playing and paused sources stay, the rest are reset and queued
// for reuse. A reclaimed source keeps its id and its entry in audioSourceIdDic_, so after reuse
// the same id stands for a newer sound. For example, sound 4 ends, is swept, and a later play may
// return 4 again.
void AudioManager::Sweep() {
    std::vector<std::shared_ptr<AudioSourceInfo>> kept;
    kept.reserve(usedAudioSourceList_.size());
    for (auto& info : usedAudioSourceList_) {
        if (info->isLoading || info->isPlaying() || info->isPuased) {
            kept.push_back(info);
            continue;
        }
        if (engine::Alive(info->source)) {
            // Letting go of the clip also ends a fade still running on this source, because
            // FadeRoutine leaves its loop when there is no clip.
            info->source->SetClip(nullptr);
            info->source->SetVolume(1.0f);
            info->source->SetPitch(1.0f);
            info->source->SetLoop(false);
        }
        // Music that has ended gives up its role here, so the next PlayMusic picks a source anew
        // instead of driving one that is already in the pool.
        if (info->id == musicID_) {
            musicID_ = -1;
            musicAudioSource_ = nullptr;
        }
        // Reached when the first music load was stopped before its clip came; no later PlayMusic
        // may take over a pooled source as pending.
        if (info->id == pendingMusicID_) pendingMusicID_ = -1;
        if (engine::Alive(info->gameObject)) info->gameObject->SetActive(false);
        unusedAudioSourceList_.push_back(info);
    }
    usedAudioSourceList_ = std::move(kept);
}

// --- clips -------------------------------------------------------------------------------------

void AudioManager::Add(const std::string& key, std::shared_ptr<audio::AudioClip> value) {
    // Replaces an existing entry, unlike the load functions, which keep whatever is already cached
    // under the name.
    audioClipDic_[key] = std::move(value);
}

std::shared_ptr<audio::AudioClip> AudioManager::Get(const std::string& key) const {
    auto it = audioClipDic_.find(key);
    return it == audioClipDic_.end() ? nullptr : it->second;
}

bool AudioManager::IsCached(const std::string& name) const { return audioClipDic_.count(name) != 0; }

bool AudioManager::isLoadingClip(const std::string& name) const { return audioLoadingList_.count(name) != 0; }

std::shared_ptr<IAudioClipSource> AudioManager::ClipSource(const char* operation) const {
    auto source = resourceManager_.lock();
    if (!source)
        engine::Debug::LogError(fmt::format("[ERROR] AudioManager {}: {} without a resource manager (instance id: {})",
                                            name(), operation, GetInstanceID()));
    return source;
}

std::shared_ptr<audio::AudioClip> AudioManager::LoadAudioClip(const std::string& audioClipAssetName) {
    return LoadAudioClip(audioClipAssetName, audioClipAssetName);
}

std::shared_ptr<audio::AudioClip> AudioManager::LoadAudioClip(const std::string& zipName,
                                                              const std::string& audioClipAssetName) {
    // The cache is keyed by clip name alone. If two bundles hold clips of the same name, the one
    // cached first answers for both, so clip names have to be unique across a manager's bundles.
    if (auto cached = Get(audioClipAssetName)) return cached;
    auto source = ClipSource("LoadAudioClip");
    if (!source) return nullptr;
    auto clip = source->LoadAudioClip(zipName, audioClipAssetName);
    // A clip that failed to load is not cached, so a later request tries again.
    if (clip && !IsCached(audioClipAssetName)) audioClipDic_[audioClipAssetName] = clip;
    return clip;
}

void AudioManager::LoadAudioClipAsync(const std::string& audioClipAssetName, AudioClipCallback callback) {
    LoadAudioClipAsync(audioClipAssetName, audioClipAssetName, std::move(callback));
}

void AudioManager::LoadAudioClipAsync(const std::string& zipName, const std::string& audioClipAssetName,
                                      AudioClipCallback callback) {
    if (auto cached = Get(audioClipAssetName)) {
        // For a cached clip the callback runs before this function returns, so callers must have
        // their own state ready before they ask.
        if (callback) callback(cached);
        return;
    }
    auto waiting = audioLoadingList_.find(audioClipAssetName);
    if (waiting != audioLoadingList_.end()) {
        // Joins the load already under way: three requests for one name cause one load and three
        // callbacks, in request order. The bundle named by the first request is the one used.
        waiting->second.push_back(std::move(callback));
        return;
    }
    // The entry has to exist before the load starts, because the source may answer at once. Added
    // afterwards, it would miss that answer, stay in the map and hold up every later request for
    // the name.
    audioLoadingList_[audioClipAssetName].push_back(std::move(callback));
    auto source = ClipSource("LoadAudioClipAsync");
    // Held weakly so that a pending load does not keep the manager alive; if it is gone or
    // destroyed when the clip arrives, the result is dropped.
    auto self = std::weak_ptr<AudioManager>(std::static_pointer_cast<AudioManager>(weak_from_this().lock()));
    AudioClipCallback done([self, audioClipAssetName](std::shared_ptr<audio::AudioClip> clip) {
        auto manager = self.lock();
        if (!manager || manager->destroyed()) return;
        if (clip && !manager->IsCached(audioClipAssetName)) manager->audioClipDic_[audioClipAssetName] = clip;
        // Taken out first, so a callback that asks for the same name again starts afresh.
        std::vector<AudioClipCallback> callbacks;
        auto it = manager->audioLoadingList_.find(audioClipAssetName);
        if (it != manager->audioLoadingList_.end()) {
            callbacks = std::move(it->second);
            manager->audioLoadingList_.erase(it);
        }
        for (auto& callback : callbacks)
            if (callback) callback(clip);
    });
    // Goes through the same completion as a real load, so the waiting entry is removed and its
    // callbacks receive null.
    if (!source) {
        done(nullptr);
        return;
    }
    source->LoadAudioClipAsync(zipName, audioClipAssetName, false, std::move(done));
}

// --- sources ---------------------------------------------------------------------------------------

int AudioManager::GenerateAudioID() {
    // Ids start at 1 and the counter only goes up, skipping ids that were chosen by hand. If 1 and
    // 2 are taken that way, the first generated id is 3.
    do {
        ++audioSourceCounter_;
    } while (audioSourceIdDic_.count(audioSourceCounter_) != 0);
    return audioSourceCounter_;
}

// Takes the source that has been idle longest, or builds a new one when none is idle. manualID
// matters only for a new source; a reused one keeps its own id, so callers must go by the id in
// the returned record.
std::shared_ptr<AudioManager::AudioSourceInfo> AudioManager::GetAudioSourceInfo(const std::string& name,
                                                                                int manualID) {
    if (!unusedAudioSourceList_.empty()) {
        auto info = unusedAudioSourceList_.front();
        unusedAudioSourceList_.pop_front();
        usedAudioSourceList_.push_back(info);
        info->name = name;
        if (engine::Alive(info->gameObject)) info->gameObject->SetActive(true);
        return info;
    }
    int id = manualID;
    if (id == kNewId) {
        id = GenerateAudioID();
    } else if (audioSourceIdDic_.count(id) != 0) {
        int fresh = GenerateAudioID();
        engine::Debug::LogError(fmt::format("[ERROR] AudioManager {}: audio id {} is taken, using {} instead", this->name(),
                                            id, fresh));
        id = fresh;
    }
    auto object = engine::GameObject::Create(std::to_string(id));
    // audioManagerTransform_ is set in Awake; before that the manager's own transform is looked up
    // directly.
    object->transform()->SetParent(audioManagerTransform_ ? audioManagerTransform_ : transform(), false);
    object->transform()->SetLocalPosition(engine::Vector3::zero());
    object->transform()->SetLocalScale(engine::Vector3::one());
    auto info = std::make_shared<AudioSourceInfo>();
    info->id = id;
    info->name = name;
    info->gameObject = object;
    info->source = object->AddComponent<audio::AudioSource>();
    usedAudioSourceList_.push_back(info);
    // Entries stay in this map when a source is pooled, so an id can still be looked up after its
    // sound has ended.
    audioSourceIdDic_[id] = info;
    return info;
}

std::shared_ptr<AudioManager::AudioSourceInfo> AudioManager::TryGetAudioSourceInfo(int id) const {
    auto it = audioSourceIdDic_.find(id);
    return it == audioSourceIdDic_.end() ? nullptr : it->second;
}

void AudioManager::LoadForSource(const std::shared_ptr<AudioSourceInfo>& info, const std::string& zipName,
                                 const std::string& clipName, ApplyClip apply) {
    // Each load gets a number of its own, starting at 1, so that 0 can mean no load. If a source
    // asks for one clip with token 7 and then another with token 8, the first arrival finds 8
    // instead of 7 and is ignored, though its clip is still cached.
    const std::uint64_t token = ++loadTokens_;
    // Both fields are set before the request because a cached clip is delivered inside the call
    // below. Set afterwards, they would mark the source as loading with nothing left to clear it.
    info->isLoading = true;
    info->loadToken = token;
    auto self = std::weak_ptr<AudioManager>(std::static_pointer_cast<AudioManager>(weak_from_this().lock()));
    std::weak_ptr<AudioSourceInfo> weakInfo = info;
    LoadAudioClipAsync(zipName, clipName,
                       AudioClipCallback([self, weakInfo, token, apply](std::shared_ptr<audio::AudioClip> clip) {
                           auto manager = self.lock();
                           auto target = weakInfo.lock();
                           if (!manager || manager->destroyed() || !target) return;
                           // Stopped, or asked for another clip, since this load began.
                           if (target->loadToken != token) return;
                           // The load is closed before the source is checked, so a source
                           // destroyed in the meantime is not left marked as loading.
                           target->loadToken = 0;
                           target->isLoading = false;
                           if (!engine::Alive(target->source)) return;
                           apply(*manager, *target, std::move(clip));
                           // Paused while loading: it starts paused.
                           if (target->isPuased) target->source->Pause();
                       }));
}

// --- music ---------------------------------------------------------------------------------------------

std::shared_ptr<audio::AudioSource> AudioManager::GetMusicAudioSource() {
    // Existing music is returned as it is. Otherwise a source is built and made the music, and the
    // next PlayMusic plays on it because musicID_ is set.
    if (musicID_ != -1 && musicAudioSource_) return musicAudioSource_;
    const int id = GenerateAudioID();
    auto object = engine::GameObject::Create(std::to_string(id));
    object->transform()->SetParent(audioManagerTransform_ ? audioManagerTransform_ : transform(), false);
    object->transform()->SetLocalPosition(engine::Vector3::zero());
    object->transform()->SetLocalScale(engine::Vector3::one());
    auto info = std::make_shared<AudioSourceInfo>();
    info->id = id;
    info->name = name();
    info->gameObject = object;
    info->source = object->AddComponent<audio::AudioSource>();
    // Registered by id only and not put in the used list. Sweep walks that list, so it never
    // returns this source to the pool while it sits silent.
    audioSourceIdDic_[id] = info;
    musicID_ = id;
    musicAudioSource_ = info->source;
    return musicAudioSource_;
}

void AudioManager::SetMusicSampleParams(bool sampling, int numberOfSamples, int channel, int window) {
    // Refused before any field changes, so the earlier sampling set-up stays in force. A wrong
    // channel, by contrast, is logged and still stored.
    if (numberOfSamples <= 0) {
        engine::Debug::LogError(fmt::format(
            "[ERROR] AudioManager {}: SetMusicSampleParams with {} samples refused, expected 1 or more", name(),
            numberOfSamples));
        return;
    }
    if (channel != 0 && channel != 1)
        engine::Debug::LogError(fmt::format(
            "[ERROR] AudioManager {}: SetMusicSampleParams channel {} is no output channel (0 or 1); the samples stay 0",
            name(), channel));
    sampling_ = sampling;
    numberOfSamples_ = numberOfSamples;
    // Sizes the buffer and clears it, so values from an earlier set-up cannot be read back.
    samples_.assign(static_cast<std::size_t>(numberOfSamples), 0.0f);
    channel_ = channel;
    // Update casts this number to the window enumeration, so it is brought into range here: 9
    // becomes 5 and -1 becomes 0.
    window_ = std::clamp(window, 0, kWindowBlackmanHarris);
}

float AudioManager::GetMusicSampleData(int index) const {
    if (!sampling_ || !engine::Alive(musicAudioSource_) || !musicAudioSource_->isPlaying() || samples_.empty())
        return 0.0f;
    // An index outside the buffer reads the nearest end: with 64 samples, 100 reads sample 63 and
    // -5 reads sample 0.
    return samples_[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(samples_.size()) - 1))];
}

namespace {

// Sets every playback property before Play, so the clip starts with the requested values and
// nothing carries over from the source's previous use.
void Apply(audio::AudioSource& source, std::shared_ptr<audio::AudioClip> clip, float volume, float pitch, bool loop) {
    source.SetClip(std::move(clip));
    source.SetVolume(volume);
    source.SetPitch(pitch);
    source.SetLoop(loop);
    source.Play();
}

}  // namespace

int AudioManager::PlayMusic(const std::string& zipName, const std::string& clipName, engine::Vector3 /*position*/,
                            float volume, float pitch, bool loop) {
    if (!isInitialize_) {
        engine::Debug::LogError(
            fmt::format("[ERROR] Play music error! please initialize first! instance id: {}", GetInstanceID()));
        return -1;
    }
    // With music switched off the clip still starts, silently, so there is an id and a source
    // whose volume MusicOnOff(1) can raise later. PlaySound refuses outright in the same case.
    if (!canPlayMusic) volume = 0.0f;

    // The music, or a source still loading its first music clip: a second
    // PlayMusic in that time takes it over rather than starting a second music.
    std::shared_ptr<AudioSourceInfo> music;
    if (musicID_ != -1) {
        music = TryGetAudioSourceInfo(musicID_);
        if (!music || !engine::Alive(music->source)) return -1;
    } else if (pendingMusicID_ != -1) {
        auto pending = TryGetAudioSourceInfo(pendingMusicID_);
        if (pending && pending->isLoading && engine::Alive(pending->source)) music = pending;
    }
    // On arrival the clip plays and its source is the music.
    const auto applyMusic = [volume, pitch, loop](AudioManager& manager, AudioSourceInfo& target,
                                                  std::shared_ptr<audio::AudioClip> clip) {
        Apply(*target.source, std::move(clip), volume, pitch, loop);
        manager.musicID_ = target.id;
        manager.musicAudioSource_ = target.source;
        // Until a first clip arrives musicID_ stays -1 and only pendingMusicID_ points at the
        // source; here the role passes from one to the other.
        if (manager.pendingMusicID_ == target.id) manager.pendingMusicID_ = -1;
    };

    if (!music) {
        if (asyncFlag_ && !IsCached(clipName)) {
            auto info = GetAudioSourceInfo(clipName, kNewId);
            // Must be set before the load starts: applyMusic may run inside LoadForSource and
            // clears it. Set afterwards, it would name a source that is already the music.
            pendingMusicID_ = info->id;
            LoadForSource(info, zipName, clipName, applyMusic);
            return info->id;
        }
        auto clip = LoadAudioClip(zipName, clipName);
        auto info = GetAudioSourceInfo(clipName, kNewId);
        Apply(*info->source, std::move(clip), volume, pitch, loop);
        musicID_ = info->id;
        musicAudioSource_ = info->source;
        return info->id;
    }

    // The name is the clip the source last played; a new clip also ends a pause.
    music->name = clipName;
    music->isPuased = false;
    if (asyncFlag_ && !IsCached(clipName)) {
        // The source is not stopped here, so the current music goes on until the new clip arrives
        // and replaces it.
        LoadForSource(music, zipName, clipName, applyMusic);
        return music->id;
    }
    auto clip = LoadAudioClip(zipName, clipName);
    music->loadToken = 0;  // a load still on its way is superseded
    music->isLoading = false;
    applyMusic(*this, *music, std::move(clip));
    return music->id;
}

int AudioManager::PlaySound(const std::string& zipName, const std::string& clipName, engine::Vector3 /*position*/,
                            float volume, float pitch, bool loop) {
    if (!isInitialize_) {
        engine::Debug::LogError(
            fmt::format("[ERROR] Play sound error! please initialize first! instance id: {}", GetInstanceID()));
        return -1;
    }
    if (!canPlaySound) return -1;
    // Even in asynchronous mode a cached clip takes the direct path and starts at once. While the
    // clip is still loading, each further call takes its own source, and all of them start when
    // the single load completes.
    if (asyncFlag_ && !IsCached(clipName)) {
        auto info = GetAudioSourceInfo(clipName, kNewId);
        LoadForSource(info, zipName, clipName,
                      [volume, pitch, loop](AudioManager&, AudioSourceInfo& target,
                                            std::shared_ptr<audio::AudioClip> clip) {
                          Apply(*target.source, std::move(clip), volume, pitch, loop);
                      });
        return info->id;
    }
    auto clip = LoadAudioClip(zipName, clipName);
    auto info = GetAudioSourceInfo(clipName, kNewId);
    Apply(*info->source, std::move(clip), volume, pitch, loop);
    return info->id;
}

// --- fades and control --------------------------------------------------------------------------------

engine::Routine AudioManager::FadeRoutine(std::shared_ptr<audio::AudioSource> source, float target, float step,
                                          float second) {
    // The coroutine keeps only a weak reference between frames, here and at the reset before the
    // wait, so a running fade does not prolong the source's life.
    std::weak_ptr<audio::AudioSource> weak = source;
    source.reset();
    for (;;) {
        auto live = weak.lock();
        if (!engine::Alive(live)) co_return;
        // The negated comparison also ends the loop if the remaining time is NaN. A source without
        // a clip ends the fade early.
        if (!(second >= 0) || !live->clip()) break;
        const float dt = engine::Time::deltaTime();
        live->SetVolume(live->volume() + step * dt);
        second -= dt;
        live.reset();
        co_await engine::NextFrame();
    }
    // Steps follow the frame time and can overshoot, so the exact target is set last. From 1 to 0
    // in 1 second with frames of 0.5, the loop asks for 0.5, 0 and then -0.5 before the time runs
    // out; this line brings it back to 0.
    if (auto live = weak.lock(); engine::Alive(live)) live->SetVolume(target);
}

void AudioManager::FadeOut(int id, float toVolume, float second) {
    auto info = TryGetAudioSourceInfo(id);
    if (!info || !engine::Alive(info->source)) return;
    // A fade of no time (or less) reaches its volume at once instead of dividing by zero.
    if (!(second > 0)) {
        info->source->SetVolume(toVolume);
        return;
    }
    // The step is volume lost per second, and it is negated for FadeRoutine, which adds. Going
    // from 0.8 to 0.2 in 2 seconds gives 0.3, passed on as -0.3.
    const float step = (info->source->volume() - toVolume) / second;
    StartCoroutine(FadeRoutine(info->source, toVolume, -step, second));
}

void AudioManager::FadeIn(int id, float fromVolume, float toVolume, float second) {
    auto info = TryGetAudioSourceInfo(id);
    if (!info || !engine::Alive(info->source)) return;
    if (!(second > 0)) {
        info->source->SetVolume(toVolume);
        return;
    }
    const float step = (toVolume - fromVolume) / second;
    StartCoroutine(FadeRoutine(info->source, toVolume, step, second));
}

std::uint8_t AudioManager::GetState(int id) const {
    auto info = TryGetAudioSourceInfo(id);
    if (!info) return kStateStopped;
    // The order of the tests decides overlapping cases: a source paused while its clip loads
    // reports loading until the clip arrives.
    if (info->isLoading) return kStateLoading;
    if (info->isPlaying()) return kStatePlaying;
    if (info->isPuased) return kStatePaused;
    return kStateStopped;
}

void AudioManager::SetPaused(AudioSourceInfo& info, bool paused) {
    if (engine::Alive(info.source)) paused ? info.source->Pause() : info.source->UnPause();
    // The flag is more than a record: it keeps Sweep from reclaiming a silent source, and
    // LoadForSource reads it to pause a clip that arrives during a pause.
    info.isPuased = paused;
}

void AudioManager::Pause(int id) {
    if (auto info = TryGetAudioSourceInfo(id)) SetPaused(*info, true);
}

void AudioManager::PauseAll() {
    // Goes through the id map and not the used list, so it also reaches a music source made by
    // GetMusicAudioSource. UnPauseAll and StopAll do the same.
    for (auto& [id, info] : audioSourceIdDic_) SetPaused(*info, true);
}

void AudioManager::UnPause(int id) {
    if (auto info = TryGetAudioSourceInfo(id)) SetPaused(*info, false);
}

void AudioManager::UnPauseAll() {
    for (auto& [id, info] : audioSourceIdDic_) SetPaused(*info, false);
}

// Only stops the source and clears its flags; the next Sweep sees it as finished and moves it to
// the pool. Leaving isPuased set would keep it out of the pool for good.
void AudioManager::StopSource(AudioSourceInfo& info) {
    if (engine::Alive(info.source)) info.source->Stop();
    info.isPuased = false;
    // A sound stopped while its clip loads does not start when the clip arrives.
    if (info.isLoading) {
        info.isLoading = false;
        // Tokens start at 1, so 0 matches no load under way and the late arrival is discarded.
        info.loadToken = 0;
    }
}

void AudioManager::Stop(int id) {
    if (auto info = TryGetAudioSourceInfo(id)) StopSource(*info);
}

void AudioManager::Stop(const std::string& clipName) {
    // Stops every used source whose latest clip has this name, including the music and sources
    // still loading it.
    for (auto& info : std::vector<std::shared_ptr<AudioSourceInfo>>(usedAudioSourceList_))
        if (info->name == clipName) StopSource(*info);
}

void AudioManager::StopByPrefix(const std::string& clipNamePrefix) {
    for (auto& info : std::vector<std::shared_ptr<AudioSourceInfo>>(usedAudioSourceList_))
        if (info->name.starts_with(clipNamePrefix)) StopSource(*info);
}

void AudioManager::StopAll() {
    for (auto& [id, info] : audioSourceIdDic_) StopSource(*info);
}

}  // namespace Kestrune
