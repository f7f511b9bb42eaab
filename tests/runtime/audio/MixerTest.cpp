#include "runtime/audio/Mixer.h"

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
    for (int i = 0; i < 600; ++i) Mixer::Advance(1.0f / 60.0f);
    EXPECT_EQ(Mixer::framesMixed(), 10u * 44100u);
    Mixer::Advance(-1.0);
    Mixer::Advance(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(Mixer::framesMixed(), 10u * 44100u);
}

TEST_F(MixerTest, ARecordingHoldsExactlyWhatWasMixed) {
    const fs::path file = tempDir() / "session.wav";
    ASSERT_TRUE(Mixer::StartRecording(file.string()));
    EXPECT_TRUE(Mixer::isRecording());
    RunFrames(2);  // silence first
    auto source = engine::GameObject::Create("s")->AddComponent<audio::AudioSource>();
    source->SetClip(testing_support::ConstantClip("beep", 0.1f, 0.5f));
    source->Play();
    RunFrames(8);
    EXPECT_FALSE(fs::exists(file)) << "the file appears only once complete";
    ASSERT_TRUE(Mixer::StopRecording());
    EXPECT_FALSE(Mixer::isRecording());
    for (const auto& entry : fs::directory_iterator(tempDir()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("session.wav."))
            << entry.path() << ": no temporary file stays behind";

    audio::DecodedAudio recorded;
    std::string error;
    ASSERT_TRUE(audio::DecodeWav(ReadFile(file), recorded, error)) << error;
    EXPECT_EQ(recorded.channels, 2);
    EXPECT_EQ(recorded.frequency, 44100);
    ASSERT_EQ(recorded.frames(), 10 * 882);
    auto at = [&](int frame, int side) { return recorded.samples[static_cast<std::size_t>(frame * 2 + side)]; };
    EXPECT_EQ(at(2 * 882 - 1, 0), 0.0f);
    EXPECT_NEAR(at(2 * 882, 0), 0.5f, 1e-4f);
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
    EXPECT_EQ(taken[882 * 2 - 1], 0.0f);
    EXPECT_NEAR(taken[882 * 2], 0.4f, 1e-4f);
    EXPECT_NEAR(taken.back(), 0.4f, 1e-4f);
    EXPECT_TRUE(Mixer::RemoveSink(sink));
    EXPECT_FALSE(Mixer::RemoveSink(sink));
    RunFrames(2);
    EXPECT_EQ(taken.size(), 3u * 882u * 2u);
}

TEST_F(MixerTest, RecordingFailuresAreLogged) {
    EXPECT_FALSE(Mixer::StartRecording((tempDir() / "missing" / "out.wav").string()));
    EXPECT_TRUE(log.HasContaining("audio recording " + (tempDir() / "missing" / "out.wav").string() + ": cannot create"));
    EXPECT_FALSE(Mixer::StopRecording());
    EXPECT_TRUE(log.Has(engine::LogType::Error, "audio recording: nothing is being recorded"));
    ASSERT_TRUE(Mixer::StartRecording((tempDir() / "a.wav").string()));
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
    EXPECT_EQ(last[0], 0.0f);
    EXPECT_NEAR(source->time(), 0.02f, 1e-5f);
}

TEST_F(MixerTest, OutputDataIsOldestFirstWithSilenceBeforeTheStart) {
    auto source = engine::GameObject::Create("s")->AddComponent<audio::AudioSource>();
    source->SetClip(testing_support::RampClip("ramp", 44100));
    source->Play();
    Mixer::Advance(4.0 / 44100);
    std::vector<float> out(6, -1.0f);
    Mixer::GetOutputData(out, 1);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_FLOAT_EQ(out[5], 3.0f / 44100);
    EXPECT_GT(out[5], out[4]);
}

}  // namespace
