/*
 * Plays one main voice and a list of one-shot voices into a stereo float buffer, resampling clips
 * by linear interpolation. Starting a voice registers the source with Mixer; Mix then moves the
 * voices on, through MixVoice when there is a buffer and SkipVoice when there is none, and drops
 * those that report their end. Both paths must leave a voice at the same position, so their end
 * and wrap rules have to change together. The output and spectrum queries record nothing: they
 * recompute recent samples from the main voice's current position.
 */
#include "runtime/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "runtime/audio/Mixer.h"
#include "runtime/engine/Debug.h"

namespace audio {
namespace {

// One frame of a clip as it reaches output channel 0 (left) or 1 (right):
// mono goes to both sides, stereo keeps its sides, and wider clips fold
// their even channels to the left and their odd channels to the right.
float OutputSample(const AudioClip& clip, int frame, int side) {
    const int channels = clip.channels();
    if (channels == 1) return clip.Sample(frame, 0);
    if (channels == 2) return clip.Sample(frame, side);
    float sum = 0;
    int count = 0;
    // Averaged rather than summed, so a wide clip is no louder than its channels: with 6 channels
    // the left side is the mean of 0, 2 and 4, the right side of 1, 3 and 5.
    for (int c = side; c < channels; c += 2, ++count) sum += clip.Sample(frame, c);
    return count ? sum / static_cast<float>(count) : 0.0f;
}

// The clip's value between frames, for output channel `side`.
float Interpolated(const AudioClip& clip, double position, bool loop, int side) {
    const int frames = clip.samples();
    int i0 = static_cast<int>(std::floor(position));
    // A position may lie up to kEndTolerance below zero, where floor gives -1. The clamp makes
    // that frame 0, and the negative fraction then returns the frame unblended.
    i0 = std::clamp(i0, 0, frames - 1);
    const float frac = static_cast<float>(position - i0);
    int i1 = i0 + 1;
    // After the last frame a loop blends towards frame 0, so the seam is smooth; without a loop
    // the last frame is held.
    if (i1 >= frames) i1 = loop ? 0 : i0;
    const float s0 = OutputSample(clip, i0, side);
    if (frac <= 0.0f || i1 == i0) return s0;
    return s0 + (OutputSample(clip, i1, side) - s0) * frac;
}

// Both output sides at once for a mono or stereo clip: the neighbouring
// frames are found once. The same values as two Interpolated calls.
void InterpolatedPair(const AudioClip& clip, double position, bool loop, float& left, float& right) {
    const int channels = clip.channels();
    if (channels != 1 && channels != 2) {
        left = Interpolated(clip, position, loop, 0);
        right = Interpolated(clip, position, loop, 1);
        return;
    }
    const int rightChannel = channels == 2 ? 1 : 0;
    const int frames = clip.samples();
    int i0 = static_cast<int>(std::floor(position));
    i0 = std::clamp(i0, 0, frames - 1);
    const float frac = static_cast<float>(position - i0);
    int i1 = i0 + 1;
    if (i1 >= frames) i1 = loop ? 0 : i0;
    left = clip.Sample(i0, 0);
    right = clip.Sample(i0, rightChannel);
    if (frac <= 0.0f || i1 == i0) return;
    left = left + (clip.Sample(i1, 0) - left) * frac;
    right = right + (clip.Sample(i1, rightChannel) - right) * frac;
}

// Positions this close to the end count as the end: the last step of a
// clip whose length is a whole number of mix frames may round just short.
constexpr double kEndTolerance = 1e-6;

// Covers both directions: forward play ends at the frame count, backward play below zero. In a
// clip of 100 frames, 99.9999999 already counts as the end.
bool PastEnd(double position, double frames) { return position >= frames - kEndTolerance || position < -kEndTolerance; }

// Wraps a position into the clip for a looping voice.
double Wrap(double position, double frames) {
    // fmod keeps the sign, so with 100 frames -0.5 stays -0.5 and then becomes 99.5, while 100.25
    // becomes 0.25.
    double wrapped = std::fmod(position, frames);
    if (wrapped < 0) wrapped += frames;
    // A result within the tolerance of the end would count as past the end again right after
    // wrapping, so it snaps to the first frame.
    if (wrapped >= frames - kEndTolerance) wrapped = 0;
    return wrapped;
}

// MixVoice's loop for a mono or stereo clip, with the channel count known:
// the same arithmetic as InterpolatedPair, frame by frame, so the output is
// bit for bit the same. Positions never fall below -kEndTolerance here, where
// truncation and floor clamp to the same first frame.
template <int Channels, class Voice>
bool MixFrames(Voice& voice, const AudioClip& clip, float gain, bool loop, float* out, int start, int frames) {
    constexpr int kRight = Channels == 2 ? 1 : 0;
    const float* data = clip.data().data();
    const int clipFrames = clip.samples();
    const double length = clipFrames;
    for (int i = start; i < frames; ++i) {
        double position = voice.position();
        if (PastEnd(position, length)) {
            // The voice ended inside the block; the rest of the buffer keeps what other voices put
            // there.
            if (!loop) return false;
            voice.MoveTo(Wrap(position, length));
            // MoveTo has just zeroed the steps, so the anchor is the whole position.
            position = voice.anchor;
        }
        const int i0 = std::clamp(static_cast<int>(position), 0, clipFrames - 1);
        const float frac = static_cast<float>(position - i0);
        int i1 = i0 + 1;
        if (i1 >= clipFrames) i1 = loop ? 0 : i0;
        const float* at = data + static_cast<std::size_t>(i0) * Channels;
        float left = at[0];
        float right = at[kRight];
        if (frac > 0.0f && i1 != i0) {
            const float* next = data + static_cast<std::size_t>(i1) * Channels;
            left = left + (next[0] - left) * frac;
            right = right + (next[kRight] - right) * frac;
        }
        // Adds to the buffer instead of overwriting it, which is how voices and sources overlap.
        // No limit is applied to the sum here.
        out[2 * i] += gain * left;
        out[2 * i + 1] += gain * right;
        ++voice.steps;
    }
    return true;
}

}  // namespace

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() = default;

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    clip_ = std::move(clip);
    // The fresh Voice drops the old position, delay and clip reference. A pause is kept while
    // one-shots remain, because it holds them as well.
    playing_ = false;
    main_ = Voice{};
    if (oneShots_.empty()) paused_ = false;
}

