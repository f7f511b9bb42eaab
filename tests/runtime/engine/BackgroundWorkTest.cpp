#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "framework/Task.h"
#include "runtime/engine/BackgroundWork.h"

using engine::BackgroundWork;
using namespace std::chrono_literals;

namespace {

TEST(BackgroundWork, WaitingReturnsOnceTheWorkersResultIsThere) {
    std::atomic<bool> result{false};
    BackgroundWork::Begin();
    std::thread worker([&] {
        BackgroundWork::EndOnExit ended;
        std::this_thread::sleep_for(50ms);
        result.store(true);
    });
    EXPECT_TRUE(BackgroundWork::WaitUntilIdle(10s));
    EXPECT_TRUE(result.load());
    worker.join();
}

TEST(BackgroundWork, WaitingGivesUpAtItsLimitWhileWorkIsPending) {
    BackgroundWork::Begin();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(BackgroundWork::WaitUntilIdle(30ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
    EXPECT_GE(BackgroundWork::Pending(), 1u);
    BackgroundWork::End();
    EXPECT_TRUE(BackgroundWork::WaitUntilIdle(10s));
}

TEST(BackgroundWork, APoolItemCountsUntilItHasRun) {
    std::atomic<bool> ran{false};
    Pellorin::Task::Queue([&] { ran.store(true); }, /*delayOrSleep=*/40);
    EXPECT_TRUE(BackgroundWork::WaitUntilIdle(10s));
    EXPECT_TRUE(ran.load());
}

// Waiting at hand-off: the driving thread finds the work done as soon as it has
// handed it off; a worker handing off more work does not wait for itself.
TEST(BackgroundWork, WaitingAtHandOffFinishesTheWorkBeforeTheCallerGoesOn) {
    BackgroundWork::WaitAtHandOff(true);
    std::atomic<int> ran{0};
    Pellorin::Task::Queue([&] {
        Pellorin::Task::Queue([&] { ran.fetch_add(1); }, /*delayOrSleep=*/20);
        ran.fetch_add(1);
    }, /*delayOrSleep=*/20);
    EXPECT_EQ(ran.load(), 2);
    BackgroundWork::WaitAtHandOff(false);

    // The item runs only once the test opens its gate (or gives up after a
    // while): a caller that waited at hand-off would find it done.
    std::promise<void> open;
    std::shared_future<void> gate = open.get_future().share();
    std::atomic<bool> later{false};
    Pellorin::Task::Queue([&later, gate] {
        gate.wait_for(10s);
        later.store(true);
    });
    EXPECT_FALSE(later.load()) << "without waiting at hand-off the caller goes on at once";
    open.set_value();
    EXPECT_TRUE(BackgroundWork::WaitUntilIdle(10s));
    EXPECT_TRUE(later.load());
}

}  // namespace
