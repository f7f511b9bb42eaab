/*
 * Drives the static mixer and checks what leaves it: frame counts, recordings, sinks and output
 * history. Time enters either through engine frames or straight through Advance, which turns
 * seconds into whole frames at 44100 Hz. Sources add their sound, the listener volume scales the
 * sum, and recordings and sinks receive the result as interleaved stereo. The last test plays one
 * session twice, recorded from the start or from later on, and demands identical sound.
 */
#include "runtime/audio/Mixer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/audio/AudioDecoder.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/audio/AudioTestSupport.h"
#include "runtime/engine/GameObject.h"

namespace {

using audio::Mixer;
namespace fs = std::filesystem;

class MixerTest : public testing_support::AudioTest {};

std::vector<std::uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(MixerTest, FrameCountsStayExactOverManyUnevenSteps) {
    // Each step is 735 frames, but 1/60 has no exact float value. Dropping a fraction at each step
    // would add up over 600 of them; the total has to be 600 * 735 = 441000.
    for (int i = 0; i < 600; ++i) Mixer::Advance(1.0f / 60.0f);
    EXPECT_EQ(Mixer::framesMixed(), 10u * 44100u);
    // Negative and NaN steps add no frames and must not upset the count either.
    Mixer::Advance(-1.0);
    Mixer::Advance(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(Mixer::framesMixed(), 10u * 44100u);
}

TEST_F(MixerTest, ARecordingHoldsExactlyWhatWasMixed) {
    const fs::path file = tempDir() / "session.wav";
    ASSERT_TRUE(Mixer::StartRecording(file.string()));
    EXPECT_TRUE(Mixer::isRecording());
    // Two steps put 2 * 882 = 1764 silent frames at the head of the file, so the beep's first
    // frame has index 1764.
    RunFrames(2);  // silence first
    auto source = engine::GameObject::Create("s")->AddComponent<audio::AudioSource>();
    source->SetClip(testing_support::ConstantClip("beep", 0.1f, 0.5f));
    source->Play();
    // The beep takes 4410 frames, five of these eight steps, so the recording also holds the
    // silence after it.
    RunFrames(8);
    EXPECT_FALSE(fs::exists(file)) << "the file appears only once complete";
    ASSERT_TRUE(Mixer::StopRecording());
    EXPECT_FALSE(Mixer::isRecording());
    // The prefix ends in a dot, so it matches names that extend the file's own but not session.wav
    // itself.
    for (const auto& entry : fs::directory_iterator(tempDir()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("session.wav."))
            << entry.path() << ": no temporary file stays behind";

    audio::DecodedAudio recorded;
    std::string error;
    ASSERT_TRUE(audio::DecodeWav(ReadFile(file), recorded, error)) << error;
    EXPECT_EQ(recorded.channels, 2);
    EXPECT_EQ(recorded.frequency, 44100);
    ASSERT_EQ(recorded.frames(), 10 * 882);
    // Samples are interleaved, two to a frame: side 0 is left, side 1 is right.
    auto at = [&](int frame, int side) { return recorded.samples[static_cast<std::size_t>(frame * 2 + side)]; };
    EXPECT_EQ(at(2 * 882 - 1, 0), 0.0f);
    EXPECT_NEAR(at(2 * 882, 0), 0.5f, 1e-4f);
    // Frame 4409 of the beep is its last, and the next one has to be exactly silent.
    EXPECT_NEAR(at(2 * 882 + 4409, 1), 0.5f, 1e-4f);
    EXPECT_EQ(at(2 * 882 + 4410, 0), 0.0f) << "the beep lasts exactly 0.1 s";
}

TEST_F(MixerTest, SinksTakeEveryChunkAfterTheVolumeUntilRemoved) {
    std::vector<float> taken;
    const int sink = Mixer::AddSink([&](std::span<const float> samples) { taken.insert(taken.end(), samples.begin(), samples.end()); });
    Mixer::SetVolume(0.5f);
    auto source = engine::GameObject::Create("s")->AddComponent<audio::AudioSource>();
    source->SetClip(testing_support::ConstantClip("hum", 1.0f, 0.8f));
    RunFrames(1);  // the sink alone keeps the mix running: silence
    source->Play();
    RunFrames(2);
    ASSERT_EQ(taken.size(), 3u * 882u * 2u);
    // The last sample of the first step, before Play; the one after it is the first of the hum,
    // 0.8 * 0.5 = 0.4.
    EXPECT_EQ(taken[882 * 2 - 1], 0.0f);
    EXPECT_NEAR(taken[882 * 2], 0.4f, 1e-4f);
    EXPECT_NEAR(taken.back(), 0.4f, 1e-4f);
    EXPECT_TRUE(Mixer::RemoveSink(sink));
    // A second removal finds nothing and returns false.
    EXPECT_FALSE(Mixer::RemoveSink(sink));
    RunFrames(2);
    EXPECT_EQ(taken.size(), 3u * 882u * 2u);
}

TEST_F(MixerTest, RecordingFailuresAreLogged) {
    // The folder does not exist, and starting a recording does not create it.
    EXPECT_FALSE(Mixer::StartRecording((tempDir() / "missing" / "out.wav").string()));
    EXPECT_TRUE(log.HasContaining("audio recording " + (tempDir() / "missing" / "out.wav").string() + ": cannot create"));
    EXPECT_FALSE(Mixer::StopRecording());
    EXPECT_TRUE(log.Has(engine::LogType::Error, "audio recording: nothing is being recorded"));
    ASSERT_TRUE(Mixer::StartRecording((tempDir() / "a.wav").string()));
    // One recording at a time: the second start is refused rather than replacing the first.
    EXPECT_FALSE(Mixer::StartRecording((tempDir() / "b.wav").string()));
    EXPECT_TRUE(log.HasContaining("already recording to"));
}

TEST_F(MixerTest, ListenerVolumeScalesTheMixAndPauseHoldsEverySource) {
    auto source = engine::GameObject::Create("s")->AddComponent<audio::AudioSource>();
    source->SetClip(testing_support::ConstantClip("hum", 1.0f, 0.8f));
    source->Play();
    Mixer::SetVolume(0.5f);
    RunFrames(1);
    std::vector<float> last(1);
    Mixer::GetOutputData(last, 0);
    EXPECT_NEAR(last[0], 0.4f, 1e-6f);
    Mixer::SetPaused(true);
    RunFrames(3);
    Mixer::GetOutputData(last, 0);
    // Paused time still enters the history as silence, so the newest sample is 0 and not the last
    // one heard.
    EXPECT_EQ(last[0], 0.0f);
    // One step was played before the pause; the three paused ones leave the position alone.
    EXPECT_NEAR(source->time(), 0.02f, 1e-5f);
}

TEST_F(MixerTest, OutputDataIsOldestFirstWithSilenceBeforeTheStart) {
    auto source = engine::GameObject::Create("s")->AddComponent<audio::AudioSource>();
    source->SetClip(testing_support::RampClip("ramp", 44100));
    source->Play();
    // Exactly four frames, so six requested samples are two of silence followed by the ramp's 0,
    // 1, 2 and 3, each over 44100.
    Mixer::Advance(4.0 / 44100);
    // Filled with -1, so the leading zeros must have been written by the call.
    std::vector<float> out(6, -1.0f);
    Mixer::GetOutputData(out, 1);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_FLOAT_EQ(out[5], 3.0f / 44100);
    EXPECT_GT(out[5], out[4]);
}

// What a session of uneven steps leaves: the output history read half-way,
// the recording from that point on, and where the sources stand at the end.
struct Session {
    std::vector<float> historyLeft, historyRight;
    std::vector<float> recorded;
    double mainTime = 0;
    int otherSamples = 0;
};

// Plays one fixed scene and returns what it left. The two modes differ just in when the recording
// starts, so for the first 60 steps of the late mode neither a recording nor a sink is listening.
// framesBeforeSplit receives the frame count at the point where the late recording begins.
Session PlaySession(const fs::path& file, bool recordFromStart, std::size_t& framesBeforeSplit) {
    // Both sessions have to start from the same state, with the frame count at zero, or their
    // split points could not be compared.
    Mixer::Reset();
    if (recordFromStart) EXPECT_TRUE(Mixer::StartRecording(file.string()));
    // A pitched, resampled loop that wraps inside chunks, a reversed loop, a one-shot and a delayed start.
    auto tone = engine::GameObject::Create("tone")->AddComponent<audio::AudioSource>();
    tone->SetClip(testing_support::SineClip("sine", 0.13f, 440.0f, 0.6f, 22050));
    tone->SetLoop(true);
    tone->SetPitch(1.37f);
    tone->SetVolume(0.8f);
    tone->Play();
    tone->PlayOneShot(testing_support::ConstantClip("click", 0.05f, 0.3f, 48000), 0.5f);
    auto ramp = engine::GameObject::Create("ramp")->AddComponent<audio::AudioSource>();
    ramp->SetClip(testing_support::RampClip("ramp", 3001, 48000));
    ramp->SetLoop(true);
    ramp->SetPitch(-0.7f);
    ramp->PlayDelayed(0.11f);
    Mixer::SetVolume(0.9f);
    // Uneven steps: 0.0173 s is about 762.9 frames, so a fraction is carried over and chunk sizes
    // vary. The 47 steps make about 0.79 s, far more than the 5000 frames read back below, and the
    // delayed ramp has long been sounding by then.
    for (int i = 0; i < 47; ++i) Mixer::Advance(i % 3 ? 1.0 / 60 : 0.0173);
    Session session;
    session.historyLeft.resize(5000);
    session.historyRight.resize(5000);
    // Read before any recording starts in the late mode, so the history has to be right for chunks
    // that nobody took.
    Mixer::GetOutputData(session.historyLeft, 0);
    Mixer::GetOutputData(session.historyRight, 1);
    for (int i = 0; i < 13; ++i) Mixer::Advance(1.0 / 60);
    // Taken after 13 more steps, right before the late recording can start, so it marks that
    // recording's first frame.
    framesBeforeSplit = static_cast<std::size_t>(Mixer::framesMixed());
    if (!recordFromStart) EXPECT_TRUE(Mixer::StartRecording(file.string()));
    for (int i = 0; i < 40; ++i) Mixer::Advance(i % 2 ? 1.0 / 60 : 0.0211);
    EXPECT_TRUE(Mixer::StopRecording());
    audio::DecodedAudio decoded;
    std::string error;
    EXPECT_TRUE(audio::DecodeWav(ReadFile(file), decoded, error)) << error;
    session.recorded = std::move(decoded.samples);
    // The positions show whether the sources moved on equally through the chunks nobody heard.
    session.mainTime = tone->time();
    session.otherSamples = ramp->timeSamples();
    return session;
}

TEST_F(MixerTest, UnheardChunksLeaveTheSameSoundAsMixingAllAlong) {
    std::size_t splitAll = 0, splitLate = 0;
    const Session all = PlaySession(tempDir() / "all.wav", true, splitAll);
    const Session late = PlaySession(tempDir() / "late.wav", false, splitLate);
    ASSERT_EQ(splitAll, splitLate);
    // Compared without tolerance: skipping work on unheard chunks must not change a single sample.
    EXPECT_EQ(late.historyLeft, all.historyLeft) << "history read back after chunks nobody listened to";
    EXPECT_EQ(late.historyRight, all.historyRight);
    // Guards against an empty success, since two silent histories would be equal as well.
    EXPECT_NE(all.historyLeft, std::vector<float>(5000, 0.0f));
    // The split is in frames and the recordings are stereo, so the late one lacks splitAll * 2
    // samples at the front.
    ASSERT_EQ(all.recorded.size() - splitAll * 2, late.recorded.size());
    EXPECT_TRUE(std::equal(late.recorded.begin(), late.recorded.end(), all.recorded.begin() + static_cast<std::ptrdiff_t>(splitAll * 2)))
        << "a recording started later holds what the one started first holds from that point";
    EXPECT_EQ(late.mainTime, all.mainTime);
    EXPECT_EQ(late.otherSamples, all.otherSamples);
}

}  // namespace
