/*
 * Exercises skeletal figures that are handed out by an object pool and used again. The fixture
 * builds the pool from a hidden template, and a test spawns an object from it, gives it skeleton
 * data through Initialize and then starts an animation with PlayAnimation. Playback is observed
 * through the state and track entries of the component, advanced frame by frame. Keys are cleared
 * when an object goes back to the pool, and a template without the component must make the same
 * calls harmless.
 */
#include "garden/actors/SpineObject.h"

#include <gtest/gtest.h>

#include "framework/ObjectPool.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Prefab.h"
#include "runtime/engine/Transform.h"
#include "runtime/skeleton/SkeletonAnimation.h"
#include "runtime/skeleton/SkeletonRenderer.h"
#include "support/EngineTest.h"

namespace {

using Pellorin::ObjectPool;
using Pellorin::Garden::SpineObject;

// Builds minimal data with two animations, idle of 1 s and jump of 0.5 s. Every call creates a new
// asset, so passing the same data twice means keeping the pointer.
std::shared_ptr<skeleton::SkeletonDataAsset> Figure(const std::string& name) {
    auto data = engine::ScriptableObject::CreateInstance<skeleton::SkeletonDataAsset>();
    data->SetName(skeleton::SkeletonDataAsset::AssetName(name));
    data->skeletonJson = {{"animations", {{"idle", {{"duration", 1.0}}}, {"jump", {{"duration", 0.5}}}}}};
    return data;
}

// The registry's pool: a hidden template carrying only a skeletal-animation component.
class SpineObjectTest : public testing_support::EngineTest {
protected:
    SpineObjectTest() {
        // The types are registered before the template is read, because its JSON names the
        // component by type.
        skeleton::RegisterSkeletonTypes();
        root = engine::GameObject::Create("Scene");
        templateObject = engine::Prefab::FromJson(
            R"({"name": "SpineObject", "components": [{"$type": "SkeletonAnimation"}]})", "SpineObject template");
        pool = std::make_shared<ObjectPool>([] { return std::make_shared<SpineObject>(); }, templateObject,
                                            root->transform());
    }

    std::shared_ptr<engine::GameObject> root;
    std::shared_ptr<engine::Prefab> templateObject;
    std::shared_ptr<ObjectPool> pool;
};

TEST_F(SpineObjectTest, SpawnParksAndActivatesDespawnClearsTheKeys) {
    auto spine = pool->Spawn<SpineObject>();
    ASSERT_TRUE(spine);
    EXPECT_TRUE(spine->gameObject()->activeSelf());
    EXPECT_EQ(spine->gameObject()->transform()->position(), engine::Vector3(6000, 6000, 0));
    ASSERT_TRUE(spine->animation());
    // The object's renderer is the one belonging to its animation component, not a second one.
    EXPECT_EQ(spine->renderer(), std::static_pointer_cast<ui::Renderer>(spine->animation()->renderer()));

    spine->name = "bird";
    spine->tag = "intro";
    // Moved away from the parking place so that the position check after the next spawn proves it
    // is set again.
    spine->gameObject()->transform()->SetPosition({5, 5, 0});
    ASSERT_TRUE(pool->Despawn(spine));
    EXPECT_FALSE(spine->gameObject()->activeSelf());
    EXPECT_TRUE(spine->name.empty());
    EXPECT_TRUE(spine->tag.empty());

    auto again = pool->Spawn<SpineObject>();
    // The pool returns the same instance, which is why a name or tag left over from the last use
    // would reach the next user.
    EXPECT_EQ(again, spine);
    EXPECT_EQ(again->gameObject()->transform()->position(), engine::Vector3(6000, 6000, 0));
}

TEST_F(SpineObjectTest, InitializeRebuildsOnlyForOtherData) {
    auto spine = pool->Spawn<SpineObject>();
    auto bird = Figure("bird");
    spine->Initialize(bird);
    auto figure = spine->animation();
    ASSERT_TRUE(figure->valid());
    spine->PlayAnimation("idle", true, 1);
    // Some time must pass first: with a track time of 0, a restarted animation could not be told
    // from one that went on.
    RunFrames(6);
    const auto* state = figure->state();
    const float played = state->GetCurrent(0)->trackTime();
    EXPECT_GT(played, 0);

    spine->Initialize(bird);  // same data: the running animation goes on
    // The same state pointer shows that nothing was rebuilt. It is not used after the next
    // Initialize, which replaces the data.
    EXPECT_EQ(figure->state(), state);
    EXPECT_EQ(figure->AnimationName(), "idle");
    EXPECT_FLOAT_EQ(figure->state()->GetCurrent(0)->trackTime(), played);

    spine->Initialize(Figure("fish"));  // other data: rebuilt, nothing playing
    EXPECT_TRUE(figure->valid());
    EXPECT_EQ(figure->AnimationName(), "");

    spine->Initialize(nullptr);  // a failed load shows no figure rather than the previous one
    EXPECT_FALSE(figure->valid());
}

TEST_F(SpineObjectTest, PlayAnimationRestartsTrackZeroWithLoopAndTimeScale) {
    auto spine = pool->Spawn<SpineObject>();
    auto figure = spine->animation();
    figure->skeletonDataAsset = Figure("bird");  // data set but the component not built yet
    figure->Initialize(true);
    spine->PlayAnimation("jump", false, 2);
    ASSERT_TRUE(figure->valid());
    // Six frames of 1/60 s at time scale 2 advance the track by 0.2 s, still short of the 0.5 s
    // jump, so the entry is current.
    RunFrames(6);
    auto* entry = figure->state()->GetCurrent(0);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->animation().name, "jump");
    EXPECT_FALSE(entry->loop());
    EXPECT_FLOAT_EQ(figure->timeScale, 2);
    EXPECT_NEAR(entry->trackTime(), 6 * 2.0f / 60, 1e-4);

    spine->PlayAnimation("jump", true, 1);  // the same animation starts over
    // The entry is fetched again because the restart sets up track zero anew; the old pointer
    // should not be relied on.
    entry = figure->state()->GetCurrent(0);
    EXPECT_FLOAT_EQ(entry->trackTime(), 0);
    EXPECT_TRUE(entry->loop());

    spine->PlayAnimation("missing", true, 1);  // a name the figure lacks leaves the track empty
    EXPECT_EQ(figure->AnimationName(), "");
}

TEST_F(SpineObjectTest, WithoutAFigureComponentNothingHappens) {
    auto bare = engine::Prefab::FromJson(R"({"name": "SpineObject"})", "bare template");
    ObjectPool barePool([] { return std::make_shared<SpineObject>(); }, bare, root->transform());
    // Spawning works without the component. Both calls then do nothing and log no error.
    auto spine = barePool.Spawn<SpineObject>();
    ASSERT_TRUE(spine);
    EXPECT_FALSE(spine->animation());
    spine->Initialize(Figure("bird"));
    spine->PlayAnimation("idle", true, 1);
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

}  // namespace
