#pragma once
// The match-3 scene's music player (MusicBase::Instance): one clip of `music`
// picked at random on a looping source, started when the level begins
// (LevelManager::OnEnterGame) unless it is playing already; a level that
// begins before the player's Start gets its music as soon as Start runs.
#include <memory>
#include <vector>

#include "runtime/engine/Behaviour.h"

namespace audio {
class AudioClip;
class AudioMixer;
class AudioSource;
}  // namespace audio

namespace Corvela {

class MusicBase final : public engine::Behaviour {
public:
    ~MusicBase() override;
    static MusicBase* Instance;

    std::vector<std::shared_ptr<audio::AudioClip>> music;  // scene

    [[nodiscard]] const std::shared_ptr<audio::AudioSource>& audioSource() const { return source_; }
    [[nodiscard]] const std::shared_ptr<audio::AudioMixer>& mixer() const { return mixer_; }

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnEnterGame();

    std::shared_ptr<audio::AudioSource> source_;
    std::shared_ptr<audio::AudioMixer> mixer_;
    bool listening_ = false;
    bool started_ = false;
    // The game was entered before Start picked the clip: Start plays it.
    bool enteredBeforeStart_ = false;
};

}  // namespace Corvela
