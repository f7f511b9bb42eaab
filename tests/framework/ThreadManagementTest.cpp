/*
 * Checks that thread ids are positive, stay the same within a thread and differ between threads,
 * and that only the recorded thread counts as the main one. The recorded id is shared by the whole
 * process, so the fixture saves and restores it around each test.
 */
#include <gtest/gtest.h>

#include <thread>

#include "framework/ThreadManagement.h"

using Pellorin::ThreadManagement;

namespace {

class ThreadManagementTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = ThreadManagement::MainThreadId(); }
    void TearDown() override { ThreadManagement::SetMainThreadId(saved_); }
    int saved_ = 0;
};

TEST_F(ThreadManagementTest, BeforeInitializeNoThreadIsTheMainOne) {
    // An id of 0 stands for "none recorded"; real ids are above 0, so no thread can match it.
    ThreadManagement::SetMainThreadId(0);
    EXPECT_EQ(ThreadManagement::MainThreadId(), 0);
    EXPECT_GT(ThreadManagement::GetCurrentThreadId(), 0);
    EXPECT_FALSE(ThreadManagement::IsMainThread());
}

TEST_F(ThreadManagementTest, InitializeRecordsTheCallingThread) {
    ThreadManagement::Initialize();
    const int mine = ThreadManagement::GetCurrentThreadId();
    EXPECT_EQ(ThreadManagement::MainThreadId(), mine);
    EXPECT_TRUE(ThreadManagement::IsMainThread());
    EXPECT_EQ(ThreadManagement::GetCurrentThreadId(), mine);  // stable per thread

    int otherId = 0;
    // Starts as true so that the check below fails if the thread never writes it.
    bool otherIsMain = true;
    std::thread([&] {
        otherId = ThreadManagement::GetCurrentThreadId();
        otherIsMain = ThreadManagement::IsMainThread();
    }).join();
    EXPECT_GT(otherId, 0);
    EXPECT_NE(otherId, mine);
    EXPECT_FALSE(otherIsMain);
}

}  // namespace
