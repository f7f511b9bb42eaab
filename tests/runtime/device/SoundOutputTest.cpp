// The sound device: the mixer's output queued on SDL audio, or silence with a warning.
#include "runtime/device/SoundOutput.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include "runtime/audio/AudioSource.h"
#include "runtime/audio/AudioTestSupport.h"
#include "runtime/audio/Mixer.h"
#include "runtime/engine/GameObject.h"

namespace {

// Chooses SDL's audio driver for the test, putting the old choice back after.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old, had_ = true;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (had_) setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
    }

private:
    std::string old_;
    bool had_ = false;
};

class SoundOutputTest : public testing_support::AudioTest {};

TEST_F(SoundOutputTest, WithoutADeviceOneWarningAndTheMixGoesOn) {
    AudioDriver none("no-such-driver");
    EXPECT_FALSE(device::SoundOutput::Open());
    const auto warnings = log.Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("no sound device"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("the game plays in silence"), std::string::npos) << warnings[0];
    auto source = engine::GameObject::Create("s")->AddComponent<audio::AudioSource>();
    source->SetClip(testing_support::ConstantClip("hum", 1.0f, 0.5f));
    source->Play();
    RunFrames(6);
    EXPECT_EQ(audio::Mixer::framesMixed(), 6u * 882u);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(SoundOutputTest, TheDeviceTakesTheMixAndKeepsItsQueueShortWhenTheGameRunsAhead) {
    AudioDriver dummy("dummy");
    auto output = device::SoundOutput::Open();
    ASSERT_TRUE(output) << (log.Warnings().empty() ? "" : log.Warnings()[0]);
    auto source = engine::GameObject::Create("s")->AddComponent<audio::AudioSource>();
    source->SetClip(testing_support::ConstantClip("hum", 5.0f, 0.5f));
    source->Play();
    RunFrames(3);
    EXPECT_GT(output->queuedSeconds(), 0.0) << "the device got the mix";
    // A second of game time at once: far more than the device plays meanwhile.
    RunFrames(60);
    EXPECT_LE(output->queuedSeconds(), device::SoundOutput::kMaxQueuedSeconds + 1e-9);
    EXPECT_GT(output->droppedFrames(), 0u);
    EXPECT_TRUE(log.Warnings().empty());
}

}  // namespace
