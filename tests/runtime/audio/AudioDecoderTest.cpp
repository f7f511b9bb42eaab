/*
 * Feeds generated WAV and Ogg Vorbis files to the decoders and checks the channel count, rate and
 * interleaved float samples that come out. DecodeAudio is used for both formats, while DecodeWav
 * and DecodeOggVorbis are also called directly. Test files come from WavBytes, EncodeWav and
 * MakeTinyVorbis, and broken ones are made by cutting or altering single bytes of good files. A
 * refusal returns false with a reason in error, whereas WAV data that ends early still decodes and
 * sets truncated.
 */
#include "runtime/audio/AudioDecoder.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/audio/AudioTestSupport.h"
#include "runtime/audio/TinyVorbis.h"
#include "runtime/audio/WavWriter.h"

namespace {

using audio::DecodedAudio;
using testing_support::PutU16;
using testing_support::PutU32;
using testing_support::WavBytes;
using testing_support::WavLayout;

// Packs values as 24-bit little-endian samples by keeping the low three bytes. Going through an
// unsigned type keeps the shifts well defined for negative values: -8388608 becomes 00 00 80.
std::vector<std::uint8_t> Int24(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values) {
        auto u = static_cast<std::uint32_t>(v);
        out.push_back(static_cast<std::uint8_t>(u & 0xff));
        out.push_back(static_cast<std::uint8_t>((u >> 8) & 0xff));
        out.push_back(static_cast<std::uint8_t>((u >> 16) & 0xff));
    }
    return out;
}

// Copies the values in the byte order of the machine, which matches the little-endian order of WAV
// files on a little-endian host.
template <typename T>
std::vector<std::uint8_t> Raw(std::initializer_list<T> values) {
    std::vector<std::uint8_t> out(values.size() * sizeof(T));
    std::memcpy(out.data(), std::data(values), out.size());
    return out;
}

// The shape lists the format tag (1 for PCM, 3 for float), channels, sample rate, bits per sample
// and, optionally, the extensible header.
struct FormatCase {
    const char* name;
    WavLayout shape;
    std::vector<std::uint8_t> data;
    std::vector<float> expected;
};

