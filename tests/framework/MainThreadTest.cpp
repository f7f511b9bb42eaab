/*
 * Drives the queues of deferred actions, one per update phase: Run appends an action to a phase
 * and HandleActions runs what waits there. The queues are static, so they are shared by the tests
 * and by any MainThread instance, and the fixture resets them around each test. Actions leave
 * their names in a list, which makes the order of execution visible. The cases cover the default
 * phase, nested queueing, a throwing action, several producer threads and bad arguments.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/MainThread.h"
#include "runtime/engine/Delegate.h"
#include "support/CapturedLog.h"

using Pellorin::MainThread;
using Pellorin::UpdateType;

namespace {

class MainThreadTest : public ::testing::Test {
protected:
    void SetUp() override { MainThread::ResetForTests(); }
    void TearDown() override { MainThread::ResetForTests(); }
    std::vector<std::string> ran;
    // The callable writes through this, so it may run only while the fixture is alive. It is not
    // mutable and copies its name into the list.
    auto Record(std::string name) {
        return [this, name = std::move(name)] { ran.push_back(name); };
    }
};

TEST_F(MainThreadTest, DefaultPhaseIsThePhysicsStep) {
    MainThread shell;  // the app shell's instance carries no state of its own
    // No phase is given here. The action is later counted and run under FixedUpdate, which shows
    // the default.
    MainThread::Run(Record("physics"));
    MainThread::Run(Record("frame"), UpdateType::Update);
    MainThread::Run(engine::Delegate<void()>(Record("late")), UpdateType::LateUpdate);
    shell.HandleActions(UpdateType::Update);
    EXPECT_EQ(ran, std::vector<std::string>{"frame"});
    EXPECT_EQ(MainThread::QueuedCount(UpdateType::FixedUpdate), 1u);
    // A frame without physics steps leaves the physics action waiting.
    shell.HandleActions(UpdateType::LateUpdate);
    EXPECT_EQ(ran, (std::vector<std::string>{"frame", "late"}));
    shell.HandleActions(UpdateType::FixedUpdate);
    EXPECT_EQ(ran, (std::vector<std::string>{"frame", "late", "physics"}));
}

TEST_F(MainThreadTest, ActionQueuedWhileItsPhaseRunsWaitsForTheNextCall) {
    // The outer action queues into the phase that is being handled. Were the new action run in the
    // same call, an action that requeues itself would never let HandleActions return.
    MainThread::Run([this] {
        ran.push_back("first");
        MainThread::Run(Record("queued inside"), UpdateType::Update);
    }, UpdateType::Update);
    MainThread::HandleActions(UpdateType::Update);
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
    MainThread::HandleActions(UpdateType::Update);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "queued inside"}));
}

TEST_F(MainThreadTest, ActionsAfterAThrowRunFirstInTheNextCall) {
    MainThread::Run(Record("one"), UpdateType::LateUpdate);
    MainThread::Run([] { throw std::runtime_error("action failed"); }, UpdateType::LateUpdate);
    MainThread::Run(Record("three"), UpdateType::LateUpdate);
    // The exception reaches the caller and the throwing action is used up. "three" has not run yet
    // and keeps its place ahead of whatever is queued afterwards.
    EXPECT_THROW(MainThread::HandleActions(UpdateType::LateUpdate), std::runtime_error);
    EXPECT_EQ(ran, std::vector<std::string>{"one"});
    MainThread::Run(Record("queued between"), UpdateType::LateUpdate);
    MainThread::HandleActions(UpdateType::LateUpdate);
    EXPECT_EQ(ran, (std::vector<std::string>{"one", "three", "queued between"}));
    EXPECT_EQ(MainThread::QueuedCount(UpdateType::LateUpdate), 0u);
}

TEST_F(MainThreadTest, ActionsFromManyThreadsKeepEachProducersOrder) {
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    // Sized before the threads start, so the outer vector never moves. The inner vectors are
    // changed by the actions, which run inside HandleActions on this thread, so they need no lock.
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([t, &seen] {
            for (int i = 0; i < kEach; ++i) MainThread::Run([t, i, &seen] { seen[t].push_back(i); });
        });
    }
    // Drain while the producers are still appending.
    std::size_t total = 0;
    // Leaves the loop once 4 * 500 = 2000 actions have run, so getting past it already shows that
    // none was lost. The sum is taken afresh in each round.
    while (total < kThreads * kEach) {
        MainThread::HandleActions(UpdateType::FixedUpdate);
        total = 0;
        for (auto& s : seen) total += s.size();
        std::this_thread::yield();
    }
    // Joined before the assertions, because a failing ASSERT returns from the test and destroying
    // a joinable std::thread ends the process.
    for (auto& p : producers) p.join();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kEach));
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i) << "producer " << t;
    }
}

TEST_F(MainThreadTest, BadInputIsReportedAndNothingIsQueued) {
    testing_support::CapturedLog log;
    // An empty action is logged and dropped, while a phase outside the enumeration, such as 3 or
    // -1 below, throws std::invalid_argument.
    MainThread::Run(MainThread::Action{}, UpdateType::Update);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "MainThread.Run: the action is empty; nothing was queued"));
    EXPECT_EQ(MainThread::QueuedCount(UpdateType::Update), 0u);
    EXPECT_THROW(MainThread::Run([] {}, static_cast<UpdateType>(3)), std::invalid_argument);
    EXPECT_THROW(MainThread::HandleActions(static_cast<UpdateType>(-1)), std::invalid_argument);
}

}  // namespace
