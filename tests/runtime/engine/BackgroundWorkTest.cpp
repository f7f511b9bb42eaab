#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

}  // namespace
