/*
 * Builds sound clips from file bytes, from samples decoded earlier or as silence, and gives
 * wrapped access to their samples. Decode passes its result to FromDecoded, and both FromDecoded
 * and Create run the same shape check before constructing a clip. Samples are interleaved, while
 * offsets and lengths count frames, so an offset is multiplied by the channel count before it
 * becomes an index.
 */
#include "runtime/audio/AudioClip.h"

#include <algorithm>
#include <climits>

#include "runtime/engine/Debug.h"

namespace audio {
namespace {

// Answers true when the shape is bad, after logging the first reason found. Channels are tested
// first because the later tests divide by them. The frame count must also fit an int, the type the
// clip stores it in.
bool ShapeError(const std::string& name, int channels, int frequency, std::size_t sampleCount) {
    std::string reason;
    if (channels < 1 || channels > kMaxChannels)
        reason = fmt::format("{} channels, expected 1 to {}", channels, kMaxChannels);
    else if (frequency < 1 || frequency > kMaxFrequency)
        reason = fmt::format("frequency {} Hz, expected 1 to {}", frequency, kMaxFrequency);
    else if (sampleCount % static_cast<std::size_t>(channels) != 0)
        reason = fmt::format("{} samples is not a whole number of {}-channel frames", sampleCount, channels);
    else if (sampleCount > kMaxDecodedSamples || sampleCount / static_cast<std::size_t>(channels) > INT_MAX)
        reason = fmt::format("{} samples is more than a clip may hold", sampleCount);
    if (reason.empty()) return false;
    engine::Debug::LogError(fmt::format("audio clip {}: {}", name, reason));
    return true;
}

}  // namespace

// The channel count must be at least 1 for the division, which the factories check beforehand. The
// frame count reads the samples_ member, already filled by then, because the vector in audio has
// been moved from.
AudioClip::AudioClip(Key, std::string name, DecodedAudio audio)
    : engine::Object(std::move(name)),
      samples_(std::move(audio.samples)),
      channels_(audio.channels),
      frequency_(audio.frequency),
      frames_(static_cast<int>(samples_.size() / static_cast<std::size_t>(audio.channels))) {}

AudioClip::~AudioClip() = default;

std::shared_ptr<AudioClip> AudioClip::Decode(std::span<const std::uint8_t> bytes, std::string name) {
    DecodedAudio audio;
    std::string error;
    if (!DecodeAudio(bytes, audio, error)) {
        engine::Debug::LogError(fmt::format("audio clip {}: {}", name, error));
        return nullptr;
    }
    if (audio.truncated)
        engine::Debug::LogWarning(
            fmt::format("audio clip {}: the file ends before its samples do; keeping the {} frames that are there",
                        name, audio.frames()));
    return FromDecoded(std::move(audio), std::move(name));
}

std::shared_ptr<AudioClip> AudioClip::FromDecoded(DecodedAudio audio, std::string name) {
    if (ShapeError(name, audio.channels, audio.frequency, audio.samples.size())) return nullptr;
    return std::make_shared<AudioClip>(Key{}, std::move(name), std::move(audio));
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
    if (lengthSamples < 0) {
        engine::Debug::LogError(fmt::format("audio clip {}: length {} samples, expected 0 or more", name, lengthSamples));
        return nullptr;
    }
    // A negative channel count is taken as 0 here, so it cannot become a huge size; ShapeError
    // then rejects the original value.
    std::size_t count = static_cast<std::size_t>(lengthSamples) * static_cast<std::size_t>(std::max(channels, 0));
    if (ShapeError(name, channels, frequency, count)) return nullptr;
    DecodedAudio audio;
    audio.channels = channels;
    audio.frequency = frequency;
    // Memory is taken only after the shape check has limited the count.
    audio.samples.assign(count, 0.0f);
    return std::make_shared<AudioClip>(Key{}, std::move(name), std::move(audio));
}

float AudioClip::length() const {
    return frequency_ > 0 ? static_cast<float>(static_cast<double>(frames_) / frequency_) : 0.0f;
}

// A clip of 100 frames accepts offsets 0 to 99. An empty clip has no valid offset and is reported
// separately, since the range in the second message would end at -1.
bool AudioClip::CheckOffset(const char* operation, int offsetSamples) const {
    if (frames_ == 0) {
        engine::Debug::LogError(fmt::format("audio clip {}: {} on a clip without samples", name(), operation));
        return false;
    }
    if (offsetSamples < 0 || offsetSamples >= frames_) {
        engine::Debug::LogError(fmt::format("audio clip {}: {} at sample {}, expected 0 to {}", name(), operation,
                                            offsetSamples, frames_ - 1));
        return false;
    }
    return true;
}

bool AudioClip::GetData(std::span<float> data, int offsetSamples) const {
    if (!CheckOffset("GetData", offsetSamples)) return false;
    const std::size_t total = samples_.size();
    // In a stereo clip, frame 3 begins at sample index 6.
    std::size_t at = static_cast<std::size_t>(offsetSamples) * static_cast<std::size_t>(channels_);
    for (float& out : data) {
        out = samples_[at];
        // Wrapping happens per sample: with 4 samples in the clip, a read of 6 starting at index 2
        // visits 2, 3, 0, 1, 2, 3.
        if (++at == total) at = 0;
    }
    return true;
}

bool AudioClip::SetData(std::span<const float> data, int offsetSamples) {
    if (!CheckOffset("SetData", offsetSamples)) return false;
    const std::size_t total = samples_.size();
    std::size_t at = static_cast<std::size_t>(offsetSamples) * static_cast<std::size_t>(channels_);
    // Capping at one clip length means no sample is written twice; otherwise, longer input would
    // wrap round and overwrite its own beginning.
    const std::size_t count = std::min(data.size(), total);
    for (std::size_t i = 0; i < count; ++i) {
        samples_[at] = data[i];
        if (++at == total) at = 0;
    }
    return true;
}

}  // namespace audio
