/*
 * Builds audio sources from prefab JSON and checks that their fields, clip and mixer group arrive.
 * The fixture registers the audio types first, then installs an asset resolver, so that a path in
 * the JSON leads to a clip made in memory. Instantiating the prefab then creates the component
 * with its values and, where asked, starts it. The resolver is global to the component registry
 * and has to be removed after each test.
 */
#include "runtime/audio/AudioTypes.h"

#include <gtest/gtest.h>

#include "runtime/audio/AudioSource.h"
#include "runtime/audio/AudioTestSupport.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Prefab.h"

namespace {

class AudioTypesTest : public testing_support::AudioTest {
protected:
    AudioTypesTest() {
        audio::RegisterAudioTypes();
        beep = testing_support::ConstantClip("beep", 1.0f);
        engine::ComponentRegistry::SetAssetResolver(
            [this](std::string_view path, const std::type_info&) -> std::shared_ptr<engine::Object> {
                // Any other path gives null.
                return path == "Audio/beep" ? beep : nullptr;
            });
    }
    // The resolver captures this fixture by pointer, so it has to go before the fixture does; a
    // later lookup would otherwise reach a destroyed object.
    ~AudioTypesTest() override { engine::ComponentRegistry::SetAssetResolver(nullptr); }
    std::shared_ptr<audio::AudioClip> beep;
};

TEST_F(AudioTypesTest, APrefabSourceGetsItsFieldsAndPlaysOnAwake) {
    auto prefab = engine::Prefab::FromJson(R"({"name": "Music", "components": [{"$type": "AudioSource",
        "clip": "Audio/beep", "volume": 0.5, "pitch": 1.5, "loop": true, "mute": false, "playOnAwake": true,
        "outputAudioMixerGroup": {"group": "Music", "mixer": {"$type": "AudioMixer", "groups": [{"name": "Music"}]}}}]})",
                                           "Prefabs/Music.prefab");
    ASSERT_TRUE(prefab);
    auto object = engine::Object::Instantiate(prefab);
    ASSERT_TRUE(object);
    auto source = object->GetComponent<audio::AudioSource>();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->clip(), beep);
    EXPECT_EQ(source->volume(), 0.5f);
    EXPECT_EQ(source->pitch(), 1.5f);
    EXPECT_TRUE(source->loop());
    ASSERT_TRUE(source->outputAudioMixerGroup());
    EXPECT_EQ(source->outputAudioMixerGroup()->path(), "Master/Music");
    // No frame has been stepped: play on awake takes effect during Instantiate itself, after the
    // clip is set.
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

TEST_F(AudioTypesTest, AnUnknownGroupIsLoggedAndLeavesTheSourceOnTheMix) {
    auto prefab = engine::Prefab::FromJson(R"({"name": "Sfx", "components": [{"$type": "AudioSource",
        "playOnAwake": false, "outputAudioMixerGroup": {"group": "Nope", "mixer": {"$type": "AudioMixer"}}}]})",
                                           "Prefabs/Sfx.prefab");
    auto object = engine::Object::Instantiate(prefab);
    auto source = object->GetComponent<audio::AudioSource>();
    ASSERT_TRUE(source);
    // The inline mixer lists no groups, so "Nope" cannot be found. The source is still created,
    // with a null group, and the error names it by its object, Sfx.
    EXPECT_EQ(source->outputAudioMixerGroup(), nullptr);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(log.Has(engine::LogType::Error, "audio source Sfx: an inline mixer has no group \"Nope\""));
}

}  // namespace
