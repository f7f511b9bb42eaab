/*
 * Drives a walker along a four-node path frame by frame and checks where it stands, which events
 * it raises and how its renderers are sorted. SetPath starts a search on a worker thread, whose
 * answer is queued for the main thread and applied in a physics step, so the tests first wait in
 * real time for the queue and then run frames. The mover's callbacks append to lists in the
 * fixture, which the tests compare with the expected rows and directions. Frames last a sixtieth
 * of a second, so distances and pauses can be worked out from frame counts.
 */
#include "garden/map/PathMove.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "framework/MainThread.h"
#include "garden/map/MapGrid.h"
#include "runtime/render/SpriteRenderer.h"
#include "garden/scene/GardenFixture.h"

namespace {

using Pellorin::MainThread;
using Pellorin::UpdateType;
using Pellorin::Garden::Global;
using Pellorin::Garden::MapNode;
using Pellorin::Garden::MoveDirection;
using Pellorin::Garden::PathMove;
using Pellorin::Garden::Vector2Int;

// Holds copies of the locations instead of node pointers, so a record stays readable after the
// mover has dropped or replaced its path.
struct WaypointEvent {
    Vector2Int current, next;
    MoveDirection direction;
};

// A walker on a tiny map whose only path runs down the first column:
// (0,0) Down (0,1) Right (0,2) Down (0,3), 10 units a step, node depth = row.
// The physics step hands search results back as the app shell does.
class PathMoveTest : public garden_test::GardenTest {
protected:
    PathMoveTest() {
        // Each string is a row and each character a node. Only the first column is open, so a
        // search between two of its nodes has a single possible route.
        CacheMap({".##", ".##", ".##", ".##"});
        // The open nodes are Station nodes. Without this area in the shared set a mover that has
        // no areas of its own would find no path.
        Global::majorWalkableAreas.Add(Pellorin::Garden::MapArea::Station);
        // Without this hook the search answers would stay in the queue and no path would ever
        // start.
        player().AddHook(engine::PlayerHook::FixedStep, [] { MainThread::HandleActions(UpdateType::FixedUpdate); });
        walker = engine::GameObject::Create("Ann");
        auto hidden = engine::GameObject::Create("shadow");
        hidden->transform()->SetParent(walker->transform());
        // The child is inactive before it gets its renderer; the depth test uses it to show that
        // sorting reaches inactive children as well.
        hidden->SetActive(false);
        hiddenRenderer = hidden->AddComponent<render::SpriteRenderer>();
        renderer = walker->AddComponent<render::SpriteRenderer>();
        mover = walker->AddComponent<PathMove>();
        // At 100 units a second a 10-unit step takes 0.1 s, or 6 frames, and the whole path 0.3 s.
        mover->speed = 100;
        mover->onStart += [this](bool found) { starts.push_back(found); };
        // Both pointers are read without a null check. This relies on the mover passing a node as
        // next even at the last waypoint, where next is the current node again.
        mover->onWaypointChange += [this](const MapNode* current, const MapNode* next, MoveDirection direction) {
            events.push_back({current->location, next->location, direction});
        };
        mover->onComplete += [this] { ++completes; };
    }
    // The queue is static and outlives the fixture, so an answer left by one test must not be
    // counted by the next.
    ~PathMoveTest() override { MainThread::ResetForTests(); }

