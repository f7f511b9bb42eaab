/*
 * Checks tweens that move, scale, turn, shake and walk a game object's transform, driven through a
 * player's frames rather than by updating the manager directly. A test starts tweens, steps the
 * player and reads the transform back. The manager's state is static and so shared between tests,
 * which is why it is reset before and after each one. Only the first test attaches the manager
 * itself; the others count on tweens advancing in the player's frames without that call.
 */
#include <gtest/gtest.h>

#include <memory>

#include "runtime/engine/GameObject.h"
#include "runtime/engine/Player.h"
#include "runtime/engine/Time.h"
#include "runtime/tween/Sequence.h"
#include "runtime/tween/TransformTweens.h"
#include "runtime/tween/TweenManager.h"

namespace {

using engine::Vector3;
using tween::TweenManager;

class TransformTweensTest : public ::testing::Test {
protected:
    void SetUp() override { TweenManager::Reset(); }
    void TearDown() override { TweenManager::Reset(); }
    // A frame is 0.02 s, so Frames(25) is half a second; the expected values follow from that.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) player.Step(0.02f);
    }
    engine::Player player;
};

TEST_F(TransformTweensTest, RunInThePlayersFrameOncePerFrame) {
    auto go = engine::GameObject::Create("Box");
    tween::LocalMove(go->transform(), Vector3(10, 20, 0), 1.0f)->SetEase(tween::Ease::Linear);
    TweenManager::AttachTo(player);  // attaching again must not double the speed
    // 0.5 s of a 1 s linear move gives half of (10, 20). At double speed the box would already
    // stand at the end.
    Frames(25);
    EXPECT_NEAR(go->transform()->localPosition().x, 5.0f, 1e-3f);
    EXPECT_NEAR(go->transform()->localPosition().y, 10.0f, 1e-3f);
    Frames(30);
    EXPECT_EQ(go->transform()->localPosition(), Vector3(10, 20, 0));
}

TEST_F(TransformTweensTest, HookComesBackAfterAWorldReset) {
    auto first = engine::GameObject::Create("Box");
    tween::LocalMoveX(first->transform(), 10.0f, 1.0f)->SetEase(tween::Ease::Linear);
    Frames(5);
    player.Reset();  // drops the world and every hook
    TweenManager::Reset();
    // If tweens were not stepped again after the two resets, this box would stay at x 0 instead of
    // reaching 5 after 0.5 s.
    auto box = engine::GameObject::Create("Box");
    tween::LocalMoveX(box->transform(), 10.0f, 1.0f)->SetEase(tween::Ease::Linear);
    Frames(25);
    EXPECT_NEAR(box->transform()->localPosition().x, 5.0f, 1e-3f);
}

TEST_F(TransformTweensTest, ScaleRotateAndOneAxisMoves) {
    auto go = engine::GameObject::Create("Box");
    go->transform()->SetLocalPosition({1, 2, 3});
    // Three tweens share one transform, so each may write only its own part: the y move has to
    // keep x 1 and z 3.
    tween::Scale(go->transform(), 2.0f, 0.2f);
    tween::LocalMoveY(go->transform(), 50.0f, 0.2f);
    tween::LocalRotate(go->transform(), Vector3(0, 0, 90), 0.2f);
    Frames(15);
    EXPECT_EQ(go->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(go->transform()->localPosition(), Vector3(1, 50, 3));
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 90.0f, 1e-2f);
}

TEST_F(TransformTweensTest, DestroyedObjectIsNeverTouchedAndItsTweensEnd) {
    auto go = engine::GameObject::Create("Piece");
    int completions = 0;
    tween::Move(go->transform(), Vector3(100, 0, 0), 1.0f)->OnComplete([&] { ++completions; });
    auto seq = tween::CreateSequence();
    seq->Append(tween::ScaleX(go->transform(), 3.0f, 0.5f)).AppendInterval(1.0f);
    Frames(10);
    engine::Object::Destroy(go);
    std::weak_ptr<engine::GameObject> weak = go;
    // Gives up the test's own reference; the weak pointer can then tell whether the object is gone
    // without keeping it alive.
    go.reset();
    Frames(20);  // 0.6 s of the 1.5 s sequence
    EXPECT_EQ(TweenManager::TotalActive(), 1);  // the move is gone; the sequence still runs its interval...
    Frames(60);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(TweenManager::TotalActive(), 0);  // ...and ends
    EXPECT_TRUE(weak.expired() || weak.lock()->destroyed());
}

TEST_F(TransformTweensTest, KillByTransformTarget) {
    auto go = engine::GameObject::Create("Piece");
    tween::LocalMoveX(go->transform(), 5.0f, 1.0f);
    tween::Scale(go->transform(), 2.0f, 1.0f);
    EXPECT_TRUE(TweenManager::IsTweeningTarget(go->transform()));
    EXPECT_EQ(TweenManager::KillTarget(go->transform()), 2);
    Frames(5);
    EXPECT_EQ(go->transform()->localPosition(), Vector3(0, 0, 0));
}

TEST_F(TransformTweensTest, PathWalkFacesAlongTheWayIn2D) {
    auto go = engine::GameObject::Create("Walker");
    std::vector<int> reached;
    // With SetSpeedBased the 20.0f is units per second: the 20 unit path takes 1 s, and 0.6 s is
    // 12 units, 2 past the corner.
    auto path = tween::MovePath(go->transform(), {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}}, 20.0f,
                                tween::PathType::Linear, tween::PathMode::Sideways2D);
    path->SetSpeedBased().SetEase(tween::Ease::Linear).OnWaypointChange([&](int i) { reached.push_back(i); });
    tween::OrientToPath(*path, go->transform(), 0.0f);
    Frames(10);  // 0.2 s at 20 units/s: going up
    EXPECT_NEAR(go->transform()->position().y, 4.0f, 1e-3f);
    EXPECT_NEAR(go->transform()->eulerAngles().z, 90.0f, 1e-2f);
    Frames(20);  // 0.6 s: going right
    EXPECT_NEAR(go->transform()->eulerAngles().z, 0.0f, 1e-2f);
    Frames(20);
    EXPECT_EQ(reached, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(go->transform()->position(), Vector3(10, 10, 0));
}

TEST_F(TransformTweensTest, ShakeReturnsToItsStartAndStaysNear) {
    auto go = engine::GameObject::Create("Text");
    go->transform()->SetLocalPosition({5, 5, 0});
    tween::ShakePosition(go->transform(), 0.24f, 30.0f, 30, 90.0f, true)->OnUpdate([&] {
        // Runs on each update, so the bound is checked all along the shake and not just at its
        // end.
        const Vector3 p = go->transform()->localPosition();
        EXPECT_LE((p - Vector3(5, 5, 0)).magnitude(), 30.0f + 1e-3f);
    });
    Frames(30);
    EXPECT_EQ(go->transform()->localPosition(), Vector3(5, 5, 0));
}

}  // namespace