void AudioSource::SetVolume(float volume) {
    if (std::isnan(volume)) return;
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::SetPitch(float pitch) {
    if (std::isnan(pitch)) return;
    pitch_ = std::clamp(pitch, -3.0f, 3.0f);
    auto restep = [this](Voice& voice) {
        if (!voice.clip) return;
        // The position is anchor + steps x step, so a new step alone would rescale the steps
        // already taken: after 1000 steps of 1, a step of 2 would jump from frame 1000 to 2000.
        // Anchoring at the current position first prevents that.
        voice.MoveTo(voice.position());
        voice.step = StepFor(*voice.clip);
    };
    restep(main_);
    for (auto& voice : oneShots_) restep(voice);
}

double AudioSource::StepFor(const AudioClip& clip) const {
    // Clip frames per mix frame: a 22050 Hz clip in a 44100 Hz mix at pitch 2 would step by 0.5 x
    // 2 = 1. A negative pitch gives a negative step, and pitch 0 holds the voice in place.
    return static_cast<double>(clip.frequency()) / Mixer::kSampleRate * pitch_;
}

bool AudioSource::isPlaying() const { return !paused_ && HasVoices(); }

float AudioSource::time() const {
    if (!clip_ || clip_->frequency() <= 0) return 0.0f;
    return static_cast<float>(main_.position() / clip_->frequency());
}

void AudioSource::SetTime(float seconds) {
    if (!clip_ || clip_->samples() == 0 || std::isnan(seconds)) return;
    // The upper bound is the last frame, not the length, because a position equal to the length
    // counts as ended. Negative times go to the start.
    main_.MoveTo(std::clamp(static_cast<double>(seconds) * clip_->frequency(), 0.0,
                            static_cast<double>(clip_->samples() - 1)));
}

int AudioSource::timeSamples() const { return static_cast<int>(main_.position()); }

void AudioSource::SetTimeSamples(int samples) {
    if (!clip_ || clip_->samples() == 0) return;
    main_.MoveTo(std::clamp(samples, 0, clip_->samples() - 1));
}

bool AudioSource::CanPlay(const char* operation) const {
    if (isActiveAndEnabled()) return true;
    engine::Debug::LogWarning(
        fmt::format("audio source {}: {} ignored, the source is disabled or its object inactive", name(), operation));
    return false;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    StartMain();
}

void AudioSource::StartMain() {
    // Must come before paused_ is cleared and playing_ is set, since their old values tell a
    // restart from a first start. A stopped source keeps a position given by SetTime.
    main_.MoveTo(playing_ || paused_ ? 0.0 : main_.position());
    main_.delayFrames = 0;
    paused_ = false;
    if (!clip_ || clip_->samples() == 0) {
        playing_ = false;
        main_.MoveTo(0);
        return;
    }
    main_.clip = clip_;
    main_.step = StepFor(*clip_);
    // Backward play from frame 0 would end almost at once, so it starts at the last frame. A
    // position set elsewhere in the clip is kept.
    if (pitch_ < 0 && main_.position() == 0) main_.MoveTo(clip_->samples() - 1);
    playing_ = true;
    Mixer::Register(*this);
}

void AudioSource::PlayDelayed(float delay) {
    if (!CanPlay("PlayDelayed")) return;
    StartMain();
    // Set after StartMain, which clears the delay. Rounding to whole mix frames lets ConsumeDelay
    // convert to int without losing a fraction. A negative or NaN delay fails the test and starts
    // at once.
    if (playing_ && delay > 0) main_.delayFrames = std::round(static_cast<double>(delay) * Mixer::kSampleRate);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) {
        engine::Debug::LogWarning(fmt::format("audio source {}: PlayOneShot without a clip", name()));
        return;
    }
    if (!CanPlay("PlayOneShot") || clip->samples() == 0) return;
    Voice voice;
    voice.clip = std::move(clip);
    // NaN falls back to full volume and negative scales become 0; there is no upper limit, so a
    // scale above 1 amplifies.
    voice.volumeScale = std::isnan(volumeScale) ? 1.0f : std::max(volumeScale, 0.0f);
    voice.step = StepFor(*voice.clip);
    if (pitch_ < 0) voice.MoveTo(voice.clip->samples() - 1);
    oneShots_.push_back(std::move(voice));
    Mixer::Register(*this);
}