    // Waits (in real time) until `results` hand-backs are queued, then runs a frame to apply them.
    void AwaitResults(std::size_t results = 1) {
        // The search runs on a real thread while game time stands still, so the wait is measured
        // by the wall clock. The limit turns a lost answer into a failure instead of a hang.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (MainThread::QueuedCount(UpdateType::FixedUpdate) < results && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // A fatal assertion in a helper leaves only the helper; the calling test goes on with its
        // next line.
        ASSERT_GE(MainThread::QueuedCount(UpdateType::FixedUpdate), results);
        // A frame may hold no physics step; run until the hand-backs have run.
        for (int frame = 0; frame < 10 && MainThread::QueuedCount(UpdateType::FixedUpdate) > 0; ++frame) RunFrames(1);
    }
    // The worker logs a failure's reason after handing the failure back, so it may come a moment later.
    void AwaitLine(const std::string& text) {
        // Gives up without a failure after ten seconds, so a caller that depends on the line has
        // to check for it afterwards.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (LinesWith(text) == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    engine::Vector3 At() const { return walker->transform()->position(); }
    // The path stays in column 0, so the row alone identifies a waypoint. Passing an earlier
    // events.size() as from leaves out what was recorded before that moment.
    std::vector<int> Rows(std::size_t from = 0) const {
        std::vector<int> rows;
        for (std::size_t i = from; i < events.size(); ++i) rows.push_back(events[i].current.y);
        return rows;
    }

    std::shared_ptr<engine::GameObject> walker;
    std::shared_ptr<PathMove> mover;
    std::shared_ptr<render::SpriteRenderer> renderer, hiddenRenderer;
    std::vector<bool> starts;
    std::vector<WaypointEvent> events;
    int completes = 0;
};

TEST_F(PathMoveTest, WalksThePathReportingWaypointsAndDepths) {
    std::vector<int> depths;
    mover->SetPath({0, 0}, {0, 3});
    EXPECT_TRUE(mover->HasPath());  // while the search runs
    AwaitResults();
    ASSERT_EQ(starts, std::vector<bool>{true});
    ASSERT_EQ(mover->waypoints.size(), 4u);
    // One depth is sampled after each frame until the walk completes. The cap of 200 frames is far
    // above the 18 or so that the path needs and only stops an endless loop.
    while (completes == 0 && depths.size() < 200) {
        RunFrames(1);
        depths.push_back(renderer->sortingOrder());
    }
    ASSERT_EQ(events.size(), 4u);
    // Each pair is the next row and the direction towards it. The last waypoint has nowhere to go,
    // so it reports itself as next, with None.
    const std::vector<std::pair<int, MoveDirection>> expected = {
        {1, MoveDirection::Down}, {2, MoveDirection::Right}, {3, MoveDirection::Down}, {3, MoveDirection::None}};
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].current, (Vector2Int{0, static_cast<int>(i)}));
        EXPECT_EQ(events[i].next, (Vector2Int{0, expected[i].first}));
        EXPECT_EQ(events[i].direction, expected[i].second);
    }
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(mover->HasPath());
    // Three steps of 10 units lead down the negative y axis. The comparison is exact, so the walk
    // has to end on the last point and not just near it.
    EXPECT_EQ(At(), engine::Vector3(0, -30, 0));
    // Depths climb with the rows; the Right step, level on x, keeps its node's
    // depth. Interpolation rounds down and stops with the last waypoint event.
    EXPECT_TRUE(std::is_sorted(depths.begin(), depths.end()));
    // After one frame the walker is less than a fifth of the way from depth 0 to depth 1, which
    // rounds down to 0.
    EXPECT_EQ(depths.front(), 0);
    EXPECT_EQ(depths.back(), 2);
    // Depth 1 comes from the Right step, which starts at row 1 and holds that node's depth; the
    // steps around it round down to 0 and 2.
    EXPECT_NE(std::find(depths.begin(), depths.end(), 1), depths.end());
    EXPECT_EQ(hiddenRenderer->sortingOrder(), 2);  // inactive renderers follow too
}

TEST_F(PathMoveTest, MoveToPathFirstWalksToTheStartThenRunsTheWholePath) {
    // One step's length above the path's first point, which lies at the origin.
    walker->transform()->SetPosition({0, 10, 0});
    mover->moveToPath = true;
    mover->SetPath({0, 0}, {0, 3});
    AwaitResults();
    RunFrames(1);
    EXPECT_GT(At().y, 0);  // on its way from where it stood, not put on the path
    ASSERT_TRUE(RunUntil([&] { return completes == 1; }));
    // The mover clears the flag itself, so the approach applies to one walk and has to be asked
    // for again.
    EXPECT_FALSE(mover->moveToPath);
    // The approach raises no waypoint events of its own; the first one comes from row 0.
    EXPECT_EQ(Rows(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(At(), engine::Vector3(0, -30, 0));
}

// A path of one node has no distance to cover, yet it still reports its start, its one waypoint
// and its completion, each once, and then lets go of the path.
TEST_F(PathMoveTest, PathToItsOwnStartIsOneWaypoint) {
    mover->SetPath({0, 2}, {0, 2});
    AwaitResults();
    RunFrames(3);
    EXPECT_EQ(starts, std::vector<bool>{true});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].direction, MoveDirection::None);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(mover->HasPath());
}

