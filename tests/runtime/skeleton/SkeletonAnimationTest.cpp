/*
 * Runs the skeleton component inside the engine, from prefab JSON or a hand-built object to a
 * playing figure. Waking the object builds the state and skeleton from the data asset, after which
 * the frame loop advances and poses them. Bad data must leave the component invalid with a logged
 * error, not stop the frames.
 */
#include <gtest/gtest.h>

#include "runtime/engine/GameObject.h"
#include "runtime/engine/ObjectTree.h"
#include "runtime/engine/Prefab.h"
#include "runtime/skeleton/SkeletonAnimation.h"
#include "support/EngineTest.h"

using namespace skeleton;

namespace {

class SkeletonAnimationTest : public testing_support::EngineTest {
protected:
    // The prefab names its components and assets by "$type", so these types must be registered
    // before it is parsed.
    SkeletonAnimationTest() { RegisterSkeletonTypes(); }
};

TEST_F(SkeletonAnimationTest, PrefabFigurePlaysItsStartingAnimationAndCompletes) {
    auto prefab = engine::Prefab::FromJson(R"({
      "name": "Bonus",
      "children": [{"name": "SpineAnim", "components": [{
        "$type": "SkeletonAnimation", "startingAnimation": "state_click", "timeScale": 2,
        "skeletonDataAsset": {"$type": "SkeletonDataAsset",
                              "skeletonJson": {"animations": {"state_click": {"duration": 0.5},
                                                              "state_idle": {"duration": 1}}}}}]}]
    })", "test bonus");
    ASSERT_TRUE(prefab);
    auto object = engine::Object::Instantiate(prefab);
    auto figure = object->GetComponentInChildren<SkeletonAnimation>();
    ASSERT_TRUE(figure && figure->valid());
    int completed = 0;
    // The state is there to subscribe to as soon as the prefab is instantiated, before a frame has
    // run, so the first completion is not missed.
    figure->state()->Complete += [&](TrackEntry& e) {
        ++completed;
        if (!e.loop()) figure->state()->SetAnimation(0, "state_idle", true);
    };
    RunFrames(16, 1.0f / 60);  // 0.27 s at double speed: past the 0.5 s click
    EXPECT_EQ(completed, 1);
    // 16 / 60 * 2 is about 0.53 s, so the click has completed and the idle entry set by the
    // listener has already reached the pose.
    EXPECT_EQ(figure->skeleton()->poseAnimation(), "state_idle");
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

TEST_F(SkeletonAnimationTest, BrokenFigureDataLeavesTheComponentInvalidAndSaysWhy) {
    auto object = engine::GameObject::Create("figure");
    // Kept inactive while the data is assigned, so that the component first wakes with its asset
    // in place.
    object->SetActive(false);
    auto figure = object->AddComponent<SkeletonAnimation>();
    figure->skeletonDataAsset = engine::ScriptableObject::CreateInstance<SkeletonDataAsset>();
    figure->skeletonDataAsset->SetName("bonus");
    figure->skeletonDataAsset->skeletonJson = nlohmann::json::object();
    object->SetActive(true);
    EXPECT_FALSE(figure->valid());
    // The asset's name takes the place of a file name in the parser's message.
    EXPECT_TRUE(log.Has(engine::LogType::Error, "skeleton file skeleton data asset bonus: animations is missing"));
    RunFrames(2);
}

}  // namespace
