#pragma once
// A sound in memory: decoded float samples with a name, a channel count and
// a frequency. Asset loads, remote downloads and tests make clips from WAV
// or Ogg Vorbis bytes; audio sources play them. A clip is an engine object
// (name, instance id), so loaders can check that what they got is a clip.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "runtime/audio/AudioDecoder.h"
#include "runtime/engine/Object.h"

namespace audio {

enum class AudioDataLoadState { Unloaded, Loading, Loaded, Failed };

class AudioClip final : public engine::Object {
    struct Key {};

public:
    AudioClip(Key, std::string name, DecodedAudio audio);
    ~AudioClip() override;

    // Decodes a WAV or Ogg Vorbis file. A file that does not decode answers
    // null after logging "audio clip <name>: <reason>".
    [[nodiscard]] static std::shared_ptr<AudioClip> Decode(std::span<const std::uint8_t> bytes, std::string name);
    // Adopts samples decoded elsewhere (a worker thread). Null (logged) when
    // the shape is impossible: no channels, a rate out of range or a sample
    // count that is not a whole number of frames.
    [[nodiscard]] static std::shared_ptr<AudioClip> FromDecoded(DecodedAudio audio, std::string name);
    // A silent clip of `lengthSamples` frames; null (logged) for a bad shape.
    [[nodiscard]] static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels,
                                                           int frequency);

    [[nodiscard]] float length() const;  // seconds
    [[nodiscard]] int samples() const { return frames_; }  // frames per channel
    [[nodiscard]] int channels() const { return channels_; }
    [[nodiscard]] int frequency() const { return frequency_; }
    [[nodiscard]] AudioDataLoadState loadState() const { return AudioDataLoadState::Loaded; }

    // Copies interleaved samples starting at frame `offsetSamples` into
    // `data`; a request longer than the rest of the clip continues from its
    // start (as a looping source hears it). False (logged, `data` untouched)
    // for an offset outside the clip or an empty clip.
    bool GetData(std::span<float> data, int offsetSamples) const;
    // Writes interleaved samples from frame `offsetSamples` on, wrapping the
    // same way; samples beyond one clip length are ignored. False (logged) as GetData.
    bool SetData(std::span<const float> data, int offsetSamples);

    // The interleaved samples, for the mixer and for spectra.
    [[nodiscard]] const std::vector<float>& data() const { return samples_; }
    // One frame's sample of `channel` (no bounds checks: frame < samples(), channel < channels()).
    [[nodiscard]] float Sample(int frame, int channel) const {
        return samples_[static_cast<std::size_t>(frame) * static_cast<std::size_t>(channels_) +
                        static_cast<std::size_t>(channel)];
    }

private:
    bool CheckOffset(const char* operation, int offsetSamples) const;

    std::vector<float> samples_;
    int channels_ = 0;
    int frequency_ = 0;
    int frames_ = 0;
};

}  // namespace audio
