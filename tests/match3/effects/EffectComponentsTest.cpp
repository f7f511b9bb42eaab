/*
 * Runs the visual effects of the board on their own and checks when they call back, what they move
 * and how they end. The tests share one pattern: build an object with the component, start it with
 * callbacks that note the engine time, then run frames until the object is inactive or destroyed,
 * or a callback has come. Expected times follow from the particle lifetime, nominal length or end
 * key that the test sets or reads. The tests of the blast, the trail and the teleport also build a
 * small board, since those effects work on real pieces.
 */
#include <gtest/gtest.h>

#include "match3/Match3Fixture.h"
#include "match3/effects/ComboBoom.h"
#include "match3/effects/ExplAround.h"
#include "match3/effects/SplashParticles.h"
#include "match3/effects/StripedEffects.h"
#include "match3/effects/TeleportDirector.h"
#include "match3/effects/TrailEffect.h"
#include "runtime/engine/ParticleSystem.h"
#include "runtime/engine/Time.h"
#include "runtime/skeleton/SkeletonAnimation.h"
#include "runtime/tween/TweenManager.h"
#include "runtime/ui/Renderer.h"

using namespace Corvela;
using namespace match3_test;

namespace {

class EffectComponentsTest : public Match3Test {
protected:
    // Tweens are reset through a static call, so this is done after each test, including one that
    // a failed ASSERT cut short. Otherwise a tween still running could reach into the next test.
    ~EffectComponentsTest() override { tween::TweenManager::Reset(); }

    // A stripe effect: optionally a "Particle" child with a system of the given lifetime, and a renderer at order 3.
    std::shared_ptr<StripedEffects> MakeStripe(bool withParticle, bool loop, float lifetime = 0.4f) {
        // The beam's renderer is kept in the fixture so that a test can follow its sorting order.
        // A second call replaces it, so one test watches one stripe.
        auto root = engine::GameObject::Create("StripedEffects");
        auto effect = root->AddComponent<StripedEffects>();
        if (withParticle) {
            auto child = engine::GameObject::Create("Particle");
            child->transform()->SetParent(root->transform());
            auto& system = *child->AddComponent<engine::ParticleSystem>();
            // The system must not start by itself: Show decides when it plays.
            system.playOnAwake = false;
            system.loop = loop;
            system.duration = lifetime;
            system.startLifetime = lifetime;
        }
        auto beam = engine::GameObject::Create("Beam");
        beam->transform()->SetParent(root->transform());
        renderer = beam->AddComponent<ui::Renderer>();
        renderer->SetSortingOrder(3);
        return effect;
    }