TEST_F(PathMoveTest, LoopTypesDecideTheNextPass) {
    using Loop = PathMove::LoopType;
    for (Loop loop : {Loop::Loop, Loop::PingPong, Loop::Yoyo, Loop::Random}) {
        SCOPED_TRACE(static_cast<int>(loop));
        events.clear();
        completes = 0;
        // The same mover serves all four loop types, so the direction and index left by the
        // previous type are reset before the next search.
        mover->reverse = false;
        mover->currentPoint = 0;
        mover->loopType = loop;
        mover->SetPath({0, 0}, {0, 3});
        AwaitResults();
        std::size_t secondPass = 0;
        for (int frame = 0; frame < 300 && completes < 2; ++frame) {
            RunFrames(1);
            // Everything recorded up to the frame of the first completion counts as the first
            // pass. Zero can mark "not set yet" because a completed pass has raised at least one
            // event.
            if (completes == 1 && secondPass == 0) secondPass = events.size();
        }
        ASSERT_EQ(completes, 2);
        // A looping walk raises onComplete at the end of each pass but keeps its path; only Stop
        // below ends it.
        EXPECT_TRUE(mover->HasPath());
        const auto all = Rows();
        const auto first = std::vector<int>(all.begin(), all.begin() + static_cast<long>(secondPass));
        const auto second = Rows(secondPass);
        ASSERT_FALSE(second.empty());
        switch (loop) {
            case Loop::Loop:
                EXPECT_EQ(first, (std::vector<int>{0, 1, 2, 3}));
                EXPECT_EQ(second, (std::vector<int>{0, 1, 2, 3}));
                break;
            case Loop::PingPong:
                // The way back is a full pass of its own: it reports the turning point, row 3,
                // again, now with Up, and ends at row 0 with None.
                EXPECT_EQ(second, (std::vector<int>{3, 2, 1, 0}));
                EXPECT_EQ(events.back().direction, MoveDirection::None);
                EXPECT_EQ(events[secondPass].direction, MoveDirection::Up);
                break;
            case Loop::Yoyo:
                // Sorted when read from the back means that the rows never rise during the second
                // pass. Together with the final row 0 this shows a walk back to the start.
                EXPECT_TRUE(std::is_sorted(second.rbegin(), second.rend()));
                EXPECT_EQ(second.back(), 0);
                EXPECT_EQ(At(), engine::Vector3(0, 0, 0));
                break;
            default: {  // Random: each pass visits every waypoint once, the next starting where the last ended
                auto sortedFirst = first, sortedSecond = second;
                std::sort(sortedFirst.begin(), sortedFirst.end());
                std::sort(sortedSecond.begin(), sortedSecond.end());
                EXPECT_EQ(sortedFirst, (std::vector<int>{0, 1, 2, 3}));
                EXPECT_EQ(sortedSecond, (std::vector<int>{0, 1, 2, 3}));
                // The first pass starts at currentPoint, which was reset to 0 above.
                EXPECT_EQ(first.front(), 0);
                EXPECT_EQ(second.front(), first.back());
            }
        }
        mover->Stop();
        EXPECT_FALSE(mover->HasPath());
    }
}

