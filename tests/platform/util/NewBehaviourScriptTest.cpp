/*
 * Tests a component that moves a star along a path when space is pressed. The object comes from a
 * prefab written as JSON, and the key is faked through the static spaceKeyDown hook. The test
 * first runs frames without the key, then presses it for one frame and follows the star to the
 * last point.
 */
#include "platform/util/NewBehaviourScript.h"

#include <gtest/gtest.h>

#include "runtime/engine/GameObject.h"
#include "runtime/engine/Prefab.h"
#include "runtime/tween/TweenManager.h"
#include "support/EngineTest.h"

namespace {

using GameCenterSDK::NewBehaviourScript;

class NewBehaviourScriptTest : public testing_support::EngineTest {
protected:
    // The tween manager is attached to this test's player so that tweens advance with its frames.
    // Registering comes before the prefab is read, so that its "$type" name can be resolved.
    NewBehaviourScriptTest() {
        tween::TweenManager::Reset();
        tween::TweenManager::AttachTo(player());
        NewBehaviourScript::Register();
    }
    ~NewBehaviourScriptTest() override {
        // The hook is static and holds a lambda that refers to a local variable of the test, so it
        // must not outlive the test.
        NewBehaviourScript::spaceKeyDown = nullptr;
        tween::TweenManager::Reset();
    }
};

TEST_F(NewBehaviourScriptTest, SpaceReplaysThePathFromTheStartAndRemovesTheLines) {
    auto prefab = engine::Prefab::FromJson(R"({"name": "Path",
      "components": [{"$type": "GameCenterSDK.NewBehaviourScript", "star": "star",
                      "points": ["a", "b"], "duration": 1, "lines": ["line"]}],
      "children": [{"name": "star", "position": [1, 1, 0]}, {"name": "a", "position": [0, 10, 0]},
                   {"name": "b", "position": [10, 10, 0]}, {"name": "line"}]})",
                                           "path.prefab.json");
    ASSERT_NE(prefab, nullptr);
    auto root = engine::Object::Instantiate(prefab);
    auto script = root->GetComponent<NewBehaviourScript>();
    ASSERT_NE(script, nullptr);
    auto star = root->transform()->Find("star");
    auto line = root->transform()->Find("line")->gameObject();
    bool space = false;
    NewBehaviourScript::spaceKeyDown = [&] { return space; };
    RunFrames(2);
    EXPECT_EQ(script->startPos, engine::Vector3(1, 1, 0));
    EXPECT_EQ(star->localPosition(), engine::Vector3(1, 1, 0));  // nothing without the key

    // The star is moved away first, so that it does not already stand at its start position when
    // the key is pressed.
    star->SetLocalPosition({5, 5, 0});
    space = true;
    RunFrames(1);
    // The key is down for a single frame; held longer, it could start the path again.
    space = false;
    EXPECT_FALSE(engine::Alive(line));
    EXPECT_TRUE(script->lines.empty());
    // The two named points became way points, in the order of the list.
    ASSERT_EQ(script->wps.size(), 2u);
    EXPECT_EQ(script->wps[1], engine::Vector3(10, 10, 0));
    // 90 frames are enough for the duration of 1, so the star must rest on point "b" at (10, 10).
    RunFrames(90);
    EXPECT_NEAR(star->localPosition().x, 10, 1e-3);
    EXPECT_NEAR(star->localPosition().y, 10, 1e-3);
}

}  // namespace
