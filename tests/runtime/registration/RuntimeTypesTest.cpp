/*
 * Loads a scene from JSON text and checks that each component named in it is created with the
 * values given there, using just the runtime's own type registration. The fixture offers the text
 * to the scene manager through a provider, so no scene file is needed. The test first unregisters
 * the leaf types, registers the runtime types twice, loads the scene by name and then reads the
 * components back.
 */
#include "runtime/registration/RuntimeTypes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "runtime/audio/AudioSource.h"
#include "runtime/engine/Animator.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/ParticleSystem.h"
#include "runtime/engine/SceneManager.h"
#include "runtime/physics2d/Collider2D.h"
#include "runtime/render/SpriteRenderer.h"
#include "runtime/skeleton/SkeletonAnimation.h"
#include "runtime/ui/Panel.h"
#include "support/EngineTest.h"

namespace {

// A module scene that names only runtime types, as a module without the match-3 would.
constexpr const char* kRuntimeOnlyScene = R"({"objects": [
    {"name": "Panel", "components": [{"$type": "ui.Panel", "depth": 7}]},
    {"name": "Figure", "components": [
        {"$type": "SpriteRenderer", "sortingOrder": 3},
        {"$type": "CircleCollider2D", "radius": 2.5},
        {"$type": "Animator", "speed": 0.5},
        {"$type": "ParticleSystem", "duration": 1.5},
        {"$type": "SkeletonAnimation"},
        {"$type": "AudioSource", "volume": 0.25}
    ]}
]})";

// The scene manager's providers are static state, so the one added in the constructor is taken out
// in the destructor by its id; otherwise it would stay for later tests.
class RuntimeTypesTest : public testing_support::EngineTest {
protected:
    RuntimeTypesTest() {
        provider_ = engine::SceneManager::AddSceneProvider(
            [](std::string_view name) -> std::optional<engine::SceneSource> {
                // An empty result says that this provider does not have the scene asked for.
                if (name != "RuntimeOnly") return std::nullopt;
                return engine::SceneSource{kRuntimeOnlyScene, "RuntimeOnly.json"};
            });
    }
    ~RuntimeTypesTest() override { engine::SceneManager::RemoveSceneProvider(provider_); }

    int provider_ = 0;
};

TEST_F(RuntimeTypesTest, SceneOfRuntimeTypesLoadsWithTheRuntimeRegistrationAlone) {
    // Whatever earlier tests registered: these leaf types must come back from the runtime's registration.
    for (const char* type :
         {"SpriteRenderer", "CircleCollider2D", "Animator", "ParticleSystem", "SkeletonAnimation", "AudioSource"})
        engine::ComponentRegistry::Unregister(type);
    runtime::RegisterRuntimeTypes();
    runtime::RegisterRuntimeTypes();  // again, as several callers may

    // An ASSERT, since everything below reads objects that exist only if the load succeeded.
    ASSERT_TRUE(engine::SceneManager::LoadScene("RuntimeOnly"));
    auto panel = engine::GameObject::Find("Panel");
    auto figure = engine::GameObject::Find("Figure");
    ASSERT_TRUE(panel && figure);
    ASSERT_TRUE(panel->GetComponent<ui::Panel>());
    EXPECT_EQ(panel->GetComponent<ui::Panel>()->depth(), 7);
    auto sprite = figure->GetComponent<render::SpriteRenderer>();
    auto collider = figure->GetComponent<physics2d::CircleCollider2D>();
    auto animator = figure->GetComponent<engine::Animator>();
    auto particles = figure->GetComponent<engine::ParticleSystem>();
    auto source = figure->GetComponent<audio::AudioSource>();
    // All pointers are checked together before the lines below dereference them.
    ASSERT_TRUE(sprite && collider && animator && particles && source);
    // The scene sets no fields for this component, so its presence is all there is to check.
    EXPECT_TRUE(figure->GetComponent<skeleton::SkeletonAnimation>());
    EXPECT_EQ(sprite->sortingOrder(), 3);
    EXPECT_FLOAT_EQ(collider->radius, 2.5f);
    EXPECT_FLOAT_EQ(animator->speed, 0.5f);
    EXPECT_FLOAT_EQ(particles->duration, 1.5f);
    EXPECT_FLOAT_EQ(source->volume(), 0.25f);
    EXPECT_TRUE(log.Errors().empty());
    // Going through all lines makes warnings fail the test too, and shows the text of each
    // offending line.
    for (const auto& line : log.Lines())
        if (line.type != engine::LogType::Log) ADD_FAILURE() << line.message;
}

}  // namespace
