/*
 * Drives the player with chosen time steps and checks what a frame does: how many fixed steps it
 * runs, how time is scaled and capped, in what order callbacks and hooks come, and when posted
 * work is done. The clock moves only by the amounts passed to Step and RunFrames, so the results
 * do not depend on how fast the machine is. Exceptions thrown in hooks are looked up in the
 * captured log, as they do not reach the test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Time.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class Frames : public testing_support::EngineTest {};

class Physics : public Behaviour {
public:
    int steps = 0;
    // The deltaTime seen inside each fixed step, kept because its value after the frame is a
    // different one.
    std::vector<float> deltas;

private:
    void FixedUpdate() override {
        ++steps;
        deltas.push_back(Time::deltaTime());
    }
};

}  // namespace

TEST_F(Frames, FixedStepsFollowTheAccumulatedScaledTime) {
    auto physics = GameObject::Create("P")->AddComponent<Physics>();
    struct Step {
        float dt;
        // The running total since the start, not the steps of this frame alone.
        int stepsAfter;
    };
    // 0.05 -> 2 steps (0.01 left); 0.05 -> 0.06 -> 3 steps; 0.01 -> none; 0.01 -> 1.
    const Step steps[] = {{0.05f, 2}, {0.05f, 5}, {0.01f, 5}, {0.01f, 6}};
    for (const Step& s : steps) {
        player().Step(s.dt);
        EXPECT_EQ(physics->steps, s.stepsAfter) << "after a step of " << s.dt;
    }
    for (float d : physics->deltas) EXPECT_FLOAT_EQ(d, 0.02f);  // deltaTime is the fixed step inside FixedUpdate
}

TEST_F(Frames, AVeryLongFrameIsCappedByTheMaximumDeltaTime) {
    auto physics = GameObject::Create("P")->AddComponent<Physics>();
    // The 5 second frame counts as 0.1, which makes 5 fixed steps of 0.02 and not 250. Only the
    // unscaled delta keeps the full length.
    Time::SetMaximumDeltaTime(0.1f);
    player().Step(5.0f);
    EXPECT_EQ(physics->steps, 5);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 5.0f);
}

TEST_F(Frames, TimeScaleZeroStopsFixedStepsAndScaledTime) {
    auto physics = GameObject::Create("P")->AddComponent<Physics>();
    Time::SetTimeScale(0);
    RunFrames(10, 0.02f);
    EXPECT_EQ(physics->steps, 0);
    EXPECT_FLOAT_EQ(Time::time(), 0.0f);
    // Ten float additions of 0.02 need not give exactly 0.2, hence the tolerance.
    EXPECT_NEAR(Time::unscaledTime(), 0.2f, 1e-5f);
    EXPECT_EQ(Time::frameCount(), 10);
}

TEST_F(Frames, HooksRunAtTheirPointsOfTheFrame) {
    std::vector<std::string> order;
    class Noter : public Behaviour {
    public:
        explicit Noter(std::vector<std::string>* o) : out(o) {}
        std::vector<std::string>* out;

    private:
        void Start() override { out->push_back("Start"); }
        void FixedUpdate() override { out->push_back("FixedUpdate"); }
        void Update() override { out->push_back("Update"); }
        void LateUpdate() override { out->push_back("LateUpdate"); }
    };
    GameObject::Create("N")->AddComponent<Noter>(&order);
    // Listed in the reverse of the order they run in, so hooks called simply in the order they
    // were added would fail the test.
    const std::pair<PlayerHook, const char*> points[] = {
        {PlayerHook::AfterFrame, "AfterFrame"},     {PlayerHook::Render, "Render"},
        {PlayerHook::BeforeRender, "BeforeRender"}, {PlayerHook::AfterLateUpdate, "AfterLateUpdate"},
        {PlayerHook::AfterUpdate, "AfterUpdate"},   {PlayerHook::FixedStep, "FixedStep"},
        {PlayerHook::FrameStart, "FrameStart"},
    };
    for (auto& [point, name] : points) player().AddHook(point, [&order, n = name] { order.push_back(n); });
    Player::Post([&] { order.push_back("Posted"); });
    // 0.02 is exactly one fixed step, so FixedUpdate and FixedStep appear once each.
    player().Step(0.02f);
    EXPECT_EQ(order, (std::vector<std::string>{"Posted", "FrameStart", "Start", "FixedUpdate", "FixedStep", "Update",
                                               "AfterUpdate", "LateUpdate", "AfterLateUpdate", "BeforeRender",
                                               "Render", "AfterFrame"}));
}

TEST_F(Frames, AHookCanBeRemovedAndAThrowingHookDoesNotStopTheOthers) {
    int calls = 0;
    // Stays registered and throws in each of the three frames, which gives the three logged
    // exceptions.
    player().AddHook(PlayerHook::FrameStart, [] { throw std::runtime_error("hook failed"); });
    // Declared before the hook is added, because the lambda refers to it and reads the id that
    // AddHook returns later.
    int id = 0;
    id = player().AddHook(PlayerHook::FrameStart, [&] {
        ++calls;
        player().RemoveHook(id);  // removing itself while the hooks run
    });
    RunFrames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log.Messages(LogType::Exception).size(), 3u);
    EXPECT_FALSE(player().RemoveHook(id));
}

TEST_F(Frames, PostedWorkFromAnyThreadRunsAtTheNextFrameStartInOrder) {
    std::vector<int> seen;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) Player::Post([&seen, i] { seen.push_back(i); });
    });
    // After the join all 100 items are queued and the worker is gone, so reading the list here is
    // no data race. It is still empty because posting does not run anything.
    worker.join();
    EXPECT_TRUE(seen.empty());
    // The outer function runs in the first frame and only queues the inner one, so the list has
    // 100 entries after that frame and -1 follows in the second.
    Player::Post([&] { Player::Post([&] { seen.push_back(-1); }); });  // posted while running: next frame
    RunFrames(1);
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
    RunFrames(1);
    EXPECT_EQ(seen.back(), -1);
}

TEST_F(Frames, ResetGivesACleanWorldAndClock) {
    GameObject::Create("Old");
    // Leaves a quit request behind, next to the old object and the counted frames, so that Reset
    // has all three to clear.
    Application::Quit();
    RunFrames(3);
    player().Reset();
    EXPECT_EQ(GameObject::Find("Old"), nullptr);
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_FALSE(player().quitting());
    EXPECT_EQ(player().Step(0.02f), StepResult::Running);
}

// The fixture already has a player, so constructing another one must throw.
TEST_F(Frames, OnlyOnePlayerAtATime) { EXPECT_THROW(Player second, std::logic_error); }
