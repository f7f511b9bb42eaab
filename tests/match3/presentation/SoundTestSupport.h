#pragma once
// Test helper: a scene sound player with an audio source and clips long
// enough to count every start (a started one-shot plays for two seconds).
#include <memory>
#include <string>

#include "match3/presentation/SoundBase.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/engine/GameObject.h"

namespace match3_test {

inline std::shared_ptr<audio::AudioClip> TestClip(const std::string& name) {
    return audio::AudioClip::Create(name, 44100 * 2, 1, 44100);
}

inline std::shared_ptr<Corvela::SoundBase> MakeSoundBase(const std::string& name = "SoundBase") {
    auto object = engine::GameObject::Create(name);
    object->AddComponent<audio::AudioSource>();
    return object->AddComponent<Corvela::SoundBase>();
}

inline int Started(const Corvela::SoundBase& sound) { return sound.audioSource() ? sound.audioSource()->oneShotCount() : 0; }

}  // namespace match3_test
