/*
 * Checks that an audio mixer turns decibel volumes into linear gains, multiplies them along its
 * group tree and refuses bad names. Groups are added under a master group, exposed parameters give
 * a group's volume a second name, and a set through that name shows at once in the group's gain.
 * The last test builds the same structure from JSON and reads it through the same calls.
 */
#include "runtime/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include "runtime/audio/AudioTypes.h"
#include "runtime/engine/ScriptableObject.h"
#include "support/CapturedLog.h"

namespace {

using audio::AudioMixer;

TEST(AudioMixer, ExposedVolumesAreSetReadAndClearedInDecibels) {
    auto mixer = AudioMixer::Create("game");
    auto music = mixer->AddGroup("Music");
    ASSERT_TRUE(music);
    ASSERT_TRUE(mixer->ExposeVolume("MusicVolume", "Music"));
    // Starts away from 0, so the 0.0 below proves that GetFloat wrote it.
    float value = 123;
    EXPECT_TRUE(mixer->GetFloat("MusicVolume", value));
    EXPECT_EQ(value, 0.0f);
    EXPECT_TRUE(mixer->SetFloat("MusicVolume", -200.0f));
    mixer->GetFloat("MusicVolume", value);
    EXPECT_EQ(value, -80.0f) << "kept in -80..20";
    EXPECT_EQ(music->gain(), 0.0f);
    // The gain is 10^(dB / 20), so 1 dB gives 10^0.05, about 1.1220.
    mixer->SetFloat("MusicVolume", 1.0f);
    EXPECT_NEAR(music->gain(), 1.1220f, 1e-3f);
    EXPECT_TRUE(mixer->ClearFloat("MusicVolume"));
    EXPECT_EQ(music->volume(), 0.0f);

    // A sentinel: a failed GetFloat has to leave the caller's value as it was.
    value = 7;
    EXPECT_FALSE(mixer->SetFloat("Nope", 1.0f));
    EXPECT_FALSE(mixer->GetFloat("Nope", value));
    EXPECT_EQ(value, 7.0f);
}

TEST(AudioMixer, GroupGainsMultiplyDownTheTree) {
    auto mixer = AudioMixer::Create("game");
    auto sfx = mixer->AddGroup("Sfx");
    auto ui = mixer->AddGroup("UI", "Sfx");
    ASSERT_TRUE(ui);
    EXPECT_EQ(ui->path(), "Master/Sfx/UI");
    EXPECT_EQ(ui->audioMixer(), mixer);
    // -6.0206 dB is a gain of 0.5, so master and Sfx together give UI, itself at 0 dB, 0.5 * 0.5 =
    // 0.25.
    mixer->master()->SetVolume(-6.0206f);
    sfx->SetVolume(-6.0206f);
    EXPECT_NEAR(ui->gain(), 0.25f, 1e-4f);
    EXPECT_EQ(mixer->FindGroup("Master/Sfx"), sfx);
    // Two matches, as UI has Sfx in its path, too.
    EXPECT_EQ(mixer->FindMatchingGroups("Sfx").size(), 2u);
}

TEST(AudioMixer, BadGroupsAndParametersAreRefused) {
    testing_support::CapturedLog log;
    auto mixer = AudioMixer::Create("game");
    ASSERT_TRUE(mixer->AddGroup("Music"));
    EXPECT_FALSE(mixer->AddGroup("Music"));
    EXPECT_FALSE(mixer->AddGroup("Voice", "Nowhere"));
    EXPECT_FALSE(mixer->AddGroup("a/b"));
    EXPECT_FALSE(mixer->ExposeVolume("V", "Nowhere"));
    ASSERT_TRUE(mixer->ExposeVolume("V", "Music"));
    EXPECT_FALSE(mixer->ExposeVolume("V", "Master"));
    // One error for each of the five refused calls above; the three accepted ones log none.
    EXPECT_EQ(log.Errors().size(), 5u);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "audio mixer game: no parent group \"Nowhere\" for group \"Voice\""));
}

TEST(AudioMixer, ReadFromADataAsset) {
    audio::RegisterAudioTypes();
    auto asset = engine::ScriptableObject::FromJson(std::string_view(R"({"$type": "AudioMixer",
        "groups": [{"name": "Music", "volume": -3}, {"name": "Sound"}, {"name": "Click", "parent": "Sound"}],
        "exposedParameters": [{"name": "MusicVolume", "group": "Music"}, {"name": "SoundVolume", "group": "Sound"}]})"),
                                                    "Audio/Match3Mixer.asset");
    auto mixer = std::dynamic_pointer_cast<AudioMixer>(asset);
    ASSERT_TRUE(mixer);
    // The JSON has no name, so it comes from the asset path without folder and extension.
    EXPECT_EQ(mixer->name(), "Match3Mixer");
    EXPECT_EQ(mixer->exposedParameters(), (std::vector<std::string>{"MusicVolume", "SoundVolume"}));
    float music = 0;
    ASSERT_TRUE(mixer->GetFloat("MusicVolume", music));
    EXPECT_EQ(music, -3.0f);
    ASSERT_TRUE(mixer->FindGroup("Master/Sound/Click"));
    EXPECT_EQ(mixer->FindGroup("Click")->audioMixer(), mixer);
}

}  // namespace
