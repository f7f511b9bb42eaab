/*
 * Recognises WAV and Ogg Vorbis data by its opening bytes and decodes either into interleaved
 * float samples. DecodeAudio picks the decoder, and both decoders share the limits on channels,
 * sample rate and total samples. Each builds its result in a local value and moves it to the
 * caller only on success, so a failure sets the error text and leaves the output untouched. Data
 * that ends early is not a failure in itself: what could be decoded is kept and marked as
 * truncated.
 */
#include "runtime/audio/AudioDecoder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include <fmt/format.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace audio {
namespace {

// WAV numbers are little-endian, so they are assembled byte by byte, which works at unaligned
// addresses and on a host of either byte order.
std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t ReadU32(const std::uint8_t* p) {
    // Each byte is widened to unsigned before shifting, because a high byte shifted by 24 would
    // not fit a signed int.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// The tail shared by the sub-format GUIDs of extensible WAV files; the
// first two bytes carry the plain format tag.
constexpr std::uint8_t kSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                             0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The frequency is a long long so that a full unsigned 32-bit rate can be compared before anything
// narrows it to int.
bool CheckShape(int channels, long long frequency, std::string& error) {
    if (channels < 1 || channels > kMaxChannels) {
        error = fmt::format("{} channels, expected 1 to {}", channels, kMaxChannels);
        return false;
    }
    if (frequency < 1 || frequency > kMaxFrequency) {
        error = fmt::format("sample rate {} Hz, expected 1 to {}", frequency, kMaxFrequency);
        return false;
    }
    return true;
}

float DecodePcmSample(const std::uint8_t* p, int bits) {
    switch (bits) {
        case 8:
            // 8-bit PCM is unsigned with silence at 128, so 0 becomes -1.0, 128 becomes 0.0 and
            // 255 becomes about 0.992.
            return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 16:
            return static_cast<std::int16_t>(ReadU16(p)) / 32768.0f;
        case 24: {
            // The three bytes are placed at the top of a 32-bit word so that shifting back by 8
            // carries the sign down. Bytes 00 00 80 form 0x80000000, which shifts to -8388608 and
            // gives -1.0.
            std::int32_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 |
                                                       static_cast<std::uint32_t>(p[1]) << 16 |
                                                       static_cast<std::uint32_t>(p[2]) << 24) >>
                             8;
            return static_cast<float>(v / 8388608.0);
        }
        default:
            // Only 32-bit samples get here, since DecodeWav admits no other remaining width. The
            // division is done in double because a float cannot hold every 32-bit integer exactly.
            return static_cast<float>(static_cast<std::int32_t>(ReadU32(p)) / 2147483648.0);
    }
}

float DecodeFloatSample(const std::uint8_t* p, int bits) {
    if (bits == 32) {
        std::uint32_t raw = ReadU32(p);
        float v;
        std::memcpy(&v, &raw, sizeof v);
        // NaN and infinity are replaced by silence so that they cannot spread through later
        // arithmetic on the samples.
        return std::isfinite(v) ? v : 0.0f;
    }
    std::uint64_t raw = ReadU32(p) | (static_cast<std::uint64_t>(ReadU32(p + 4)) << 32);
    double v;
    std::memcpy(&v, &raw, sizeof v);
    return std::isfinite(v) ? static_cast<float>(v) : 0.0f;
}

std::string VorbisErrorText(int code) {
    switch (code) {
        case VORBIS_outofmem: return "out of memory";
        case VORBIS_feature_not_supported: return "uses an unsupported Vorbis feature (floor 0)";
        case VORBIS_too_many_channels: return "too many channels";
        case VORBIS_unexpected_eof: return "the file ends early";
        case VORBIS_invalid_setup: return "the Vorbis setup header is invalid";
        case VORBIS_invalid_stream: return "the Vorbis stream is invalid";
        case VORBIS_missing_capture_pattern: return "an Ogg page has no capture pattern";
        case VORBIS_invalid_stream_structure_version: return "an Ogg page has an unknown version";
        case VORBIS_continued_packet_flag_invalid: return "an Ogg page continues a packet wrongly";
        case VORBIS_incorrect_stream_serial_number: return "an Ogg page belongs to another stream";
        case VORBIS_invalid_first_page: return "the first Ogg page is not a Vorbis header";
        case VORBIS_bad_packet_type: return "a Vorbis header packet has the wrong type";
        case VORBIS_cant_find_last_page: return "the last Ogg page is missing";
        case VORBIS_ogg_skeleton_not_supported: return "Ogg skeleton streams are not supported";
        default: return fmt::format("decoder error {}", code);
    }
}

// Lets unique_ptr close the decoder on each way out of DecodeOggVorbis, including the early
// failures.
struct VorbisCloser {
    void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

}  // namespace

AudioFileFormat DetectAudioFormat(std::span<const std::uint8_t> bytes) {
    // The four bytes between the two tags hold the RIFF size, which is not checked; the chunk walk
    // relies on the real byte count instead.
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
        std::memcmp(bytes.data() + 8, "WAVE", 4) == 0)
        return AudioFileFormat::Wav;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return AudioFileFormat::OggVorbis;
    return AudioFileFormat::Unknown;
}

