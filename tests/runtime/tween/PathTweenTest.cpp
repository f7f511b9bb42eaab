#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/tween/PathTween.h"
#include "runtime/tween/TweenManager.h"

namespace {

struct Vec {
    float x = 0, y = 0, z = 0;
    Vec operator+(Vec o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec operator-(Vec o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec operator-() const { return {-x, -y, -z}; }
    Vec operator*(float s) const { return {x * s, y * s, z * s}; }
};

using tween::TweenManager;

class PathTweenTest : public ::testing::Test {
protected:
    void SetUp() override { TweenManager::Reset(); }
    void TearDown() override { TweenManager::Reset(); }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) TweenManager::Update(0.02f, 0.02f);
    }
    std::shared_ptr<tween::PathTween<Vec>> Walk(std::vector<Vec> points, float durationOrSpeed,
                                               tween::PathType type = tween::PathType::Linear) {
        auto t = tween::Path([this] { return pos; }, [this](const Vec& v) { pos = v; }, std::move(points),
                             durationOrSpeed, type);
        t->SetEase(tween::Ease::Linear);
        return t;
    }
    Vec pos;
};

TEST_F(PathTweenTest, SpeedBasedWalkKeepsAnEvenSpeedAndReportsWaypoints) {
    std::vector<int> reached;
    pos = {0, 0, 0};
    auto t = Walk({{0, 0, 0}, {80, 0, 0}, {80, 40, 0}}, 80.0f);
    t->SetSpeedBased().OnWaypointChange([&](int i) { reached.push_back(i); });
    Run(1);
    EXPECT_EQ(reached, (std::vector<int>{0}));
    EXPECT_FLOAT_EQ(t->PathLength(), 120.0f);
    EXPECT_NEAR(t->Duration(), 1.5f, 1e-6f);
    Run(24);  // 0.5 s: 40 units along the first leg
    EXPECT_NEAR(pos.x, 40.0f, 1e-3f);
    Run(25);  // 1 s: the corner
    EXPECT_EQ(reached, (std::vector<int>{0, 1}));
    Run(13);  // 1.26 s: 20.8 units up the second leg
    EXPECT_NEAR(pos.x, 80.0f, 1e-3f);
    EXPECT_NEAR(pos.y, 20.8f, 1e-2f);
    Run(20);
    EXPECT_EQ(reached, (std::vector<int>{0, 1, 2}));
    EXPECT_NEAR(pos.y, 40.0f, 1e-4f);
    EXPECT_FALSE(t->IsActive());
}

TEST_F(PathTweenTest, StartAwayFromFirstWaypointIsPointZero) {
    std::vector<int> reached;
    pos = {-10, 0, 0};
    auto t = Walk({{0, 0, 0}, {10, 0, 0}}, 1.0f);
    t->OnWaypointChange([&](int i) { reached.push_back(i); });
    Run(60);
    EXPECT_EQ(reached, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(t->PathPoints().size(), 3u);
    EXPECT_NEAR(pos.x, 10.0f, 1e-5f);
}

TEST_F(PathTweenTest, CurvedPathPassesThroughEveryPoint) {
    pos = {0, 0, 0};
    std::vector<Vec> at;
    auto t = Walk({{0, 0, 0}, {10, 10, 0}, {20, 0, 0}}, 1.0f, tween::PathType::CatmullRom);
    t->OnWaypointChange([&](int) { at.push_back(pos); });
    Run(60);
    ASSERT_EQ(at.size(), 3u);
    EXPECT_NEAR(at[1].x, 10.0f, 0.5f);
    EXPECT_NEAR(at[1].y, 10.0f, 0.5f);
    EXPECT_NEAR(pos.x, 20.0f, 1e-4f);
    // A curve through the points is longer than the straight legs.
    EXPECT_GT(t->PathLength(), 2 * std::sqrt(200.0f));
}

TEST_F(PathTweenTest, LoopsLockedAxesAndOrientation) {
    pos = {0, 5, 0};
    int laps = 0;
    std::vector<int> reached;
    Vec direction;
    auto t = Walk({{0, 5, 0}, {10, 9, 0}}, 0.5f);
    t->SetOptions(false, tween::AxisY)
        .SetLookAt(0, [&](const Vec& d) { direction = d; })
        .OnWaypointChange([&](int i) { reached.push_back(i); });
    t->SetLoops(2).OnStepComplete([&] { ++laps; });
    Run(10);
    EXPECT_FLOAT_EQ(pos.y, 5.0f);  // y is locked
    EXPECT_GT(direction.x, 0.0f);
    Run(50);
    EXPECT_EQ(laps, 2);
    EXPECT_EQ(reached, (std::vector<int>{0, 1, 0, 1}));
}

TEST_F(PathTweenTest, TimeScaleAndGotoFraction) {
    pos = {0, 0, 0};
    auto t = Walk({{0, 0, 0}, {100, 0, 0}}, 2.0f);
    t->SetAutoKill(false);
    t->SetTimeScale(2.0f);
    Run(25);  // 0.5 s at double speed
    EXPECT_NEAR(pos.x, 50.0f, 1e-3f);
    t->Goto(0.25f * t->Duration(), true);
    EXPECT_NEAR(pos.x, 25.0f, 1e-3f);
    EXPECT_TRUE(t->IsPlaying());
}

// What a walker along grid waypoints relies on: a lone waypoint is reached and
// ends the walk at once, a closed path reports its first point again when it
// comes back, and a yoyo reports the points it passes on the way back.
TEST_F(PathTweenTest, WaypointReportsForLoneClosedAndYoyoPaths) {
    struct Case {
        const char* what;
        std::vector<Vec> points;
        bool closed;
        int loops;
        tween::LoopType loopType;
        int frames;
        std::vector<int> reached;
        int passes;
    };
    const std::vector<Case> cases = {
        {"one waypoint", {{0, 0, 0}}, false, 1, tween::LoopType::Restart, 1, {0}, 1},
        {"closed square", {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}}, true, 1, tween::LoopType::Restart, 100,
         {0, 1, 2, 3, 0}, 1},
        {"yoyo there and back", {{0, 0, 0}, {20, 0, 0}, {40, 0, 0}}, false, -1, tween::LoopType::Yoyo, 100,
         {0, 1, 2, 1, 0}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TweenManager::Reset();
        pos = c.points.front();
        std::vector<int> reached;
        int passes = 0;
        auto t = Walk(c.points, 40.0f);  // 40 units per second: 0.5 s per 20-unit leg
        t->SetSpeedBased().SetOptions(c.closed).OnWaypointChange([&](int i) { reached.push_back(i); });
        t->SetLoops(c.loops, c.loopType).OnStepComplete([&] { ++passes; });
        Run(c.frames);
        EXPECT_EQ(reached, c.reached);
        EXPECT_EQ(passes, c.passes);
    }
}

// Turning a walk round: a new speed-based tween over the reversed points is
// initialised at once and sent to the fraction still to go, so the walker
// goes on from where it stood.
TEST_F(PathTweenTest, ForcedStartThenGotoContinuesFromTheSamePlace) {
    pos = {0, 0, 0};
    auto first = Walk({{0, 0, 0}, {100, 0, 0}}, 50.0f);
    first->SetSpeedBased();
    Run(15);  // 0.3 s: 15 units
    const float remaining = 1.0f - first->ElapsedPercentage(false);
    EXPECT_NEAR(remaining, 0.85f, 1e-4f);
    first->Kill();
    const Vec stood = pos;
    pos = {100, 0, 0};  // the reversed run starts on its first waypoint
    auto back = Walk({{100, 0, 0}, {0, 0, 0}}, 50.0f);
    back->SetSpeedBased();
    back->ForceInit();
    EXPECT_NEAR(back->Duration(false), 2.0f, 1e-5f);
    back->Goto(remaining * back->Duration(false), true);
    EXPECT_NEAR(pos.x, stood.x, 1e-3f);
    Run(5);  // 0.1 s back towards the start
    EXPECT_NEAR(pos.x, stood.x - 5.0f, 1e-3f);
}

TEST_F(PathTweenTest, NoWaypointsIsAnError) {
    pos = {1, 1, 1};
    auto t = Walk({}, 1.0f);
    Run(2);
    EXPECT_FALSE(t->IsActive());
    EXPECT_FLOAT_EQ(pos.x, 1.0f);
}

}  // namespace
