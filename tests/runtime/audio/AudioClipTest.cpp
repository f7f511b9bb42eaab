/*
 * Checks AudioClip as the holder of interleaved float samples: decoding from file bytes, creation
 * by shape, and reading and writing at an offset. Lengths and offsets count frames, one sample per
 * channel, while the vectors passed in hold single samples. Refused factories give null and log an
 * error that names the clip.
 */
#include "runtime/audio/AudioClip.h"

#include <vector>

#include <gtest/gtest.h>

#include "runtime/audio/AudioTestSupport.h"
#include "support/CapturedLog.h"

namespace {

using audio::AudioClip;

TEST(AudioClip, DecodedClipAnswersItsShape) {
    // A 16-bit stereo frame takes 4 bytes, so the data holds 2000 frames; at 8000 per second that
    // lasts 0.25 seconds.
    auto clip = AudioClip::Decode(
        testing_support::WavBytes({1, 2, 8000, 16}, std::vector<std::uint8_t>(4 * 2000, 0)), "steps");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "steps");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 8000);
    EXPECT_EQ(clip->samples(), 2000);
    EXPECT_FLOAT_EQ(clip->length(), 0.25f);
    EXPECT_EQ(clip->loadState(), audio::AudioDataLoadState::Loaded);
}

TEST(AudioClip, AFileThatDoesNotDecodeIsLoggedByNameAndGivesNoClip) {
    testing_support::CapturedLog log;
    // The start of a MIDI file, a recognisable format that is neither WAV nor Ogg.
    std::vector<std::uint8_t> bytes = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    EXPECT_EQ(AudioClip::Decode(bytes, "song"), nullptr);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "audio clip song: not a WAV or Ogg Vorbis file"));
}

TEST(AudioClip, ACutShortFileIsKeptWithAWarning) {
    testing_support::CapturedLog log;
    testing_support::WavLayout shape{1, 1, 8000, 16};
    // The header promises 400 bytes but 20 follow, which at 2 bytes per mono frame leaves 10
    // frames to keep.
    shape.declaredDataSize = 400;
    auto clip = AudioClip::Decode(testing_support::WavBytes(shape, std::vector<std::uint8_t>(20, 0)), "cut");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 10);
    EXPECT_TRUE(log.HasContaining("audio clip cut: the file ends before its samples do"));
}

TEST(AudioClip, GetDataWrapsPastTheEndAndChecksTheOffset) {
    testing_support::CapturedLog log;
    auto clip = testing_support::RampClip("ramp", 4);
    std::vector<float> data(6, -1.0f);
    // Six samples are asked for from a clip of four: two come from offset 2 to the end, then
    // reading restarts at frame 0.
    ASSERT_TRUE(clip->GetData(data, 2));
    EXPECT_EQ(data, (std::vector<float>{0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f}));

    std::vector<float> untouched(2, 9.0f);
    // Just the reading wraps, not the starting point: an offset equal to the length is refused,
    // and the output keeps its values.
    EXPECT_FALSE(clip->GetData(untouched, 4));
    EXPECT_FALSE(clip->GetData(untouched, -1));
    EXPECT_EQ(untouched, (std::vector<float>{9.0f, 9.0f}));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "audio clip ramp: GetData at sample 4, expected 0 to 3"));
}

TEST(AudioClip, SetDataWritesInterleavedFramesFromTheOffset) {
    auto clip = AudioClip::Create("blank", 3, 2, 44100);
    ASSERT_TRUE(clip);
    std::vector<float> frames = {1, 2, 3, 4};
    // Offset 2 in stereo is index 4, so 1 and 2 land there, and 3 and 4 wrap round to indexes 0
    // and 1.
    ASSERT_TRUE(clip->SetData(frames, 2));  // the last frame, then the first
    EXPECT_EQ(clip->data(), (std::vector<float>{3, 4, 0, 0, 1, 2}));
}

TEST(AudioClip, ImpossibleShapesAreRefused) {
    testing_support::CapturedLog log;
    EXPECT_EQ(AudioClip::Create("a", 10, 0, 44100), nullptr);
    EXPECT_EQ(AudioClip::Create("b", 10, 1, 0), nullptr);
    EXPECT_EQ(AudioClip::Create("c", -1, 1, 44100), nullptr);
    audio::DecodedAudio odd;
    odd.channels = 2;
    odd.frequency = 8000;
    // Three samples cannot be split into stereo frames, so the clip is refused instead of dropping
    // the odd one.
    odd.samples = {0, 0, 0};
    EXPECT_EQ(AudioClip::FromDecoded(odd, "d"), nullptr);
    EXPECT_EQ(log.Errors().size(), 4u);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "audio clip d: 3 samples is not a whole number of 2-channel frames"));
}

}  // namespace
