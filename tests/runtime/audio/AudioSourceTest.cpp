/*
 * Plays clips of known samples through audio sources and checks position, state and mixed output
 * after an exact number of engine frames. Each test sets a clip, starts it and steps the player;
 * every 0.02 s step mixes 882 frames at 44100 Hz, so clip lengths and positions can be worked out
 * by hand. The mixer is shared static state, which the base fixture resets around each test. What
 * was heard is read back from the mixer's output history, from a sink or from the source itself.
 */
#include "runtime/audio/AudioSource.h"

#include <algorithm>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/audio/AudioMixer.h"
#include "runtime/audio/AudioTestSupport.h"
#include "runtime/audio/Mixer.h"
#include "runtime/engine/GameObject.h"

namespace {

using audio::AudioSource;
using audio::Mixer;
using testing_support::ConstantClip;

class AudioSourceTest : public testing_support::AudioTest {
protected:
    std::shared_ptr<AudioSource> NewSource(const std::string& name = "source") {
        return engine::GameObject::Create(name)->AddComponent<AudioSource>();
    }
    // The last mixed frame of the output, left and right.
    static std::pair<float, float> LastOutput() {
        // A buffer of one sample receives the newest one, since output data ends at the present
        // moment.
        std::vector<float> left(1), right(1);
        Mixer::GetOutputData(left, 0);
        Mixer::GetOutputData(right, 1);
        return {left[0], right[0]};
    }
};

TEST_F(AudioSourceTest, AClipEndsInTheFrameItsLengthHasPlayed) {
    struct Case {
        int frequency;
        float pitch;
        // Counted as length / pitch / 0.02, rounded up: 0.5 s at pitch 2 takes 0.25 s, which is
        // 12.5 steps, so the clip ends within step 13.
        int framesToEnd;  // at 0.02 s a frame
    } cases[] = {
        {44100, 1.0f, 25},  // 0.5 s
        {22050, 1.0f, 25},  // resampled, same length
        {44100, 2.0f, 13},  // 0.25 s of mixing
        {48000, 0.5f, 50},  // 1 s of mixing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frequency << " Hz, pitch " << c.pitch);
        auto source = NewSource();
        source->SetClip(ConstantClip("half", 0.5f, 0.5f, c.frequency));
        source->SetPitch(c.pitch);
        source->Play();
        // Stops one step short of the end, to catch a clip that finishes early as well as one that
        // finishes late.
        RunFrames(c.framesToEnd - 1);
        EXPECT_TRUE(source->isPlaying());
        // Time is a position in the clip, so it moves by the pitch: after 12 steps at pitch 2 it
        // is 12 * 0.02 * 2 = 0.48 s.
        EXPECT_NEAR(source->time(), (c.framesToEnd - 1) * 0.02f * c.pitch, 1e-3f);
        RunFrames(1);
        EXPECT_FALSE(source->isPlaying());
        EXPECT_EQ(source->time(), 0.0f) << "a finished clip is rewound";
        // The source has to leave the mixer's count in the same step in which it ends.
        EXPECT_EQ(Mixer::playingSourceCount(), 0);
    }
}

TEST_F(AudioSourceTest, ALoopingClipGoesOnAndItsTimeWraps) {
    auto source = NewSource();
    source->SetClip(ConstantClip("tick", 0.1f));
    source->SetLoop(true);
    source->Play();
    RunFrames(7);  // 0.14 s
    EXPECT_TRUE(source->isPlaying());
    // One full pass of 0.1 s is taken off: 0.14 - 0.1 = 0.04.
    EXPECT_NEAR(source->time(), 0.04f, 1e-4f);
    // Clearing the loop in mid-pass lets the current pass play out: 0.14 s plus three steps is 0.2
    // s, the end of the second pass.
    source->SetLoop(false);
    RunFrames(3);  // the pass ends at 0.2 s
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, SourcesAddUpScaledByVolumeMuteAndMixerGroup) {
    auto mixer = audio::AudioMixer::Create("main");
    auto sound = mixer->AddGroup("Sound");
    ASSERT_TRUE(sound);
    ASSERT_TRUE(mixer->ExposeVolume("SoundVolume", "Sound"));

    auto a = NewSource("a");
    a->SetClip(ConstantClip("a", 1.0f, 0.5f));
    a->SetVolume(0.5f);
    auto b = NewSource("b");
    // A stereo clip beside the mono one: a gives 0.5 * 0.5 = 0.25 on both sides, b gives 0.2 on
    // each.
    b->SetClip(ConstantClip("b", 1.0f, 0.2f, 44100, 2));
    b->SetOutputAudioMixerGroup(sound);
    a->Play();
    b->Play();
    RunFrames(1);
    auto [left, right] = LastOutput();
    EXPECT_NEAR(left, 0.25f + 0.2f, 1e-6f);
    EXPECT_NEAR(right, 0.25f + 0.2f, 1e-6f);

    ASSERT_TRUE(mixer->SetFloat("SoundVolume", -6.0206f));  // half the level
    RunFrames(1);
    EXPECT_NEAR(LastOutput().first, 0.25f + 0.1f, 1e-4f);
    // -80 dB is a gain of exactly 0 and a is muted as well, so the output can be compared with 0
    // without a tolerance.
    mixer->SetFloat("SoundVolume", -80.0f);
    a->SetMute(true);
    float before = a->time();
    RunFrames(1);
    EXPECT_EQ(LastOutput().first, 0.0f);
    EXPECT_NEAR(a->time() - before, 0.02f, 1e-4f) << "a muted source still moves on";
}

TEST_F(AudioSourceTest, OneShotsOverlapAndFreeTheirVoicesWhenDone) {
    auto source = NewSource();
    source->PlayOneShot(ConstantClip("short", 0.1f, 0.25f));
    // The short clip lasts five steps. Two pass here, so the long one joins in the third and both
    // sound in it, the long one at 0.5 * 0.5 = 0.25.
    RunFrames(2);
    source->PlayOneShot(ConstantClip("long", 0.2f, 0.5f), 0.5f);
    EXPECT_EQ(source->oneShotCount(), 2);
    RunFrames(1);
    EXPECT_NEAR(LastOutput().first, 0.25f + 0.25f, 1e-6f);
    RunFrames(2);  // the short one ends at 0.1 s
    EXPECT_EQ(source->oneShotCount(), 1);
    // One-shots count as playing although the source has no clip of its own.
    EXPECT_TRUE(source->isPlaying());
    // Stop also ends the one-shots; the long one has played just three of its ten steps by now.
    source->Stop();
    EXPECT_EQ(source->oneShotCount(), 0);
    EXPECT_FALSE(source->isPlaying());
    RunFrames(1);
    EXPECT_EQ(Mixer::playingSourceCount(), 0);
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndStopRewinds) {
    auto source = NewSource();
    source->SetClip(ConstantClip("song", 1.0f));
    source->Play();
    RunFrames(10);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    // As many steps as were played before the pause, so a position that kept moving would read 0.4
    // instead of 0.2.
    RunFrames(10);
    EXPECT_NEAR(source->time(), 0.2f, 1e-4f);
    EXPECT_EQ(LastOutput().first, 0.0f);
    source->UnPause();
    RunFrames(5);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.3f, 1e-4f);
    source->Stop();
    EXPECT_EQ(source->time(), 0.0f);
    // Set after Stop, because Stop rewinds to 0 and would discard it.
    source->SetTime(0.75f);
    source->Play();
    RunFrames(1);
    EXPECT_NEAR(source->time(), 0.77f, 1e-4f) << "Play starts from a time set while stopped";
}