void AudioSource::Pause() {
    // With no voice there is nothing to hold, so the flag stays clear and a later PlayOneShot is
    // heard.
    if (HasVoices()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    main_.MoveTo(0);
    main_.delayFrames = 0;
    // Only the voice lets go of its clip; clip_ stays, so Play can start it again from the
    // beginning.
    main_.clip.reset();
    oneShots_.clear();
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) StartMain();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Mix(float* out, int frames, std::vector<TapedVoice>* taped) {
    if (paused_) return;
    // Worked out once per call, so a change of volume, mute or group level takes effect from the
    // next block on.
    const float gain = mute_ ? 0.0f : volume_ * (group_ ? group_->gain() : 1.0f);
    auto play = [&](Voice& voice, float voiceGain, bool loop) {
        if (out) return MixVoice(voice, voiceGain, loop, out, frames);
        // The voice is copied before SkipVoice moves it, so the tape holds the state from which
        // this block can still be mixed.
        if (taped) taped->push_back({voice, voiceGain, loop});
        return SkipVoice(voice, voiceGain, loop, frames);
    };
    if (playing_ && !play(main_, gain, loop_)) {
        // Back to the rewound state, so the next Play starts from the beginning, or from the last
        // frame at a negative pitch.
        playing_ = false;
        main_.MoveTo(0);
        main_.clip.reset();
    }
    // The predicate does the playing: each one-shot is moved on as it is visited and erased if it
    // has ended. One-shots get loop false whatever the source's own setting.
    std::erase_if(oneShots_, [&](Voice& voice) { return !play(voice, gain * voice.volumeScale, false); });
}

bool AudioSource::SkipVoice(Voice& voice, float gain, bool loop, int frames) {
    // At zero gain MixVoice jumps over the block without checking each frame, so the silent case
    // goes through the same code to end up at the same position.
    if (gain == 0.0f) return MixVoice(voice, gain, loop, nullptr, frames);  // that path reads nothing
    const double length = voice.clip->samples();
    // An empty clip ends at once; going on would make Wrap divide by a length of zero.
    if (length <= 0) return false;
    const int start = voice.ConsumeDelay(frames);
    if (start >= frames) return true;
    // MixVoice checks the end before each frame and wraps there. The
    // position only grows (or only shrinks) with the steps, so the first
    // frame past the end is found by bisection and the steps are counted
    // the same way, leaving anchor and steps bit for bit as mixing would.
    std::int64_t left = frames - start;
    auto pastEndAt = [&](std::int64_t k) {
        return PastEnd(voice.anchor + static_cast<double>(voice.steps + k) * voice.step, length);
    };
    while (left > 0) {
        // If the last remaining frame is still inside the clip, so are those before it, and the
        // usual block is done after one test.
        if (!pastEndAt(left - 1)) {
            voice.steps += left;
            break;
        }
        std::int64_t lo = 0, hi = left - 1;  // the first k in [lo, hi] past the end
        while (lo < hi) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            if (pastEndAt(mid)) hi = mid;
            else lo = mid + 1;
        }
        if (!loop) return false;
        const double position = voice.anchor + static_cast<double>(voice.steps + lo) * voice.step;
        // Example with a length of 100, step 1, position 90 and 30 frames left: the search finds
        // lo = 10, the position wraps to 0 and that frame is played. Then 30 - 11 = 19 frames
        // remain, and the voice finishes at position 20.
        voice.MoveTo(Wrap(position, length));
        voice.steps = 1;  // the frame at the wrapped position is played
        left -= lo + 1;
    }
    const double position = voice.position();
    if (PastEnd(position, length)) {
        if (!loop) return false;
        voice.MoveTo(Wrap(position, length));
    }
    return true;
}

