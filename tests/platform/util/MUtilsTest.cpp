/*
 * Tests the small helpers of MUtils: text search and comparison, deep equality, compile-time type
 * tests, the repeated-click guard, the anti-cache suffix, trigonometry in degrees and the
 * generators per thread. Clock, frame time and click guard are process-wide, so the tests that use
 * them set them first and reset the clocks afterwards. The records declared here exist only to
 * feed the equality and type tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/util/MLocalClock.h"
#include "platform/util/MUtils.h"
#include "runtime/engine/Random.h"
#include "runtime/engine/Time.h"

using GameCenterSDK::MUtils;

namespace {

// The third argument turns case folding on. An empty search text is found only in an empty or
// absent text, unlike std::string::find, which finds it everywhere.
TEST(MUtilsTexts, IsContainsTreatsAbsentLikeEmpty) {
    EXPECT_TRUE(MUtils::IsContains("", "", false));
    EXPECT_TRUE(MUtils::IsContains(std::nullopt, "", true));
    EXPECT_FALSE(MUtils::IsContains("abc", "", false));
    EXPECT_FALSE(MUtils::IsContains("", "a", false));
    EXPECT_FALSE(MUtils::IsContains("ABC", "b", false));
    EXPECT_TRUE(MUtils::IsContains("ABC", "b", true));
    EXPECT_TRUE(MUtils::IsContains("play failed: Error 3", "ERROR", true));
    EXPECT_TRUE(MUtils::IsContains("terrors", "ERROR", true));
    EXPECT_FALSE(MUtils::IsContains("err or", "ERROR", true));
    EXPECT_FALSE(MUtils::IsContains("ÄÖ ПРИВЕТ", "äö п", false));
    // Folding has to reach beyond ASCII: the same search fails one line earlier, where case
    // counts.
    EXPECT_TRUE(MUtils::IsContains("ÄÖ ПРИВЕТ", "äö п", true));
}

TEST(MUtilsTexts, IsStrCompareIgnoresCaseAndTellsAbsentFromEmpty) {
    EXPECT_TRUE(MUtils::IsStrCompare("Garden", "gARDEN"));
    EXPECT_TRUE(MUtils::IsStrCompare("ωμεγα", "ΩΜΕΓΑ"));
    EXPECT_TRUE(MUtils::IsStrCompare(std::nullopt, std::nullopt));
    // Here absent and empty are different values, in contrast to IsContains, which treats them
    // alike.
    EXPECT_FALSE(MUtils::IsStrCompare(std::nullopt, ""));
    EXPECT_FALSE(MUtils::IsStrCompare("a", "ab"));
}

struct Point {
    int x = 0, y = 0;
    // Point has no operator==, so Fields() is what gives a comparison access to its members. A
    // member left out of the tie would not be compared.
    auto Fields() const { return std::tie(x, y); }
};
// The virtual destructor makes the type polymorphic, so the run-time type of an object can be read
// through a pointer to Shape.
struct Shape {
    virtual ~Shape() = default;
    std::vector<Point> points;
    auto Fields() const { return std::tie(points); }
};
// It adds no field, so nothing but its run-time type can tell it from a Shape with equal points.
struct Circle : Shape {};

TEST(MUtilsEquality, IfEqualsComparesListsRecordsAndRunTimeTypes) {
    std::vector<Point> a{{1, 2}, {3, 4}}, b{{1, 2}, {3, 4}}, c{{1, 2}};
    EXPECT_TRUE(MUtils::IfEquals(a, b));
    EXPECT_FALSE(MUtils::IfEquals(a, c));
    // Both lists still have two elements, so only a comparison inside the records can notice this
    // change.
    b[1].y = 5;
    EXPECT_FALSE(MUtils::IfEquals(a, b));

    auto base = std::make_shared<Shape>();
    auto sameFields = std::make_shared<Shape>();
    std::shared_ptr<Shape> subclass = std::make_shared<Circle>();
    base->points = sameFields->points = subclass->points = a;
    // Two separate objects behind shared pointers are equal by content, not by address.
    EXPECT_TRUE(MUtils::IfEquals(base, sameFields));
    EXPECT_FALSE(MUtils::IfEquals(base, subclass));
    // A null pointer equals only another null pointer, and comparing it with an object must not
    // read through it.
    EXPECT_FALSE(MUtils::IfEquals(base, std::shared_ptr<Shape>()));
    EXPECT_TRUE(MUtils::IfEquals(std::shared_ptr<Shape>(), std::shared_ptr<Shape>()));
    EXPECT_TRUE(MUtils::IfEquals(std::string("x"), std::string("x")));
}

// These are static_asserts, so a wrong answer stops the build instead of failing at run time. A
// custom class here excludes strings, vectors, enums, references and void.
TEST(MUtilsEquality, TypeTests) {
    enum class Kind { A };
    static_assert(MUtils::IsStringType<std::string>());
    static_assert(MUtils::IsEnumType<Kind>() && !MUtils::IsEnumType<int>());
    static_assert(MUtils::IsArrayType<std::vector<int>>() && !MUtils::IsArrayType<int[3]>());
    static_assert(MUtils::IsCustomClassType<Point>());
    static_assert(!MUtils::IsCustomClassType<int>() && !MUtils::IsCustomClassType<std::string>() &&
                  !MUtils::IsCustomClassType<std::vector<Point>>() && !MUtils::IsCustomClassType<Kind>() &&
                  !MUtils::IsCustomClassType<Point&>() && !MUtils::IsCustomClassType<void>());
}

// Drives the frame clock by hand: one frame of `seconds`.
void Advance(float seconds) { engine::Time::Driver::BeginFrame(seconds); }

// The guard answers true when more than 0.5 s have passed since the last call, whatever that call
// answered. The calls come at 0.6, 0.9, 1.2 and 1.8 s, so the gaps are 0.6, 0.3, 0.3 and 0.6 s.
TEST(MUtilsClicks, EveryCallRestartsTheInterval) {
    engine::Time::Driver::Reset();
    MUtils::ResetClickGuard();
    Advance(0.6f);
    EXPECT_TRUE(MUtils::IsRepeatedlyClick());  // more than 0.5 s after start-up
    Advance(0.3f);
    EXPECT_FALSE(MUtils::IsRepeatedlyClick());
    Advance(0.3f);
    EXPECT_FALSE(MUtils::IsRepeatedlyClick());  // 0.6 s after the first, but 0.3 s after the last
    Advance(0.6f);
    EXPECT_TRUE(MUtils::IsRepeatedlyClick());
    engine::Time::Driver::Reset();
}

TEST(MUtilsClicks, ExactlyTheIntervalDoesNotCount) {
    engine::Time::Driver::Reset();
    MUtils::ResetClickGuard();
    Advance(1.0f);
    (void)MUtils::IsRepeatedlyClick();
    // 1.0 and 0.5 are exact in binary, so the gap is exactly 0.5 s and tests the strict "more
    // than".
    Advance(0.5f);
    EXPECT_FALSE(MUtils::IsRepeatedlyClick());
    engine::Time::Driver::Reset();
}

TEST(MUtilsNumbers, AntiCacheSuffixUsesTwelveHourClock) {
    // 14:05:09 must come out as "020509": twelve-hour clock, each part filled to two digits.
    GameCenterSDK::MLocalClock::SetSource([] { return GameCenterSDK::MLocalDateTime{2024, 3, 15, 14, 5, 9}; });
    engine::Random::InitState(7);
    const std::string url = MUtils::URLAntiCacheRandomizer("http://h/a?x=1");
    GameCenterSDK::MLocalClock::Reset();
    // "?p=" is appended even though the address already has a query.
    ASSERT_EQ(url.rfind("http://h/a?x=1?p=", 0), 0u);
    const std::string suffix = url.substr(std::string("http://h/a?x=1?p=").size());
    ASSERT_EQ(suffix.size(), 7u + 7u + 6u);
    EXPECT_EQ(suffix.substr(14), "020509");
    for (const std::string& drawn : {suffix.substr(0, 7), suffix.substr(7, 7)}) {
        const int n = std::stoi(drawn);
        // The range 1000000 to 7999999 keeps each draw at seven digits, which is why the suffix
        // can be cut at 7 and 14.
        EXPECT_GE(n, 1000000);
        EXPECT_LT(n, 8000000);
    }
}

TEST(MUtilsNumbers, DegreesAndThreadGenerators) {
    EXPECT_NEAR(MUtils::CosEx(60), 0.5f, 1e-6f);
    EXPECT_NEAR(MUtils::SinEx(90), 1.0f, 1e-6f);
    std::mt19937* mine = &MUtils::GetThreadRandom();
    std::mt19937* other = nullptr;
    // The join comes before the comparison, so the other thread has written its pointer by then.
    // The pointer is only compared, not read through, as that thread is over.
    std::thread([&] { other = &MUtils::GetThreadRandom(); }).join();
    EXPECT_NE(mine, other);
    EXPECT_EQ(mine, &MUtils::GetThreadRandom());
}

}  // namespace