TEST_F(PathMoveTest, PauseResumeSpeedAndReverse) {
    mover->speed = 50;  // 0.6 s for the path
    mover->SetPath({0, 0}, {0, 3});
    AwaitResults();
    RunFrames(6);  // 0.1 s at 50 units/s
    const float y = At().y;
    // Six frames at this speed cover about 5 units; the bound of -2 leaves room for a frame or two
    // lost at the start.
    EXPECT_LT(y, -2);

    // A pause of 0 has no end of its own: after 30 frames, half a second, the walker has not moved
    // and waits for Resume.
    mover->Pause(0);
    RunFrames(30);
    EXPECT_FLOAT_EQ(At().y, y);
    mover->Resume();
    RunFrames(3);
    EXPECT_LT(At().y, y);

    mover->Pause(0.25f);  // resumes by itself
    const float paused = At().y;
    // A quarter of a second is 15 frames, so the walker is still held after 12 and has moved on
    // after 24.
    RunFrames(12);
    EXPECT_FLOAT_EQ(At().y, paused);
    RunFrames(12);
    EXPECT_LT(At().y, paused);

    mover->ChangeSpeed(100);
    // The running tween was built for 50 units a second, so 100 is reached by playing it at 100 /
    // 50 = 2 times its rate.
    EXPECT_FLOAT_EQ(mover->tween->timeScale(), 2);

    const float before = At().y;
    const std::size_t seen = events.size();
    mover->Reverse();  // back towards the start, from where it stands
    RunFrames(1);
    // One frame at the new speed is under 2 units. A jump to either end of the path would break
    // this bound or the one below.
    EXPECT_NEAR(At().y, before, 5);
    EXPECT_GT(At().y, before);
    EXPECT_TRUE(mover->tween->IsPlaying());
    // The forward walk was turned round before its end, so this first completion belongs to the
    // walk back.
    ASSERT_TRUE(RunUntil([&] { return completes == 1; }));
    EXPECT_EQ(At(), engine::Vector3(0, 0, 0));
    ASSERT_GT(events.size(), seen);
    EXPECT_EQ(events.back().current, (Vector2Int{0, 0}));
    const auto back = Rows(seen);
    EXPECT_TRUE(std::is_sorted(back.rbegin(), back.rend()));

    mover->ResetToStart();
    EXPECT_FALSE(mover->HasPath());
    EXPECT_EQ(mover->currentPoint, 0);
}

TEST_F(PathMoveTest, StopEndsTimedPauseAndReverseWithoutPathIsSafe) {
    mover->Reverse();  // no path yet: nothing to index
    EXPECT_FALSE(mover->tween);
    mover->SetPath({0, 0}, {0, 3});
    AwaitResults();
    // This pause would end after 6 frames. The 30 frames after Stop outlast it, so a resume still
    // pending would show up as movement.
    mover->Pause(0.1f);
    mover->Stop();
    const auto at = At();
    RunFrames(30);
    EXPECT_EQ(At(), at);
    EXPECT_FALSE(mover->HasPath());
}

TEST_F(PathMoveTest, RandomLoopOnAShorterNewPathStaysInsideIt) {
    mover->SetPath({0, 0}, {0, 3});
    AwaitResults();
    ASSERT_TRUE(RunUntil([&] { return completes == 1; }));
    ASSERT_EQ(mover->currentPoint, 3);  // an index the next path does not have
    events.clear();
    mover->loopType = PathMove::LoopType::Random;
    mover->SetPath({0, 0}, {0, 1});
    AwaitResults();
    ASSERT_TRUE(RunUntil([&] { return completes == 3; }));
    ASSERT_FALSE(events.empty());
    // The new path has only rows 0 and 1, so an index carried over from the longer path would fall
    // outside it. Three passes give the random choice several chances to go wrong.
    for (const auto& event : events) EXPECT_LE(event.current.y, 1);
    mover->Reverse();
    RunFrames(5);
    for (const auto& event : events) EXPECT_LE(event.current.y, 1);
}

TEST_F(PathMoveTest, OnlyTheNewestOfTwoSearchesIsApplied) {
    mover->SetPath({0, 0}, {0, 3});
    mover->SetPath({0, 0}, {0, 1});
    // Both searches hand back an answer, so two are awaited. The older one is dropped when it is
    // applied, which leaves a single onStart.
    AwaitResults(2);
    RunFrames(1);
    EXPECT_EQ(starts, std::vector<bool>{true});
    EXPECT_EQ(mover->nodes.size(), 2u);
    ASSERT_TRUE(RunUntil([&] { return completes == 1; }));
    EXPECT_EQ(At(), engine::Vector3(0, -10, 0));
}