bool AudioSource::MixVoice(Voice& voice, float gain, bool loop, float* out, int frames) {
    const AudioClip& clip = *voice.clip;
    const double length = clip.samples();
    if (length <= 0) return false;
    const int start = voice.ConsumeDelay(frames);
    if (start >= frames) return true;
    const int channels = clip.channels();
    // A muted voice keeps its time. The buffer is not touched on this path, which is why SkipVoice
    // may pass null.
    if (gain == 0.0f) {
        // Nothing to hear: move on in one go.
        voice.steps += frames - start;
    } else if (channels == 1 || channels == 2) {
        if (!(channels == 1 ? MixFrames<1>(voice, clip, gain, loop, out, start, frames)
                            : MixFrames<2>(voice, clip, gain, loop, out, start, frames)))
            return false;
    } else {
        for (int i = start; i < frames; ++i) {
            double position = voice.position();
            if (PastEnd(position, length)) {
                if (!loop) return false;
                voice.MoveTo(Wrap(position, length));
                position = voice.anchor;
            }
            float left, right;
            InterpolatedPair(clip, position, loop, left, right);
            out[2 * i] += gain * left;
            out[2 * i + 1] += gain * right;
            ++voice.steps;
        }
    }
    const double position = voice.position();
    // Checked again after the block, so a voice whose last frame was just played ends now and not
    // one block later. It also means a looping voice starts its next block inside the clip.
    if (PastEnd(position, length)) {
        if (!loop) return false;
        voice.MoveTo(Wrap(position, length));
    }
    return true;
}

bool AudioSource::LastMixed(std::span<float> out, int channel, const char* operation) const {
    // Cleared first, so every early return leaves silence, and so do the frames skipped in the
    // loop below.
    std::fill(out.begin(), out.end(), 0.0f);
    if (channel != 0 && channel != 1) {
        engine::Debug::LogError(
            fmt::format("audio source {}: {} of channel {}, expected 0 (left) or 1 (right)", name(), operation, channel));
        return false;
    }
    if (!playing_ || !main_.clip || main_.delayFrames > 0 || mute_) return false;
    const AudioClip& clip = *main_.clip;
    const double length = clip.samples();
    const std::size_t count = out.size();
    const double now = main_.position();
    for (std::size_t j = 0; j < count; ++j) {
        // The current position is the next frame to be mixed, so history ends one step before it:
        // at position 10 with step 1, four samples come from frames 6, 7, 8 and 9.
        double position = now - static_cast<double>(count - j) * main_.step;
        if (position < 0 || position >= length) {
            // Without a loop, nothing was heard from outside the clip, so the sample stays 0.
            if (!loop_) continue;
            position = Wrap(position, length);
        }
        // Only the source's own volume is applied; the gain of the mixer group is left out.
        out[j] = volume_ * Interpolated(clip, position, loop_, channel);
    }
    return true;
}

void AudioSource::GetOutputData(std::span<float> samples, int channel) const {
    LastMixed(samples, channel, "GetOutputData");
}

void AudioSource::GetSpectrumData(std::span<float> samples, int channel, FFTWindow window) const {
    // The transform needs its own number of input samples, given by SpectrumInputSize, so the
    // history goes to a separate buffer and `samples` receives only the result.
    std::vector<float> input(static_cast<std::size_t>(SpectrumInputSize(static_cast<int>(samples.size()))));
    std::fill(samples.begin(), samples.end(), 0.0f);
    if (samples.empty()) return;
    // On failure `samples` is already zeroed, so the caller reads silence and not old data.
    if (!LastMixed(input, channel, "GetSpectrumData")) return;
    ComputeSpectrum(input, samples, window);
}

}  // namespace audio
