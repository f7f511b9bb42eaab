/*
 * Checks how the length of an effect is worked out from the particle systems on an object and its
 * children. Each test builds a small tree with set delays, lifetimes and durations and compares
 * the result with a sum done by hand.
 */
#include "match3/effects/EffectLength.h"

#include <gtest/gtest.h>

#include "runtime/engine/GameObject.h"
#include "runtime/engine/ParticleSystem.h"
#include "support/EngineTest.h"

using namespace Corvela;

namespace {

class EffectLengthTest : public testing_support::EngineTest {
protected:
    engine::ParticleSystem& AddSystem(engine::GameObject& object, float delay, float lifetime, float duration,
                                      bool loop = false) {
        auto& system = *object.AddComponent<engine::ParticleSystem>();
        system.playOnAwake = false;
        system.startDelay = delay;
        system.startLifetime = lifetime;
        system.duration = duration;
        system.loop = loop;
        return system;
    }
};

TEST_F(EffectLengthTest, LongestDelayPlusLifetimeOverTheTree) {
    auto root = engine::GameObject::Create("Effect");
    auto child = engine::GameObject::Create("Particle");
    child->transform()->SetParent(root->transform());
    AddSystem(*root, 0.1f, 0.5f, 3);
    AddSystem(*child, 0.5f, 0.75f, 3);
    // The root gives 0.1 + 0.5 = 0.6 and the child 0.5 + 0.75 = 1.25, and the larger one wins. The
    // duration of 3 plays no part here.
    EXPECT_FLOAT_EQ(EffectLength(*root), 1.25f);
    EXPECT_FLOAT_EQ(EffectLength(*child), 1.25f);
}

TEST_F(EffectLengthTest, DistanceEmissionCountsTheDurationAndSilentSystemsAreSkipped) {
    auto root = engine::GameObject::Create("Effect");
    auto& trail = AddSystem(*root, 0.2f, 0.5f, 2);
    trail.rateOverDistance = 4;
    // A system that emits over distance counts delay plus duration, 0.2 + 2 = 2.2, instead of
    // delay plus lifetime, 0.7.
    EXPECT_FLOAT_EQ(EffectLength(*root), 2.2f);

    auto silent = engine::GameObject::Create("Silent");
    // With emission off, the 9 s lifetime is not counted and the length falls to 0.
    AddSystem(*silent, 0, 9, 9).emissionEnabled = false;
    EXPECT_FLOAT_EQ(EffectLength(*silent), 0);
}

TEST_F(EffectLengthTest, ALoopingSystemMeansNoWaitAndAMissingEffectTakesTheNominalLength) {
    auto root = engine::GameObject::Create("Effect");
    AddSystem(*root, 0, 1, 1);
    auto child = engine::GameObject::Create("Glow");
    child->transform()->SetParent(root->transform());
    AddSystem(*child, 0, 1, 1, true);
    // One looping child is enough to give -1, although the root alone would last 1 s.
    EXPECT_FLOAT_EQ(EffectLength(*root), -1);
    EXPECT_FLOAT_EQ(EffectLengthOr(nullptr, 0.8f), 0.8f);
    // The nominal length replaces only a null effect. A looping one keeps its -1.
    EXPECT_FLOAT_EQ(EffectLengthOr(root.get(), 0.8f), -1);
}

}  // namespace
