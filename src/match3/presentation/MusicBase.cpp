/*
 * Plays one randomly picked track from a single surviving instance. Playback needs both Start,
 * which sets the volume and the clip, and the enter-game event, and the two may come in either
 * order.
 */
#include "match3/presentation/MusicBase.h"

#include "match3/InitScript.h"
#include "match3/LevelManager.h"
#include "match3/presentation/SoundBase.h"
#include "runtime/audio/AudioMixer.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/engine/GameObject.h"

namespace Corvela {

MusicBase* MusicBase::Instance = nullptr;

MusicBase::~MusicBase() {
    // A torn-down world may skip OnDestroy; the level's events outlive it.
    OnDestroy();
}

void MusicBase::Awake() {
    source_ = GetComponent<audio::AudioSource>();
    if (source_) {
        source_->SetLoop(true);
        if (source_->outputAudioMixerGroup()) mixer_ = source_->outputAudioMixerGroup()->audioMixer();
    }
    if (Instance && Instance != this) {
        // The duplicate leaves before subscribing, so its own OnDestroy touches neither the event
        // nor Instance.
        Destroy(gameObject());
        return;
    }
    Instance = this;
    LevelManager::OnEnterGame.Add(engine::Delegate<void()>(this, &MusicBase::OnEnterGame));
    listening_ = true;
}

void MusicBase::Start() {
    // Keeps a duplicate that still reaches Start away from the mixer and the clip.
    if (Instance != this) return;
    if (mixer_) mixer_->SetFloat("MusicVolume", InitScript::StoredMixerLevel(InitScript::kMusicKey));
    if (source_ && !music.empty()) source_->SetClip(music[SoundBase::PickIndex(music.size())]);
    started_ = true;
    // The level scene enters the game as it loads, before the first frame starts anything.
    if (enteredBeforeStart_) OnEnterGame();
}

void MusicBase::OnDestroy() {
    if (listening_) LevelManager::OnEnterGame.Remove(engine::Delegate<void()>(this, &MusicBase::OnEnterGame));
    listening_ = false;
    if (Instance == this) Instance = nullptr;
}

void MusicBase::OnEnterGame() {
    if (!started_) {
        // Remembered so that Start can repeat the call once the clip is chosen.
        enteredBeforeStart_ = true;
        return;
    }
    enteredBeforeStart_ = false;
    // Music that is already playing is not restarted by a later enter-game event.
    if (source_ && source_->clip() && !source_->isPlaying()) source_->Play();
}

}  // namespace Corvela
