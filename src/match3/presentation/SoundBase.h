#pragma once
// The match-3 scene's sound player (SoundBase::Instance): named sound slots
// assigned in the scene, played once, at random from a list, or limited so
// that a clip starts at most once per 0.2 s. When it starts in a level scene
// it serves the board's sound requests (the move loop's and the pieces').
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Routine.h"

namespace audio {
class AudioClip;
class AudioMixer;
class AudioSource;
}  // namespace audio

namespace Corvela {

class SoundBase final : public engine::Behaviour {
public:
    using Clip = std::shared_ptr<audio::AudioClip>;
    using Clips = std::vector<Clip>;

    ~SoundBase() override;
    static SoundBase* Instance;
    // A clip of PlayLimitSound does not start again within this time.
    static constexpr float kLimitSeconds = 0.2f;

    // Sound slots (scene).
    Clip click;
    Clips swish, drop;
    Clip alert, timeOut;
    Clips star, gameOver;
    Clip cash;
    Clips destroy;
    Clip boostBomb, boostColorReplace, explosion, explosion2, getStarIngr, strippedExplosion;
    Clips complete;
    Clip block_destroy, wrongMatch, noMatch, appearStipedColorBomb, appearPackage, destroyPackage, colorBombExpl;

    // Once at volume 1 on the audio source (nothing without one or without a clip).
    void PlayOneShot(const Clip& clip);
    // PlayOneShot of a uniformly random element (nothing for an empty list).
    void PlaySoundsRandom(const Clips& clips);
    // Nothing while the clip was started by this less than kLimitSeconds ago.
    void PlayLimitSound(const Clip& clip);
    // A slot by name: its clip, or a random one of its list ("complete[1]":
    // element 1 of the list); `limited` plays through PlayLimitSound. False
    // for an unknown name, an empty slot or an index past the list.
    bool PlaySlot(std::string_view slot, bool limited);

    [[nodiscard]] const Clips& clipsPlaying() const { return clipsPlaying_; }
    [[nodiscard]] const std::shared_ptr<audio::AudioSource>& audioSource() const { return source_; }
    [[nodiscard]] const std::shared_ptr<audio::AudioMixer>& mixer() const { return mixer_; }
    // Points the level controller's sound requests at the scene's sound player.
    static void ServeLevelSounds();
    // A uniformly random index below `count` (0 for a list of one, without a draw).
    [[nodiscard]] static std::size_t PickIndex(std::size_t count);

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnLevelLoaded();
    engine::Routine Release(Clip clip);

    std::shared_ptr<audio::AudioSource> source_;
    std::shared_ptr<audio::AudioMixer> mixer_;
    Clips clipsPlaying_;
    bool listening_ = false;
};

}  // namespace Corvela
