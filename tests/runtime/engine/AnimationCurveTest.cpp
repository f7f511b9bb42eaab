#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "runtime/engine/AnimationCurve.h"

using engine::AnimationCurve;
using engine::Keyframe;

namespace {

TEST(AnimationCurve, LinearHitsItsLineAndHoldsOutside) {
    const auto curve = AnimationCurve::Linear(0, 2, 1, 6);
    struct Case {
        float time, value;
    } cases[] = {{-1, 2}, {0, 2}, {0.25f, 3}, {0.5f, 4}, {1, 6}, {3, 6}};
    for (const auto& c : cases) EXPECT_NEAR(curve.Evaluate(c.time), c.value, 1e-5f) << "at " << c.time;
}

TEST(AnimationCurve, HermitePiecesFollowTangentsAndPassThroughKeys) {
    // Flat tangents: a smooth step whose midpoint is the mean and whose ends are flat.
    const auto ease = AnimationCurve::EaseInOut(0, 0, 2, 10);
    EXPECT_NEAR(ease.Evaluate(1), 5, 1e-5f);
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f * 5);  // slower than the straight line at the start
    EXPECT_GT(ease.Evaluate(1.9f), 10 - 0.1f * 5);

    // Three keys: the middle key is met exactly; time order of insertion does not matter.
    AnimationCurve curve;
    curve.AddKey(Keyframe(2, 1));
    curve.AddKey(Keyframe(0, 0, 0, 1));
    curve.AddKey(Keyframe(1, 3));
    ASSERT_EQ(curve.length(), 3);
    EXPECT_FLOAT_EQ(curve.keys()[1].time, 1);
    EXPECT_NEAR(curve.Evaluate(1), 3, 1e-5f);
    EXPECT_NEAR(curve.Evaluate(2), 1, 1e-5f);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0);
}

TEST(AnimationCurve, ReadsObjectAndArrayKeysAndRefusesBrokenOnes) {
    auto curve = nlohmann::json::parse(R"({"keys": [{"time": 0, "value": 1}, [1, 3, 2, 2]]})").get<AnimationCurve>();
    ASSERT_EQ(curve.length(), 2);
    EXPECT_FLOAT_EQ(curve.keys()[1].inTangent, 2);
    EXPECT_NEAR(curve.Evaluate(0), 1, 1e-6f);

    nlohmann::json back = curve;
    EXPECT_EQ(back.get<AnimationCurve>(), curve);

    EXPECT_THROW((void)nlohmann::json::parse(R"({"keys": [{"time": 0}]})").get<AnimationCurve>(), nlohmann::json::exception);
    EXPECT_THROW((void)nlohmann::json::parse(R"({"keys": [[1]]})").get<AnimationCurve>(), nlohmann::json::exception);
}

}  // namespace
