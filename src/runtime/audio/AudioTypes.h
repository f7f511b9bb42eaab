#pragma once
// Registers the audio layer's types with the component registry, so scene,
// prefab and data files can name them: the component "AudioSource" (fields
// clip, volume, pitch, loop, mute, playOnAwake, outputAudioMixerGroup) and
// the data asset "AudioMixer" (see AudioMixer.h). A source's output group is
// written as {"mixer": <mixer asset path or inline mixer>, "group": "Sound"}.
// Call once at start-up; calling again is harmless.
namespace audio {

void RegisterAudioTypes();

}  // namespace audio