TEST_F(AudioSourceTest, PlayDelayedWaitsBeforeTheClipStarts) {
    auto source = NewSource();
    source->SetClip(ConstantClip("late", 0.2f));
    source->PlayDelayed(0.1f);
    // The five steps use up the 0.1 s delay exactly. The source reports playing while it waits,
    // but its time stays at 0. The 0.2 s clip then needs ten more steps, nine and one below.
    RunFrames(5);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_EQ(LastOutput().first, 0.0f);
    RunFrames(9);
    EXPECT_TRUE(source->isPlaying());
    RunFrames(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, ANegativePitchPlaysBackwards) {
    auto source = NewSource();
    source->SetClip(testing_support::RampClip("ramp", 44100));
    // With a negative pitch, Play on a rewound source begins at the clip's end, so one step leads
    // from 1.0 s back to 0.98 s.
    source->SetPitch(-1.0f);
    source->Play();
    RunFrames(1);
    std::vector<float> last(4);
    source->GetOutputData(last, 0);
    // The data is ordered oldest first, so a rising ramp played backwards falls from last[0] to
    // last[3].
    EXPECT_GT(last[0], last[3]);
    EXPECT_NEAR(source->time(), 1.0f - 0.02f, 1e-3f);
}

TEST_F(AudioSourceTest, ResampledClipsBlendNeighbouringFramesOnEachSideAndAcrossTheLoop) {
    // Eight frames at half the mix rate: each clip frame lasts two mix frames,
    // so every second output lies halfway between two clip frames; the last
    // one blends towards the first, as the clip loops.
    constexpr int kFrames = 8;
    for (int channels : {1, 2}) {
        SCOPED_TRACE(testing::Message() << channels << " channel(s)");
        audio::DecodedAudio decoded;
        decoded.channels = channels;
        decoded.frequency = Mixer::kSampleRate / 2;
        for (int i = 0; i < kFrames; ++i) {
            decoded.samples.push_back(0.1f * static_cast<float>(i));
            if (channels == 2) decoded.samples.push_back(-0.05f * static_cast<float>(i));
        }
        std::vector<float> taken;
        // The sink writes to a vector local to this loop pass, so it has to be removed before the
        // pass ends. It receives interleaved left and right samples.
        const int sink = Mixer::AddSink(
            [&](std::span<const float> samples) { taken.insert(taken.end(), samples.begin(), samples.end()); });
        auto source = NewSource();
        source->SetClip(audio::AudioClip::FromDecoded(std::move(decoded), "steps"));
        source->SetLoop(true);
        source->Play();
        RunFrames(1);
        // One step delivers 882 * 2 = 1764 samples; the comparison needs 2 * 32 = 64.
        ASSERT_GE(taken.size(), 2u * 4 * kFrames);
        // At k = 15, i0 is 7, i1 wraps to 0 and frac is 0.5, so left is 0.1 * (7 - 3.5) = 0.35.
        for (int k = 0; k < 4 * kFrames; ++k) {  // two passes over the clip
            const int i0 = (k / 2) % kFrames;
            const int i1 = (i0 + 1) % kFrames;
            const float frac = k % 2 ? 0.5f : 0.0f;
            const float left = 0.1f * (static_cast<float>(i0) + (static_cast<float>(i1) - static_cast<float>(i0)) * frac);
            // The right samples were written as -0.05 * i against 0.1 * i on the left, and
            // blending keeps that ratio. A mono clip sounds the same on both sides.
            const float right = channels == 2 ? -0.5f * left : left;
            EXPECT_NEAR(taken[2 * k], left, 1e-6f) << "mix frame " << k;
            EXPECT_NEAR(taken[2 * k + 1], right, 1e-6f) << "mix frame " << k;
        }
        Mixer::RemoveSink(sink);
        // The clip loops, so without this the source would still be sounding in the mix of the
        // second pass.
        engine::Object::DestroyImmediate(source->gameObject());
    }
}

TEST_F(AudioSourceTest, ADisabledSourceDoesNotPlayAndDisablingStopsIt) {
    auto source = NewSource("quiet");
    source->SetClip(ConstantClip("c", 1.0f));
    source->Play();
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(log.Has(engine::LogType::Warning,
                        "audio source quiet: Play ignored, the source is disabled or its object inactive"));
    // Set while the object is inactive, so that the activation on the next line is what starts the
    // clip.
    source->SetPlayOnAwake(true);
    source->gameObject()->SetActive(true);
    EXPECT_TRUE(source->isPlaying()) << "play on awake starts it when it becomes active";
}

TEST_F(AudioSourceTest, SpectrumOfAPlayingToneShowsItsFrequency) {
    auto source = NewSource();
    // Bin k of 512 bins spans 44100 / 1024 Hz; bin 20 is about 861 Hz.
    source->SetClip(testing_support::SineClip("tone", 1.0f, 20 * 44100.0f / 1024, 0.5f));
    source->Play();
    // Three steps give 2646 samples, more than the 1024 that 512 bins are computed from, so no
    // leading silence weakens the peak.
    RunFrames(3);
    std::vector<float> bins(512);
    source->GetSpectrumData(bins, 0, audio::FFTWindow::BlackmanHarris);
    EXPECT_EQ(std::max_element(bins.begin(), bins.end()) - bins.begin(), 20);
    EXPECT_NEAR(bins[20], 0.5f, 0.05f);

    std::vector<float> mixed(512);
    Mixer::GetSpectrumData(mixed, 1, audio::FFTWindow::BlackmanHarris);
    EXPECT_NEAR(mixed[20], bins[20], 1e-3f) << "the mix holds the same tone";

    source->GetSpectrumData(bins, 2, audio::FFTWindow::Hanning);
    EXPECT_TRUE(log.HasContaining("GetSpectrumData of channel 2, expected 0 (left) or 1 (right)"));
}

TEST_F(AudioSourceTest, TheMixerHooksIntoTheFrameAgainAfterAReset) {
    // The reset comes after the fixture has set everything up, so the mixer has to find its way
    // back into the player's frame loop. Otherwise the steps below would mix nothing and the clip
    // would never end.
    player().Reset();
    auto source = NewSource();
    source->SetClip(ConstantClip("after", 0.1f));
    source->Play();
    RunFrames(5);
    EXPECT_FALSE(source->isPlaying());
    // 5 * 882 = 4410 frames, exactly the clip's 0.1 s; mixing twice per step would double it.
    EXPECT_EQ(Mixer::framesMixed(), 5u * 882u);
}

}  // namespace
