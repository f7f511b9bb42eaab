/*
 * Checks that work items run on pool threads, can delay, can hand work back to the main thread,
 * and cannot bring the pool down by throwing. Results come back through promises, and Await bounds
 * each wait so that a lost item fails the test and does not hang it. What happens only after a
 * promise is set is polled for in short steps.
 */
#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <future>
#include <stdexcept>

#include "framework/MainThread.h"
#include "framework/Task.h"
#include "framework/ThreadManagement.h"
#include "support/CapturedLog.h"

using Pellorin::MainThread;
using Pellorin::Task;
using Pellorin::ThreadManagement;
using Pellorin::UpdateType;
using Clock = std::chrono::steady_clock;

namespace {

// Gives up after 10 seconds with an exception, which the test framework reports as a failure. Use
// it once per future, since get() empties it.
template <typename T>
T Await(std::future<T>& future) {
    if (future.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
        throw std::runtime_error("work item did not run");
    return future.get();
}

TEST(Task, WorkRunsOffTheMainThreadAndHandsBackThroughMainThread) {
    // The main thread id is process-wide, so the old one is kept here and put back near the end.
    const int saved = ThreadManagement::MainThreadId();
    ThreadManagement::Initialize();
    MainThread::ResetForTests();
    std::promise<bool> workerWasMain;
    auto onWorker = workerWasMain.get_future();
    Task::Queue([&] {
        // Setting the promise releases the test thread while this item is still running, so the
        // queued hand-back needs the polling below.
        workerWasMain.set_value(ThreadManagement::IsMainThread());
        MainThread::Run([] {});
    });
    EXPECT_FALSE(Await(onWorker));
    // The hand-back was queued for the physics step before the item ended.
    for (int i = 0; i < 1000 && MainThread::QueuedCount(UpdateType::FixedUpdate) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(MainThread::QueuedCount(UpdateType::FixedUpdate), 1u);
    MainThread::HandleActions(UpdateType::FixedUpdate);
    ThreadManagement::SetMainThreadId(saved);
    EXPECT_GE(Task::WorkerCount(), 4);
}

TEST(Task, DelayHoldsTheWorkerBeforeTheAction) {
    struct Case {
        int delay;
        long minimumMs;
    };
    // A negative delay counts as none. The bounds are lower limits only, because a busy pool may
    // start an item later but not earlier than its delay.
    for (const Case c : {Case{-5, 0}, Case{0, 0}, Case{200, 200}}) {
        std::promise<Clock::time_point> ranAt;
        auto future = ranAt.get_future();
        const auto queuedAt = Clock::now();
        Task::Queue([&] { ranAt.set_value(Clock::now()); }, c.delay);
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Await(future) - queuedAt);
        EXPECT_GE(waited.count(), c.minimumMs) << "delay " << c.delay;
    }
}

TEST(Task, QueueExpressionPassesAnEmptyObject) {
    std::promise<bool> hadValue;
    auto future = hadValue.get_future();
    Task::QueueExpression([&](std::any state) { hadValue.set_value(state.has_value()); });
    EXPECT_FALSE(Await(future));
}

// An exception escaping a work item would end the process; it is logged and
// the pool keeps working.
TEST(Task, EscapedExceptionIsLoggedAndThePoolLivesOn) {
    testing_support::CapturedLog log;
    std::promise<void> thrown;
    auto thrownDone = thrown.get_future();
    Task::Queue([&] {
        // Its destructor runs while the exception unwinds the item, so the promise is set although
        // the lambda never returns normally. That also proves that the throw happened before the
        // next item is queued.
        struct Signal {
            std::promise<void>& p;
            ~Signal() { p.set_value(); }
        } signal{thrown};
        throw std::runtime_error("path search failed");
    });
    Await(thrownDone);
    std::promise<int> next;
    auto nextDone = next.get_future();
    Task::Queue([&] { next.set_value(7); });
    // A later item still runs, so the exception did not stop the pool.
    EXPECT_EQ(Await(nextDone), 7);
    // The log line is written after the item's locals are gone; give it a moment.
    for (int i = 0; i < 1000 && !log.Has(engine::LogType::Exception, "path search failed"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(log.Has(engine::LogType::Exception, "path search failed"));
}

TEST(Task, SleepBlocksTheCallingThread) {
    const auto start = Clock::now();
    Task::Sleep(30);
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 30);
    Task::Sleep(0);
    Task::Sleep(-1);  // returns at once rather than blocking for ever
}

TEST(Task, EmptyExpressionIsReported) {
    testing_support::CapturedLog log;
    Task::Queue(nullptr);
    Task::QueueExpression(nullptr);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "Task.Queue: the expression is empty; nothing was queued"));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "Task.QueueExpression: the expression is empty; nothing was queued"));
}

}  // namespace