    std::shared_ptr<ui::Renderer> renderer;
};

TEST_F(EffectComponentsTest, StripeWithALoopingParticleCallsBackAtOnceThenResetsAndGoes) {
    auto effect = MakeStripe(true, true);
    // A length of -1 stands for a looping particle, which has no end to wait for. That is why the
    // callback has already run when Show returns.
    EXPECT_FLOAT_EQ(effect->Length(), -1);
    int calls = 0;
    effect->Show(2, [&calls] { ++calls; });
    EXPECT_EQ(calls, 1);
    // Show adds its argument to the order the renderer had: 3 + 2 = 5. The reset a frame later
    // sets 20, not the 3 it started from.
    EXPECT_EQ(renderer->sortingOrder(), 5);
    RunFrames(1);
    EXPECT_EQ(renderer->sortingOrder(), 20);
    EXPECT_FALSE(effect->mStarted);
    ASSERT_TRUE(RunUntil([&] { return !effect->gameObject()->activeSelf(); }, 3));
}

TEST_F(EffectComponentsTest, OverlappingShowIsIgnoredAndItsCallbackNeverRuns) {
    auto effect = MakeStripe(true, false, 0.4f);
    int first = 0, second = 0;
    const float start = engine::Time::time();
    float calledAt = -1;
    effect->Show(0, [&] {
        ++first;
        calledAt = engine::Time::time() - start;
    });
    // The first Show is still running, so this call changes nothing at all: the order stays 3 + 0
    // = 3 instead of 4, and the second callback is dropped rather than queued.
    effect->Show(1, [&second] { ++second; });
    EXPECT_EQ(renderer->sortingOrder(), 3);
    ASSERT_TRUE(RunUntil([&] { return !effect->gameObject()->activeSelf(); }, 120));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // The callback comes at half the particle's length, 0.4 / 2 = 0.2 s. The tolerance leaves room
    // for whole frames.
    EXPECT_NEAR(calledAt, 0.2f, 0.05f);
    EXPECT_EQ(renderer->sortingOrder(), 20);
}

TEST_F(EffectComponentsTest, StripeWithoutParticleChildStillCallsBackOnItsNominalLength) {
    auto effect = MakeStripe(false, false);
    effect->nominalLength = 0.5f;
    int calls = 0;
    effect->Show(0, [&calls] { ++calls; });
    // Without a particle the effect still has to wait, so no call may come inside Show itself. The
    // nominal length of 0.5 s takes the place of the measured one.
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(RunUntil([&] { return calls == 1; }, 60));
    ASSERT_TRUE(RunUntil([&] { return !effect->gameObject()->activeSelf(); }, 60));
}

TEST_F(EffectComponentsTest, ComboBoomBeginsHalfWayEndsAtItsLengthAndGoes) {
    auto root = engine::GameObject::Create("combo_boom");
    auto boom = root->AddComponent<ComboBoom>();
    auto& system = *root->AddComponent<engine::ParticleSystem>();
    system.playOnAwake = false;
    system.loop = false;
    system.startLifetime = 0.6f;
    system.duration = 0.6f;
    const float start = engine::Time::time();
    float begun = -1, ended = -1;
    // Both times count from the same start: the first callback is due at half of the 0.6 s
    // lifetime, the second at its end.
    boom->StartAnim([&] { begun = engine::Time::time() - start; }, [&] { ended = engine::Time::time() - start; });
    boom->StartAnim([] { ADD_FAILURE() << "a started blast ignores a second start"; }, nullptr);
    ASSERT_TRUE(RunUntil([&] { return !root->activeSelf(); }, 120));
    EXPECT_NEAR(begun, 0.3f, 0.06f);
    EXPECT_NEAR(ended, 0.6f, 0.06f);
    // The started flag is cleared at the end, so the same blast can be started again.
    EXPECT_FALSE(boom->mStarted);
}

TEST_F(EffectComponentsTest, SplashPlaysItsColourOnceAndGoesWhenItEnds) {
    auto root = engine::GameObject::Create("FireworkSplash");
    auto splash = root->AddComponent<SplashParticles>();
    auto spineObject = engine::GameObject::Create("SpineAnim");
    spineObject->transform()->SetParent(root->transform());
    auto spine = spineObject->AddComponent<skeleton::SkeletonAnimation>();
    spine->skeletonDataAsset = std::make_shared<skeleton::SkeletonDataAsset>();
    // The figure has a single animation, the one that colour 2 selects. Its 0.3 s bounds how long
    // the splash stays, and any other colour finds nothing to play.
    spine->skeletonDataAsset->skeletonJson = json::parse(R"({"skeleton": {"name": "s"}, "animations": {"item_03_03": {"duration": 0.3}}})");
    spine->Initialize(true);
    splash->SetColor(2);
    ASSERT_TRUE(spine->valid());
    ASSERT_NE(spine->state()->GetCurrent(0), nullptr);
    EXPECT_EQ(spine->state()->GetCurrent(0)->animation().name, "item_03_03");
    ASSERT_TRUE(RunUntil([&] { return !root->activeSelf(); }, 60));

    // A colour the figure has no animation for: the splash still goes.
    root->SetActive(true);
    splash->SetColor(5);
    ASSERT_TRUE(RunUntil([&] { return !root->activeSelf(); }, 60));
}

TEST_F(EffectComponentsTest, BlastInACornerPushesOnlyTheRingsInsideTheField) {
    Build({".....", ".....", ".....", ".....", "....."});
    level->SetGameStatus(GameState::Playing);
    Item* centre = At(0, 0)->GetItem();
    auto blast = engine::GameObject::Create("package_boom")->AddComponent<ExplAround>();
    blast->item = centre;
    // A body that sits exactly on the centre has no way out.
    Item* onCentre = At(2, 2)->GetItem();
    // Only the piece's body, its first child, is moved onto the centre. The distance is then zero
    // and gives no direction to push in, and such a body has to stay put instead of getting an
    // invalid position.
    onCentre->transform()->GetChild(0)->SetPosition(centre->transform()->position());
    Item* pushed = At(2, 0)->GetItem();
    const engine::Vector3 rest = pushed->transform()->GetChild(0)->position();
    // Both resting positions are read before the first frame, because the blast starts moving
    // bodies once frames run.
    const engine::Vector3 stays = onCentre->transform()->GetChild(0)->position();
    RunFrames(1);

    // Rings of radius 1, 2 and 3 have 8, 16 and 24 places. Places outside the field stay in the
    // list as null, so the sizes are full even in a corner and users of the lists must expect
    // null.
    ASSERT_EQ(blast->items.size(), 8u);
    ASSERT_EQ(blast->itemsSecondCirle.size(), 16u);
    ASSERT_EQ(blast->itemsThirdCircle.size(), 24u);
    const auto present = [](const std::vector<Item*>& ring) { return std::count_if(ring.begin(), ring.end(), [](Item* p) { return p; }); };
    EXPECT_EQ(present(blast->items), 3);            // (1, 0), (1, 1), (0, 1)
    EXPECT_EQ(present(blast->itemsSecondCirle), 5);  // (2, 0), (2, 1), (2, 2), (1, 2), (0, 2)
    // These are (3, 0), (3, 1), (3, 2), (3, 3), (2, 3), (1, 3) and (0, 3).
    EXPECT_EQ(present(blast->itemsThirdCircle), 7);
    EXPECT_EQ(blast->itemsSecondCirle[0], nullptr) << "the ring starts at the top-left corner, outside the field";

    // The ring piece inside the field is pushed away from the corner and springs back; the one on the centre stays.
    float farthest = rest.x;
    ASSERT_TRUE(RunUntil([&] {
        // The condition runs once a frame, so it also serves as a probe: it keeps the farthest
        // point of the push, which would be lost if only the final position were read.
        farthest = std::max(farthest, pushed->transform()->GetChild(0)->position().x);
        const engine::Vector3 p = onCentre->transform()->GetChild(0)->position();
        EXPECT_NEAR(p.x, stays.x, 1e-4f);
        EXPECT_NEAR(p.y, stays.y, 1e-4f);
        return engine::Time::time() > 1.3f;
    }, 200));
    EXPECT_GT(farthest, rest.x + 0.3f);
    EXPECT_NEAR(pushed->transform()->GetChild(0)->position().x, rest.x, 1e-3f);
}

TEST_F(EffectComponentsTest, BlastWithoutCentrePushesNothingAndRemovesItself) {
    Build({"...", "...", "..."});
    Item* piece = At(2, 2)->GetItem();
    const engine::Vector3 rest = piece->transform()->GetChild(0)->position();
    auto blast = engine::GameObject::Create("package_boom")->AddComponent<ExplAround>();
    blast->Play({piece}, 0, 0.5f);  // no centre piece: nothing moves
    ASSERT_TRUE(RunUntil([&] { return engine::Time::time() > 1.0f; }, 100));
    EXPECT_NEAR(piece->transform()->GetChild(0)->position().x, rest.x, 1e-4f);
    blast->item = At(0, 0)->GetItem();
    // With a centre set, the same call counts as a push and starts the wait after which the blast
    // destroys itself.
    blast->Play({piece}, 0, 0.5f);
    ASSERT_TRUE(RunUntil([&] { return !engine::Alive(blast); }, 400)) << "the blast removes itself 5 s after a push";
}

TEST_F(EffectComponentsTest, TrailFliesToItsTargetInHalfASecondAndHandsItOver) {
    Build({"...", "...", "..."});
    Item* target = At(2, 2)->GetItem();
    auto trail = engine::GameObject::Create("winTrail")->AddComponent<TrailEffect>();
    trail->target = target;
    Item* arrived = nullptr;
    float arrivedAt = -1;
    const float start = engine::Time::time();
    trail->StartAnim([&](Item* piece) {
        arrived = piece;
        arrivedAt = engine::Time::time() - start;
    });
    // The callback receives the target piece, and the trail must stand on the target by then,
    // since whoever takes over acts at that spot.
    ASSERT_TRUE(RunUntil([&] { return arrived != nullptr; }, 60));
    EXPECT_EQ(arrived, target);
    EXPECT_NEAR(arrivedAt, 0.5f, 0.05f);
    const auto at = trail->transform()->position(), goal = target->transform()->position();
    EXPECT_NEAR(at.x, goal.x, 1e-3f);
    EXPECT_NEAR(at.y, goal.y, 1e-3f);

    // A skipped finale stops a trail where it is, without a callback.
    level->skipWinAnimations = true;
    auto skipped = engine::GameObject::Create("winTrail")->AddComponent<TrailEffect>();
    skipped->target = target;
    skipped->StartAnim([](Item*) { ADD_FAILURE() << "a skipped trail does not arrive"; });
    // 40 frames give a trail that wrongly kept flying the chance to arrive and trip the failure in
    // its callback.
    RunFrames(40);
}

TEST_F(EffectComponentsTest, TeleportShowsThePieceAgainAtTheEndKey) {
    Build({"...", "..."});
    Item* piece = At(0, 0)->GetItem();
    ASSERT_NE(piece->anim, nullptr);
    // The piece is hidden beforehand, so that finding it enabled later proves that the director
    // showed it.
    piece->anim->SetEnabled(false);
    auto director = engine::GameObject::Create("Teleport")->AddComponent<TeleportDirector>();
    director->sprites = {"teleport_in", "teleport_out"};
    // The flag selects the sprite: false takes the second entry of the list.
    director->SetTeleport(false);
    EXPECT_EQ(director->sprite, "teleport_out");
    const float start = engine::Time::time();
    float reappeared = -1;
    director->StartTeleport(piece, [&] { reappeared = engine::Time::time() - start; });
    EXPECT_TRUE(director->playing());
    ASSERT_TRUE(RunUntil([&] { return reappeared >= 0; }, 60));
    EXPECT_NEAR(reappeared, director->endKey, 0.05f);
    EXPECT_TRUE(piece->anim->enabled());
    // The callback at the end key does not end playback. The director plays on and stops with its
    // time exactly at the duration.
    ASSERT_TRUE(RunUntil([&] { return !director->playing(); }, 60));
    EXPECT_FLOAT_EQ(director->time(), director->duration());
}

}  // namespace
