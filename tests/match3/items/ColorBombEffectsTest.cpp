// The colour bomb's two effect components on their shipped templates.
#include <gtest/gtest.h>

#include "match3/Match3Fixture.h"
#include "match3/effects/EffectLength.h"
#include "match3/effects/MulticolorDouble.h"
#include "match3/effects/MulticolorEffects.h"
#include "runtime/engine/Time.h"

using namespace Corvela;
using namespace match3_test;

namespace {

// Takes both effect objects from the pool by name and drives their components frame by frame, on a
// scene built in the constructor so that `pool` is ready before a test body starts. The blast is
// started with a callback and then watched until it deactivates itself. The glow is given an
// object to centre on, which the test moves and finally deactivates.
class ColorBombEffectsTest : public Match3Test {
protected:
    ColorBombEffectsTest() { MakeScene(); }
};

TEST_F(ColorBombEffectsTest, DoubleBlastCallsBackOnceAfterTwoAndAHalfSecondsThenGivesItselfBack) {
    auto blast = pool->GetPooledObject("Multicolor_Double");
    ASSERT_TRUE(blast);
    auto effect = blast->GetComponent<MulticolorDouble>();
    ASSERT_TRUE(effect);
    const float length = EffectLength(*blast);
    EXPECT_GE(length, MulticolorDouble::kCallbackDelay) << "the template must outlast its callback";
    int calls = 0, ignored = 0;
    const float t0 = engine::Time::time();
    float calledAt = -1;
    effect->StartAnim([&] {
        ++calls;
        calledAt = engine::Time::time();
    });
    // This call comes before any frame has run, so the first callback must be kept: if the second
    // replaced it, `ignored` would rise and `calls` stay 0.
    effect->StartAnim([&] { ++ignored; });
    EXPECT_TRUE(effect->mStarted);
    ASSERT_TRUE(RunUntil([&] { return !blast->activeSelf(); }, 600));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ignored, 0) << "a second start while running is ignored";
    // The callback can only land on a frame, so two frames of 1/60 s, about 0.033 s, are allowed
    // either way.
    EXPECT_NEAR(calledAt - t0, MulticolorDouble::kCallbackDelay, 2.0f / 60.0f);
    EXPECT_GE(engine::Time::time() - t0, length);
    EXPECT_FALSE(effect->mStarted);
    // Taken again, it runs again.
    auto again = pool->GetPooledObject("Multicolor_Double");
    // Getting the same object shows that the finished blast went back to the pool, so the next
    // start tests reuse and not a fresh copy.
    ASSERT_EQ(again, blast);
    again->GetComponent<MulticolorDouble>()->StartAnim([&] { ++calls; });
    ASSERT_TRUE(RunUntil([&] { return calls == 2; }, 300));
}

TEST_F(ColorBombEffectsTest, GlowFollowsTheBombAndGoesWhenTheBombIsNoLongerActive) {
    auto glow = pool->GetPooledObject("Multicolor_Effects");
    ASSERT_TRUE(glow);
    auto follow = glow->GetComponent<MulticolorEffects>();
    ASSERT_TRUE(follow);
    auto bomb = engine::GameObject::Create("Bomb");
    follow->mCenteredObject = bomb;
    bomb->transform()->SetPosition(engine::Vector3(1, 2, 0));
    RunFrames(1);
    EXPECT_EQ(glow->transform()->position(), engine::Vector3(1, 2, 0));
    bomb->transform()->SetPosition(engine::Vector3(-3, 0.5f, 0));
    RunFrames(1);
    EXPECT_EQ(glow->transform()->position(), engine::Vector3(-3, 0.5f, 0));
    EXPECT_TRUE(glow->activeSelf());
    bomb->SetActive(false);
    RunFrames(1);
    EXPECT_FALSE(glow->activeSelf());
}

}  // namespace