bool DecodeAudio(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error) {
    switch (DetectAudioFormat(bytes)) {
        case AudioFileFormat::Wav: return DecodeWav(bytes, out, error);
        case AudioFileFormat::OggVorbis: return DecodeOggVorbis(bytes, out, error);
        case AudioFileFormat::Unknown: break;
    }
    // Setting the error here covers both empty input and unrecognised data, as the decoders set
    // their own messages.
    error = bytes.empty() ? "the file is empty" : "not a WAV or Ogg Vorbis file";
    return false;
}

bool DecodeWav(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error) {
    if (DetectAudioFormat(bytes) != AudioFileFormat::Wav) {
        error = "not a WAV file (no RIFF/WAVE header)";
        return false;
    }
    const std::uint8_t* base = bytes.data();
    const std::size_t size = bytes.size();

    bool haveFormat = false;
    std::uint16_t formatTag = 0;
    int channels = 0;
    long long frequency = 0;
    int blockAlign = 0;
    int bits = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    std::size_t dataDeclared = 0;

    // Chunks begin after the 12-byte RIFF/WAVE header, whose presence the format check has just
    // confirmed.
    std::size_t at = 12;
    // A chunk header takes 8 bytes, so a shorter remainder ends the walk.
    while (at + 8 <= size) {
        const std::uint8_t* chunk = base + at;
        std::uint32_t chunkSize = ReadU32(chunk + 4);
        std::size_t bodyStart = at + 8;
        std::size_t available = size - bodyStart;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // Both the declared size and the bytes really present must cover the 16 bytes read
            // below.
            if (chunkSize < 16 || available < 16) {
                error = fmt::format("the fmt chunk has {} bytes, expected at least 16", std::min<std::size_t>(chunkSize, available));
                return false;
            }
            const std::uint8_t* f = base + bodyStart;
            // The fields sit at fixed offsets: tag at 0, channels at 2, sample rate at 4, block
            // align at 12 and bits at 14. The byte rate at 8 is skipped.
            formatTag = ReadU16(f);
            channels = ReadU16(f + 2);
            frequency = ReadU32(f + 4);
            blockAlign = ReadU16(f + 12);
            bits = ReadU16(f + 14);
            if (formatTag == kFormatExtensible) {
                if (chunkSize < 40 || available < 40) {
                    error = "the extensible fmt chunk is shorter than 40 bytes";
                    return false;
                }
                // The sub-format GUID starts at offset 24. Its last 14 bytes must match the shared
                // tail before the first two can be taken as a plain format tag.
                if (std::memcmp(f + 26, kSubFormatTail, sizeof kSubFormatTail) != 0) {
                    error = "the extensible fmt chunk names an unknown sub-format";
                    return false;
                }
                formatTag = ReadU16(f + 24);
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !data) {
            // Only the first data chunk is used. Its declared size is kept beside the size clipped
            // to the file, and the difference later marks the result as truncated.
            data = base + bodyStart;
            dataDeclared = chunkSize;
            dataSize = std::min<std::size_t>(chunkSize, available);
        }
        // Chunk bodies are padded to an even length, so a body of 5 bytes advances by 8 + 5 + 1 =
        // 14.
        std::size_t advance = 8 + static_cast<std::size_t>(chunkSize) + (chunkSize & 1u);
        // Comparing with the bytes left keeps the position within the file, so size - at cannot
        // wrap below zero. A chunk running past the end stops the walk, but what was read from it
        // still counts.
        if (advance > size - at) break;
        at += advance;
    }

    // The format is required only after the walk, so a data chunk may come before its fmt chunk.
    if (!haveFormat) {
        error = "no fmt chunk";
        return false;
    }
    if (!data) {
        error = "no data chunk";
        return false;
    }
    if (!CheckShape(channels, frequency, error)) return false;
    bool isPcm = formatTag == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    bool isFloat = formatTag == kFormatFloat && (bits == 32 || bits == 64);
    if (!isPcm && !isFloat) {
        if (formatTag != kFormatPcm && formatTag != kFormatFloat)
            error = fmt::format("format tag {} is not supported, expected 1 (PCM) or 3 (float)", formatTag);
        else
            error = fmt::format("{} bits per sample is not supported, expected {}", bits,
                                formatTag == kFormatPcm ? "8, 16, 24 or 32 for PCM" : "32 or 64 for float");
        return false;
    }
    const int bytesPerSample = bits / 8;
    // Samples must be packed without padding, as the loop below steps by sample size alone; 2
    // channels of 16 bits need a block align of 4. This also rules out a zero divisor in the frame
    // count.
    if (blockAlign != channels * bytesPerSample) {
        error = fmt::format("block align is {}, expected {} for {} channels of {} bits", blockAlign,
                            channels * bytesPerSample, channels, bits);
        return false;
    }

    // An incomplete last frame is dropped: 10 bytes with a block align of 4 give 2 frames.
    std::size_t frames = dataSize / static_cast<std::size_t>(blockAlign);
    if (frames * static_cast<std::size_t>(channels) > kMaxDecodedSamples) {
        error = fmt::format("{} frames of {} channels is more than the {} samples a clip may hold", frames, channels,
                            kMaxDecodedSamples);
        return false;
    }
    DecodedAudio result;
    result.channels = channels;
    result.frequency = static_cast<int>(frequency);
    result.truncated = dataDeclared > dataSize;
    result.samples.resize(frames * static_cast<std::size_t>(channels));
    const std::uint8_t* p = data;
    // Frames are already interleaved in the file, so one pass in order is enough, and the
    // rounded-down frame count keeps it within the available data.
    for (float& sample : result.samples) {
        sample = isFloat ? DecodeFloatSample(p, bits) : DecodePcmSample(p, bits);
        p += bytesPerSample;
    }
    out = std::move(result);
    return true;
}

