#pragma once
// Turns audio files into float samples: WAV (PCM 8, 16, 24 and 32 bits,
// float 32 and 64 bits, plain or extensible format) and Ogg Vorbis. Pure
// functions with no engine state, so asset loads and web requests may decode
// on a worker thread and hand the result to the main thread (AudioClip).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace audio {

// Decoded samples: interleaved frames (one float per channel, -1..1).
struct DecodedAudio {
    int channels = 0;
    int frequency = 0;  // frames per second
    std::vector<float> samples;
    // Set when a WAV data chunk promised more bytes than the file holds; the
    // whole frames that are there were kept.
    bool truncated = false;

    [[nodiscard]] int frames() const {
        return channels > 0 ? static_cast<int>(samples.size() / static_cast<std::size_t>(channels)) : 0;
    }
};

enum class AudioFileFormat { Unknown, Wav, OggVorbis };

// Files with more channels, a higher rate or more samples than these are
// refused, so a small hostile file cannot make the decoder allocate gigabytes.
inline constexpr int kMaxChannels = 8;
inline constexpr int kMaxFrequency = 768000;
inline constexpr std::size_t kMaxDecodedSamples = std::size_t{1} << 26;  // floats, all channels

// The format by the file's first bytes ("RIFF....WAVE" or "OggS").
[[nodiscard]] AudioFileFormat DetectAudioFormat(std::span<const std::uint8_t> bytes);

// Each answers false and says why in `error` (the file is not changed into
// a partial clip); `out` is only written on success.
bool DecodeAudio(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error);
bool DecodeWav(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error);
bool DecodeOggVorbis(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error);

}  // namespace audio