TEST_F(PathMoveTest, AResultAfterStopIsDropped) {
    mover->SetPath({0, 0}, {0, 3});
    mover->Stop();
    // Stop does not keep the answer from being queued; the mover has to turn it down on arrival.
    AwaitResults();
    RunFrames(10);
    EXPECT_TRUE(starts.empty());
    EXPECT_FALSE(mover->HasPath());
    EXPECT_EQ(At(), engine::Vector3(0, 0, 0));
}

TEST_F(PathMoveTest, AResultAfterTheComponentIsGoneIsIgnored) {
    mover->SetPath({0, 0}, {0, 3});
    // The fixture keeps its own pointer to the mover, so a late answer cannot rely on the object's
    // memory being gone to learn that the component was destroyed.
    engine::Object::Destroy(mover);
    RunFrames(1);
    AwaitResults();
    RunFrames(10);
    EXPECT_TRUE(starts.empty());
    EXPECT_EQ(At(), engine::Vector3(0, 0, 0));
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

TEST_F(PathMoveTest, AFailedSearchIsLoggedAndReportedFalse) {
    struct Case {
        engine::Vector2 start, end;
        const char* reason;
    };
    const Case cases[] = {
        {{0, 0}, {7, 0}, "end location"},    // outside the grid
        {{-3, 0}, {0, 3}, "start location"},  // outside the grid
        {{0, 0}, {2, 2}, "no path"},          // a blocked node
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        starts.clear();
        // Cleared for each case so that the count of one below covers only this search.
        log.Clear();
        mover->SetPath(c.start, c.end);
        AwaitResults();
        EXPECT_EQ(starts, std::vector<bool>{false});
        EXPECT_FALSE(mover->HasPath());
        // This line starts with the walker's name and is there once the answer has been applied;
        // the precise reason comes from the worker and needs the wait below.
        EXPECT_TRUE(log.Has(engine::LogType::Error, "Ann find path error! Illegal location!"));
        AwaitLine(c.reason);
        EXPECT_EQ(LinesWith(c.reason), 1);
    }
}

TEST_F(PathMoveTest, OwnAreasReplaceTheSharedSetUntilTheLastIsRemoved) {
    using Pellorin::Garden::MapArea;
    Global::majorWalkableAreas.Clear();
    Global::majorWalkableAreas.Add(MapArea::Station);
    // Addresses are compared because the question is which set is in use, not whether two sets
    // hold the same areas.
    EXPECT_EQ(&mover->GetWalkableAreasState(), &Global::majorWalkableAreas);

    auto& own = mover->AddWalkableArea(MapArea::Living);
    EXPECT_NE(&own, &Global::majorWalkableAreas);
    EXPECT_TRUE(own.Contain(static_cast<int>(MapArea::Living)));
    // The mover's own set starts empty instead of as a copy of the shared one, so adding Living
    // takes Station away from this walker. The shared set stays as it was.
    EXPECT_FALSE(own.Contain(static_cast<int>(MapArea::Station)));
    EXPECT_FALSE(Global::majorWalkableAreas.Contain(static_cast<int>(MapArea::Living)));

    // Its own set has no Station node: no path; an override set gives one.
    mover->SetPath({0, 0}, {0, 3});
    AwaitResults();
    EXPECT_EQ(starts, std::vector<bool>{false});
    AwaitLine("no path");
    Pellorin::MultiState station;
    station.Add(MapArea::Station);
    // The set is passed by pointer. It lives until the test ends, which is after the search has
    // answered.
    mover->SetPath({0, 0}, {0, 3}, &station);
    AwaitResults();
    EXPECT_EQ(starts, (std::vector<bool>{false, true}));

    // Removing the last area of its own puts the mover back on the shared set; emptying the list
    // directly, as below, has the same effect.
    EXPECT_EQ(&mover->RemoveWalkableArea(MapArea::Living), &Global::majorWalkableAreas);
    mover->walkableAreas.clear();
    EXPECT_EQ(&mover->GetWalkableAreasState(), &Global::majorWalkableAreas);
}

}  // namespace
