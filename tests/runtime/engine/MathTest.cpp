/*
 * Pins down the conventions of the math types with small worked values: rounding, clamping, angle
 * ranges, rotation order and rectangle edges. Each test calls the functions directly and shares no
 * state with the others.
 */
#include <gtest/gtest.h>

#include "runtime/engine/Color.h"
#include "runtime/engine/Mathf.h"
#include "runtime/engine/Quaternion.h"
#include "runtime/engine/Rect.h"
#include "runtime/engine/Vector3.h"

using namespace engine;

TEST(Mathf, RoundingSendsHalvesToTheEvenNeighbour) {
    const std::pair<float, int> cases[] = {{0.5f, 0},  {1.5f, 2},   {2.5f, 2},  {3.5f, 4},  {-0.5f, 0},
                                           {-1.5f, -2}, {-2.5f, -2}, {2.49f, 2}, {2.51f, 3}, {7.0f, 7}};
    for (auto [value, expected] : cases) {
        EXPECT_EQ(Mathf::RoundToInt(value), expected) << value;
        // For -0.5 this holds whether Round answers 0 or -0, since the two compare equal.
        EXPECT_EQ(Mathf::Round(value), static_cast<float>(expected)) << value;
    }
    // Floor goes down, not towards zero, so -0.5 gives -1.
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(0.2f), 1);
}

TEST(Mathf, ClampingInterpolationAndAngles) {
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::Clamp01(-1.0f), 0.0f);
    // Lerp limits the factor to 1 and stops at 10; the unclamped form goes on to 15.
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    // Only 1 is left of the way, so the step of 3 stops at the target instead of passing it.
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10.0f);
    // Takes the short way round: 10 - 350 is -340, and adding a full turn gives 20.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20.0f);
    // The result stays in range for negative input too: -1 + 3 = 2.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 3), 2.0f);
    // Climbs to 3 and turns back, so 4 lands on 2.
    EXPECT_FLOAT_EQ(Mathf::PingPong(4, 3), 2.0f);
    // Zero counts as positive.
    EXPECT_FLOAT_EQ(Mathf::Sign(0), 1.0f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
}

TEST(Vectors, ArithmeticAndHelpers) {
    Vector3 a(1, 2, 3), b(4, 5, 6);
    EXPECT_EQ(a + b, Vector3(5, 7, 9));
    EXPECT_FLOAT_EQ(Vector3::Dot(a, b), 32.0f);
    EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_FLOAT_EQ(Vector3(3, 4, 0).magnitude(), 5.0f);
    // A vector without length has no direction; it answers zero rather than dividing by its
    // length.
    EXPECT_EQ(Vector3(0, 0, 0).normalized(), Vector3::zero());
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 4), Vector3(4, 0, 0));
    EXPECT_EQ(Vector2(Vector3(1, 2, 3)), Vector2(1, 2));
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90.0f);
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::up(), Vector2::right()), -90.0f);
}

TEST(Quaternion, TurnsAboutZAndRoundTripsEulerAngles) {
    Quaternion q = Quaternion::Euler(0, 0, 90);
    EXPECT_EQ(q * Vector3::right(), Vector3::up());
    EXPECT_NEAR(q.eulerAngles().z, 90.0f, 1e-3f);
    // Angles are read back as positive values, so -90 returns as 270.
    EXPECT_NEAR(Quaternion::Euler(0, 0, -90).eulerAngles().z, 270.0f, 1e-3f);
    EXPECT_EQ(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), Vector3(1, 2, 3));
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), q), 90.0f, 1e-3f);
    const Vector3 eulers[] = {{10, 20, 30}, {45, 0, 0}, {0, 120, 0}, {350, 10, 200}};
    for (Vector3 e : eulers) {
        Vector3 back = Quaternion::Euler(e).eulerAngles();
        // Several sets of angles can describe one rotation, so the rotations are compared and not
        // the angles.
        EXPECT_EQ(Quaternion::Euler(back), Quaternion::Euler(e)) << e.x << " " << e.y << " " << e.z;
    }
    // z is applied first, then x, then y.
    Quaternion zx = Quaternion::Euler(90, 0, 90);
    // The z turn takes right to up, and the x turn then takes up to forward. In the opposite order
    // x would leave right alone and the result would be up.
    EXPECT_EQ(zx * Vector3::right(), Quaternion::Euler(90, 0, 0) * (Quaternion::Euler(0, 0, 90) * Vector3::right()));
}

TEST(ColorAndRect, NamedColoursAndContainment) {
    EXPECT_EQ(Color::white().ToRGBA32(), 0xFFFFFFFFu);
    EXPECT_EQ(Color::clear().a, 0.0f);
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    Rect r(0, 0, 10, 5);
    EXPECT_TRUE(r.Contains({0, 0}));
    // The near corner belongs to the rectangle, but x = 10, the right edge, does not.
    EXPECT_FALSE(r.Contains({10, 2}));
    // The two share the square from (9, 4) to (10, 5).
    EXPECT_TRUE(r.Overlaps(Rect(9, 4, 5, 5)));
    EXPECT_EQ(r.center(), Vector2(5, 2.5f));
}
