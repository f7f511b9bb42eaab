#include "framework/Utility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "support/CapturedLog.h"

namespace {

using engine::Vector3;
using Pellorin::Utility;

TEST(UtilityCombination, MatchesTheBinomialCoefficient) {
    struct Case {
        int n, k;
        std::int64_t expected;
    } cases[] = {
        {5, 2, 10}, {5, 0, 1}, {5, -3, 1}, {0, 0, 1}, {5, 5, 1}, {5, 6, 0}, {7, 3, 35},
        {-1, 2, 1},  // falling product (-1)(-2) / 2!
        {-3, 3, -10},
    };
    for (const auto& c : cases) EXPECT_EQ(Utility::Combination(c.n, c.k), c.expected) << c.n << " " << c.k;
}

TEST(UtilityCombination, LargeCoefficientsDoNotOverflowWhenTheResultFits) {
    // The plain product 62·61·…·32 overflows 64 bits long before the division.
    EXPECT_EQ(Utility::Combination(62, 31), 465428353255261088LL);
    EXPECT_EQ(Utility::Combination(66, 33), 7219428434016265740LL);
    EXPECT_EQ(Utility::Combination(100, 98), 4950);
    EXPECT_EQ(Utility::Combination(1000000, 2), 499999500000LL);
}

TEST(UtilityCombination, AResultBeyond64BitsIsAnError) {
    EXPECT_THROW((void)Utility::Combination(68, 34), std::overflow_error);
}

void ExpectPoint(const Vector3& actual, float x, float y, float z = 0) {
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
    EXPECT_FLOAT_EQ(actual.z, z);
}

TEST(UtilityBezierPath, SamplesAtEveryStepThenEndsWithTheLastPoint) {
    // Quadratic curve A(0,0) B(2,4) C(4,0): B(t) = (4t, 8t(1−t)).
    auto path = Utility::BezierPath(0.25f, {{0, 0, 0}, {2, 4, 0}, {4, 0, 0}});
    ASSERT_EQ(path.size(), 5u);
    ExpectPoint(path[0], 0, 0);
    ExpectPoint(path[1], 1, 1.5f);
    ExpectPoint(path[2], 2, 2);
    ExpectPoint(path[3], 3, 1.5f);
    ExpectPoint(path[4], 4, 0);
}

TEST(UtilityBezierPath, ALineIsSampledAtItsSteps) {
    auto path = Utility::BezierPath(0.6f, {{0, 0, 0}, {10, 20, 30}});
    ASSERT_EQ(path.size(), 3u);
    ExpectPoint(path[0], 0, 0, 0);
    ExpectPoint(path[1], 6, 12, 18);
    ExpectPoint(path[2], 10, 20, 30);
}

TEST(UtilityBezierPath, DetailAtOrBeyondTheEndsGivesFirstAndLast) {
    const std::vector<Vector3> points{{1, 1, 0}, {5, 5, 0}, {9, 1, 0}};
    for (float detail : {0.0f, 1.0f, -2.0f, 3.0f, std::numeric_limits<float>::quiet_NaN()}) {
        auto path = Utility::BezierPath(detail, points);
        ASSERT_EQ(path.size(), 2u) << detail;
        ExpectPoint(path[0], 1, 1);
        ExpectPoint(path[1], 9, 1);
    }
}

TEST(UtilityBezierPath, FewerThanTwoPointsWarnsAndGivesNothing) {
    testing_support::CapturedLog log;
    EXPECT_TRUE(Utility::BezierPath(0.5f, {{1, 2, 3}}).empty());
    EXPECT_TRUE(Utility::BezierPath(0.5f, {}).empty());
    EXPECT_EQ(log.Warnings(), (std::vector<std::string>(2, "[WARNING] Param bezierPoints list count must >= 2 !")));
}

TEST(UtilityBezierPath, ACurveWhoseLastSampleIsTheEndPointDoesNotRepeatIt) {
    // Every control point equal: each sample equals the last point exactly.
    auto path = Utility::BezierPath(0.5f, {{3, 3, 3}, {3, 3, 3}});
    ASSERT_EQ(path.size(), 2u);  // t = 0 and t = 0.5, no extra end point
}

struct Inventory {
    std::string owner;
    std::vector<std::vector<int>> shelves;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Inventory, owner, shelves)

struct NotSerializable {
    int value = 0;
};

TEST(UtilityClone, MakesAnIndependentDeepCopy) {
    auto original = std::make_shared<Inventory>(Inventory{"ana", {{1, 2}, {3}}});
    auto copy = Utility::Clone(original);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), original.get());
    EXPECT_EQ(copy->owner, "ana");
    EXPECT_EQ(copy->shelves, original->shelves);
    copy->shelves[0].push_back(9);
    EXPECT_EQ(original->shelves[0].size(), 2u);

    Inventory value{"bo", {{4}}};
    Inventory valueCopy = Utility::Clone(value);
    EXPECT_EQ(valueCopy.shelves, value.shelves);
}

TEST(UtilityClone, NullSourceGivesNull) {
    EXPECT_EQ(Utility::Clone(std::shared_ptr<Inventory>()), nullptr);
}

TEST(UtilityClone, ATypeWithoutJsonConversionIsAnArgumentError) {
    try {
        (void)Utility::Clone(std::make_shared<NotSerializable>());
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "The type must be serializable. (Parameter 'source')");
    }
}

}  // namespace
