#pragma once
// A component that plays audio clips into the mixer. It has one main clip
// (Play, PlayDelayed, Pause, UnPause, Stop, with volume, pitch, loop and
// mute) and any number of one-shot voices (PlayOneShot) that overlap it and
// each other; a one-shot's voice is freed when it ends or the source stops.
// The play position moves as the mixer mixes each frame, so `time` and
// `isPlaying` follow the frame clock. Pitch scales the speed (a negative
// pitch plays backwards); clips of any frequency are resampled to the mix.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioMixer.h"
#include "runtime/audio/FrequencyBins.h"
#include "runtime/engine/Behaviour.h"

namespace audio {

class AudioSource : public engine::Behaviour {
public:
    AudioSource();
    ~AudioSource() override;

    [[nodiscard]] const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // A different clip stops the main clip and rewinds it; one-shots go on.
    void SetClip(std::shared_ptr<AudioClip> clip);
    [[nodiscard]] float volume() const { return volume_; }
    void SetVolume(float volume);  // kept in 0..1
    [[nodiscard]] float pitch() const { return pitch_; }
    void SetPitch(float pitch);  // kept in -3..3
    [[nodiscard]] bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    // A muted source moves on as usual but adds nothing to the mix.
    [[nodiscard]] bool mute() const { return mute_; }
    void SetMute(bool mute) { mute_ = mute; }
    // Plays the clip whenever the source becomes enabled and active.
    [[nodiscard]] bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
    // The mixer group the output goes through; null sends it straight to the mix.
    [[nodiscard]] const std::shared_ptr<AudioMixerGroup>& outputAudioMixerGroup() const { return group_; }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) { group_ = std::move(group); }

    // The main clip is playing (also while waiting out a PlayDelayed delay)
    // or a one-shot is sounding; false while paused.
    [[nodiscard]] bool isPlaying() const;
    // Paused by Pause and not yet resumed.
    [[nodiscard]] bool isPaused() const { return paused_; }
    // Play position of the main clip in seconds / in clip frames.
    [[nodiscard]] float time() const;
    void SetTime(float seconds);  // kept inside the clip
    [[nodiscard]] int timeSamples() const;
    void SetTimeSamples(int samples);
    // One-shot voices still sounding.
    [[nodiscard]] int oneShotCount() const { return static_cast<int>(oneShots_.size()); }

    // Starts the main clip from `time` (0 after Stop or the end); when it is
    // already playing or paused, from the start. Without a clip nothing
    // plays. A disabled or inactive source does not play (logged as a warning).
    void Play();
    // Play, after `delay` seconds of mixing.
    void PlayDelayed(float delay);
    // Plays `clip` once on a voice of its own, at volume x `volumeScale`.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    void Pause();
    void UnPause();
    // Stops the main clip (rewound) and every one-shot, and clears a pause.
    void Stop();

    // The spectrum (see ComputeSpectrum) of the main clip's last mixed
    // samples, at the mix rate, for output channel 0 (left) or 1 (right),
    // scaled by the volume. Silence when nothing plays.
    void GetSpectrumData(std::span<float> samples, int channel, FFTWindow window) const;
    // The main clip's last mixed samples of one output channel, oldest first.
    void GetOutputData(std::span<float> samples, int channel) const;

private:
    friend class Mixer;
    friend struct MixerAccess;
    // The position is kept as a start plus a whole number of steps, so it
    // does not drift over a long clip and a clip ends on the exact frame.
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        double anchor = 0;       // clip frames
        std::int64_t steps = 0;  // mix frames since the anchor
        double step = 0;         // clip frames per mix frame
        double delayFrames = 0;  // mix frames still to wait
        float volumeScale = 1.0f;

        [[nodiscard]] double position() const { return anchor + static_cast<double>(steps) * step; }
        void MoveTo(double position) {
            anchor = position;
            steps = 0;
        }
        // Spends the start delay on a block of `frames`: the first frame of
        // the block the voice plays in (`frames` when it waits through it).
        int ConsumeDelay(int frames) {
            if (delayFrames <= 0) return 0;
            const double wait = std::min(delayFrames, static_cast<double>(frames));
            delayFrames -= wait;
            return static_cast<int>(wait);
        }
    };
    // The step of a voice of `clip` at the current pitch.
    [[nodiscard]] double StepFor(const AudioClip& clip) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // A voice as it stood before a chunk that nobody listened to, with what
    // mixing it needs, so the mixer can still mix that chunk when asked.
    struct TapedVoice {
        Voice voice;
        float gain = 0;
        bool loop = false;
    };

    // Adds `frames` mix frames of every voice to `out` (interleaved stereo).
    // With `out` null nothing is mixed: the voices move on exactly as if it
    // had been, and each voice's state before the chunk goes to `taped`.
    void Mix(float* out, int frames, std::vector<TapedVoice>* taped = nullptr);
    // Mixes one voice; false once it has ended.
    static bool MixVoice(Voice& voice, float gain, bool loop, float* out, int frames);
    // Moves one voice on as MixVoice would, to the same position, without
    // reading its clip; false once it has ended.
    static bool SkipVoice(Voice& voice, float gain, bool loop, int frames);
    [[nodiscard]] bool HasVoices() const { return playing_ || !oneShots_.empty(); }
    bool CanPlay(const char* operation) const;
    // Play without the active check (OnEnable runs before the source counts as active).
    void StartMain();
    // The main clip's last `count` mixed samples of an output channel.
    bool LastMixed(std::span<float> out, int channel, const char* operation) const;

    std::shared_ptr<AudioClip> clip_;
    std::shared_ptr<AudioMixerGroup> group_;
    Voice main_;
    std::vector<Voice> oneShots_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = true;
    bool playing_ = false;
    bool paused_ = false;
    bool registered_ = false;  // in the mixer's list
};

}  // namespace audio