TEST(WavDecode, EverySampleFormatDecodesToTheSameLevels) {
    // Integer formats are divided by their negative limit, so the lowest value is exactly -1 and
    // the highest falls just short of 1. 8-bit samples are unsigned with silence at 128: 64 gives
    // (64 - 128) / 128 = -0.5. For 32 bits, INT_MAX is so near the limit that it rounds to 1.0 as
    // a float.
    std::vector<FormatCase> cases = {
        {"pcm8", {1, 1, 8000, 8}, {0, 64, 128, 192, 255}, {-1, -0.5f, 0, 0.5f, 127 / 128.0f}},
        {"pcm16", {1, 1, 8000, 16}, Raw<std::int16_t>({-32768, -16384, 0, 16384, 32767}),
         {-1, -0.5f, 0, 0.5f, 32767 / 32768.0f}},
        {"pcm24", {1, 1, 8000, 24}, Int24({-8388608, -4194304, 0, 4194304, 8388607}),
         {-1, -0.5f, 0, 0.5f, 8388607 / 8388608.0f}},
        {"pcm32", {1, 1, 8000, 32}, Raw<std::int32_t>({INT_MIN, -(1 << 30), 0, 1 << 30, INT_MAX}),
         {-1, -0.5f, 0, 0.5f, 1.0f}},
        {"float32", {3, 1, 8000, 32}, Raw<float>({-1, -0.5f, 0, 0.5f, 1}), {-1, -0.5f, 0, 0.5f, 1}},
        {"float64", {3, 1, 8000, 64}, Raw<double>({-1, -0.5, 0, 0.5, 1}), {-1, -0.5f, 0, 0.5f, 1}},
        {"extensible pcm16", {1, 1, 8000, 16, true}, Raw<std::int16_t>({-32768, -16384, 0, 16384, 32767}),
         {-1, -0.5f, 0, 0.5f, 32767 / 32768.0f}},
        {"extensible float32", {3, 1, 8000, 32, true}, Raw<float>({-1, -0.5f, 0, 0.5f, 1}),
         {-1, -0.5f, 0, 0.5f, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedAudio out;
        std::string error;
        ASSERT_TRUE(audio::DecodeAudio(WavBytes(c.shape, c.data), out, error)) << error;
        EXPECT_EQ(out.channels, 1);
        EXPECT_EQ(out.frequency, 8000);
        EXPECT_FALSE(out.truncated);
        ASSERT_EQ(out.samples.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(out.samples[i], c.expected[i], 1e-6f) << i;
    }
}

TEST(WavDecode, StereoFramesStayInterleavedAndOddChunksAreSkippedWithTheirPadByte) {
    // A "junk" chunk of 3 bytes (plus its pad byte) sits before fmt.
    std::vector<std::uint8_t> file = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'j', 'u', 'n', 'k'};
    PutU32(file, 3);
    // RIFF chunks start at even offsets, so three bytes of content are followed by one pad byte
    // that the size of 3 does not count. A reader that ignored it would look for the fmt chunk one
    // byte too early.
    file.insert(file.end(), {1, 2, 3, 0});
    auto wav = WavBytes({1, 2, 22050, 16}, Raw<std::int16_t>({16384, -16384, 0, 8192}));
    // Leaves out the first 12 bytes, the RIFF header that the file already has, and appends the
    // fmt and data chunks.
    file.insert(file.end(), wav.begin() + 12, wav.end());
    DecodedAudio out;
    std::string error;
    ASSERT_TRUE(audio::DecodeWav(file, out, error)) << error;
    EXPECT_EQ(out.channels, 2);
    EXPECT_EQ(out.frequency, 22050);
    EXPECT_EQ(out.frames(), 2);
    EXPECT_EQ(out.samples, (std::vector<float>{0.5f, -0.5f, 0.0f, 0.25f}));
}

TEST(WavDecode, DataCutShortKeepsTheWholeFramesAndSaysSo) {
    WavLayout shape{1, 1, 8000, 16};
    // Declares 100 bytes while seven are given: three whole 16-bit frames and one byte over. The
    // third frame is 0x4000, or 16384 / 32768 = 0.5.
    shape.declaredDataSize = 100;
    DecodedAudio out;
    std::string error;
    ASSERT_TRUE(audio::DecodeWav(WavBytes(shape, {0, 0, 0, 64, 0, 0x40, 7}), out, error)) << error;
    EXPECT_TRUE(out.truncated);
    EXPECT_EQ(out.frames(), 3);  // the odd last byte is no frame
    EXPECT_FLOAT_EQ(out.samples[2], 0.5f);
}

TEST(WavDecode, BrokenFilesAreRefusedWithTheReason) {
    auto pcm = Raw<std::int16_t>({1, 2});
    auto noData = WavBytes({1, 1, 8000, 16}, pcm);
    // Keeps 36 bytes: the 12-byte RIFF header, the 8-byte chunk header and the 16-byte fmt body.
    noData.resize(12 + 8 + 16);  // only the header and fmt
    std::vector<std::uint8_t> noFormat = {'R', 'I', 'F', 'F', 12, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a'};
    // Completes a data chunk of four bytes with no fmt chunk before it, so nothing says how to
    // read the samples.
    PutU32(noFormat, 4);
    noFormat.insert(noFormat.end(), {0, 0, 0, 0});
    auto shortFormat = WavBytes({1, 1, 8000, 16}, pcm);
    // Offset 16 is the low byte of the fmt chunk size, after the RIFF header and the chunk name.
    // Twelve is too small for the 16 bytes that a format needs.
    shortFormat[16] = 12;
    auto badGuid = WavBytes({1, 1, 8000, 16, true}, pcm);
    // The sub-format identifier starts 24 bytes into the fmt body, and its first two bytes carry
    // the format tag. Flipping the byte after them keeps the tag valid but spoils the fixed part.
    badGuid[12 + 8 + 24 + 2] ^= 0xff;
    WavLayout wrongAlign{1, 2, 8000, 16};
    // Two channels of 2 bytes need a block align of 4, so 2 contradicts the other fields.
    wrongAlign.blockAlign = 2;

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* fragment;
    } cases[] = {
        {"empty", {}, "empty"},
        {"not riff", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a WAV"},
        {"no fmt", noFormat, "no fmt chunk"},
        {"no data", noData, "no data chunk"},
        {"short fmt", shortFormat, "expected at least 16"},
        {"12 bits", WavBytes({1, 1, 8000, 12}, pcm), "12 bits per sample"},
        {"adpcm", WavBytes({2, 1, 8000, 4}, pcm), "format tag 2"},
        {"float16", WavBytes({3, 1, 8000, 16}, pcm), "16 bits per sample"},
        {"no channels", WavBytes({1, 0, 8000, 16}, pcm), "0 channels"},
        {"nine channels", WavBytes({1, 9, 8000, 16}, Raw<std::int16_t>({0, 0, 0, 0, 0, 0, 0, 0, 0})), "9 channels"},
        {"rate 0", WavBytes({1, 1, 0, 16}, pcm), "sample rate 0"},
        {"block align", WavBytes(wrongAlign, pcm), "block align is 2, expected 4"},
        {"unknown sub-format", badGuid, "unknown sub-format"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedAudio out;
        // A marker value that no case here produces; finding it afterwards shows that the failed
        // decode wrote nothing to it.
        out.channels = 7;
        std::string error;
        EXPECT_FALSE(audio::DecodeAudio(c.bytes, out, error));
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        EXPECT_EQ(out.channels, 7) << "a failed decode leaves the output alone";
    }
}

TEST(WavEncode, Pcm16AndFloatFilesDecodeBackToTheirSamples) {
    DecodedAudio in;
    in.channels = 2;
    in.frequency = 44100;
    // The last two samples lie outside -1 to 1 on purpose, because the two formats treat them
    // differently.
    in.samples = {0.0f, 0.25f, -0.5f, 0.75f, 1.5f, -2.0f};
    for (auto format : {audio::WavSampleFormat::Pcm16, audio::WavSampleFormat::Float32}) {
        DecodedAudio out;
        std::string error;
        ASSERT_TRUE(audio::DecodeWav(audio::EncodeWav(in, format), out, error)) << error;
        EXPECT_EQ(out.channels, 2);
        EXPECT_EQ(out.frequency, 44100);
        ASSERT_EQ(out.samples.size(), in.samples.size());
        // Stops at the four samples within range, which both formats must keep. The tolerance of
        // 1e-4 is wider than a 16-bit step of about 3e-5.
        for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(out.samples[i], in.samples[i], 1e-4f);
        if (format == audio::WavSampleFormat::Pcm16) {
            EXPECT_NEAR(out.samples[4], 1.0f, 1e-4f) << "PCM clips loud samples";
            EXPECT_NEAR(out.samples[5], -1.0f, 1e-4f);
        } else {
            EXPECT_EQ(out.samples[4], 1.5f) << "float keeps them";
        }
    }
}

TEST(OggDecode, MonoToneDecodesWithItsShapeAndLength) {
    testing_support::TinyVorbisShape shape;
    shape.sampleRate = 22050;
    shape.packets = 12;
    DecodedAudio out;
    std::string error;
    ASSERT_TRUE(audio::DecodeAudio(testing_support::MakeTinyVorbis(shape), out, error)) << error;
    EXPECT_EQ(out.channels, 1);
    EXPECT_EQ(out.frequency, 22050);
    // The first Vorbis audio packet just primes the overlap with the next and yields no samples,
    // so 12 packets give 11 blocks of 128 frames, 1408 in total.
    EXPECT_EQ(out.frames(), 11 * 128);
    EXPECT_FALSE(out.truncated);
    float peak = 0;
    for (float s : out.samples) peak = std::max(peak, std::fabs(s));
    EXPECT_NEAR(peak, 0.5f, 0.05f);
}

TEST(OggDecode, StereoChannelsKeepTheirOwnContent) {
    testing_support::TinyVorbisShape shape;
    shape.channels = 2;
    shape.toneBin = {-1, 8};  // left silent, right a tone
    DecodedAudio out;
    std::string error;
    ASSERT_TRUE(audio::DecodeOggVorbis(testing_support::MakeTinyVorbis(shape), out, error)) << error;
    ASSERT_EQ(out.channels, 2);
    float left = 0, right = 0;
    for (int i = 0; i < out.frames(); ++i) {
        // Samples are interleaved, so frame i has its left value at 2 * i and its right one
        // straight after it.
        left = std::max(left, std::fabs(out.samples[static_cast<std::size_t>(2 * i)]));
        right = std::max(right, std::fabs(out.samples[static_cast<std::size_t>(2 * i + 1)]));
    }
    // Exact zero is expected, since a trace of the right channel's tone here would mean that the
    // channels leak into each other.
    EXPECT_EQ(left, 0.0f);
    EXPECT_GT(right, 0.4f);
}

TEST(OggDecode, TheLastGranulePositionSetsTheExactLength) {
    testing_support::TinyVorbisShape shape;
    // Blocks have a fixed size, so a stream can end inside one just by its final granule position,
    // and the decoder has to cut the surplus there.
    shape.trimSamples = 50;
    DecodedAudio out;
    std::string error;
    ASSERT_TRUE(audio::DecodeOggVorbis(testing_support::MakeTinyVorbis(shape), out, error)) << error;
    EXPECT_EQ(out.frames(), testing_support::TinyVorbisFrames(shape));
}

TEST(OggDecode, DamagedStreamsAreRefused) {
    auto good = testing_support::MakeTinyVorbis({});
    auto badHeader = good;
    // The Ogg page header takes 27 bytes plus one segment entry, so the packet starts at 28 with
    // its type byte and the name follows at 29.
    badHeader[28 + 1] = 'x';  // "vorbis" of the identification header
    // Those 58 bytes are the 28-byte page header and the 30-byte identification packet, so the
    // stream stops before the remaining setup headers and any audio.
    std::vector<std::uint8_t> headerOnly(good.begin(), good.begin() + 58);
    // Carries the Ogg signature, so it is recognised as Ogg and has to be refused for what
    // follows.
    std::vector<std::uint8_t> junk = {'O', 'g', 'g', 'S', 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (const auto& bytes : {badHeader, headerOnly, junk}) {
        DecodedAudio out;
        std::string error;
        EXPECT_FALSE(audio::DecodeAudio(bytes, out, error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