bool DecodeOggVorbis(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error) {
    // The decoder takes the length as an int, so the size must fit before the cast.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = "the file is too large";
        return false;
    }
    int code = 0;
    std::unique_ptr<stb_vorbis, VorbisCloser> vorbis(
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, nullptr));
    if (!vorbis) {
        error = "not an Ogg Vorbis file: " + VorbisErrorText(code);
        return false;
    }
    stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    if (!CheckShape(info.channels, info.sample_rate, error)) return false;
    const auto channels = static_cast<std::size_t>(info.channels);
    // This length comes from the stream itself and may be 0 when unknown, so it serves as an early
    // limit and a reservation hint, not as the loop's end.
    const std::size_t declared = stb_vorbis_stream_length_in_samples(vorbis.get());
    if (declared * channels > kMaxDecodedSamples) {
        error = fmt::format("{} frames of {} channels is more than the {} samples a clip may hold", declared,
                            channels, kMaxDecodedSamples);
        return false;
    }

    DecodedAudio result;
    result.channels = info.channels;
    result.frequency = static_cast<int>(info.sample_rate);
    result.samples.reserve(declared * channels);
    // Each call decodes one frame into buffers owned by the decoder, one per channel, so the
    // samples are copied out before the next call.
    for (;;) {
        float** planes = nullptr;
        int got = 0;
        int frames = stb_vorbis_get_frame_float(vorbis.get(), &got, &planes);
        if (frames <= 0) break;
        // The limit is tested again before each append because a stream can yield more audio than
        // it declared.
        if (result.samples.size() + static_cast<std::size_t>(frames) * channels > kMaxDecodedSamples) {
            error = fmt::format("the stream holds more than the {} samples a clip may hold", kMaxDecodedSamples);
            return false;
        }
        // The separate channel buffers are interleaved here: stereo comes out as left 0, right 0,
        // left 1, right 1.
        for (int i = 0; i < frames; ++i)
            for (std::size_t c = 0; c < channels; ++c) result.samples.push_back(planes[c][i]);
    }
    // The loop ends the same way on an error as at the end of the stream, so the error is read
    // afterwards. It matters only if nothing was decoded; otherwise, the samples obtained are
    // kept.
    int late = stb_vorbis_get_error(vorbis.get());
    if (result.samples.empty()) {
        error = late != VORBIS__no_error ? "no audio could be decoded: " + VorbisErrorText(late)
                                         : "the stream holds no audio";
        return false;
    }
    // A declared length of 0 gives nothing to compare with. With 1000 stereo frames declared, 1800
    // decoded samples fall short of 2000 and mark the result as truncated.
    result.truncated = declared > 0 && result.samples.size() < declared * channels;
    out = std::move(result);
    return true;
}

}  // namespace audio
