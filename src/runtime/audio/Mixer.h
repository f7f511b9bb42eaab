#pragma once
// The audio output: once per frame (after LateUpdate) the mixer mixes every
// playing audio source into a stereo buffer at 44100 Hz for the frame's real
// (unscaled) time step, which is also what moves each source's play position.
// So a clip ends when its length has been mixed, frame for frame the same in
// every run. What was mixed can be recorded to a WAV file, so a person can
// listen to a session, and handed to sinks (the sound device).
//
// Mixing costs most of a headless frame, so samples are only made when
// something takes them: while a recording runs or a sink is attached, every
// chunk is mixed as it plays; otherwise the sources only move on (to exactly
// where mixing would have left them) and the last kHistoryFrames are mixed
// when GetOutputData or GetSpectrumData reads them, with the same result as
// mixing all along.
//
// It hooks itself into the current Player's frame when a source starts
// playing or a recording starts; without a Player, call Advance directly.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "runtime/audio/FrequencyBins.h"

namespace audio {

class AudioSource;

class Mixer {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    // Frames of the last mixed output kept for GetOutputData and GetSpectrumData.
    static constexpr int kHistoryFrames = 32768;

    // Mixes `seconds` more output: every playing source adds its samples and
    // moves on. Frame counts are kept exact over a run (the total time is
    // rounded once, not each step). Negative or non-finite steps are ignored.
    static void Advance(double seconds);

    // Starts writing everything mixed from now on to a 16-bit stereo WAV file
    // (completed by StopRecording, or at exit). False (logged) when the file
    // cannot be created or a recording is already running.
    static bool StartRecording(const std::string& path);
    // Completes the file; false (logged) when nothing was recording or writing failed.
    static bool StopRecording();
    [[nodiscard]] static bool isRecording();

    // A taker of the mix (a sound device, a recorder): gets every chunk mixed
    // from now on, interleaved stereo at kSampleRate, after the volume, in the
    // mixing thread's frame. Adding one hooks the mixer into the Player's
    // frame, so the mix runs while something takes it. Answers an id for RemoveSink.
    using Sink = std::function<void(std::span<const float> samples)>;
    static int AddSink(Sink sink);
    static bool RemoveSink(int id);

    // Output frames mixed since the start (or the last Reset).
    [[nodiscard]] static std::uint64_t framesMixed();
    // Sources that have something to play right now.
    [[nodiscard]] static int playingSourceCount();

    // The last samples of one output channel (0 left, 1 right), oldest first;
    // silence before anything was mixed. A bad channel logs and gives silence.
    static void GetOutputData(std::span<float> samples, int channel);
    // The spectrum of the last mixed samples of one channel (see ComputeSpectrum).
    static void GetSpectrumData(std::span<float> samples, int channel, FFTWindow window);

    // The listener's volume (0..1), applied to the whole mix.
    [[nodiscard]] static float volume();
    static void SetVolume(float volume);
    // While paused, the mix is silence and no source moves on.
    [[nodiscard]] static bool paused();
    static void SetPaused(bool paused);

    // Forgets sources, history, the clock and the sinks and stops a recording (tests; a new run).
    static void Reset();

    // Hooks the mixer into the current Player's frame unless it is hooked there already.
    static void EnsureAttached();

private:
    friend class AudioSource;
    friend struct MixerAccess;
    static void Register(AudioSource& source);
};

}  // namespace audio
