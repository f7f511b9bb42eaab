#include <gtest/gtest.h>

#include "platform/requests/MBaseState.h"
#include "platform/requests/MRequestClock.h"
#include "support/CapturedLog.h"

using GameCenterSDK::MBaseState;
using GameCenterSDK::MRequestClock;
using Outcome = MBaseState::Outcome;

namespace {

class RequestRecord : public ::testing::Test {
protected:
    void SetUp() override {
        MRequestClock::SetSource([this] { return now_; });
    }
    void TearDown() override { MRequestClock::Reset(); }

    double now_ = 100.0;
    MBaseState record_{"SDKLogin"};
    testing_support::CapturedLog log_;
};

TEST_F(RequestRecord, StartIsRefusedWhileARequestRuns) {
    ASSERT_TRUE(record_.CheckCanRun());
    const auto first = record_.Generation();
    EXPECT_EQ(record_.RunState(), 1);
    EXPECT_EQ(record_.NetState(), 0);
    ASSERT_TRUE(record_.TimeoutCheck().has_value());
    EXPECT_DOUBLE_EQ(*record_.TimeoutCheck(), 135.0);

    EXPECT_FALSE(record_.CheckCanRun());
    EXPECT_EQ(record_.Generation(), first);
    EXPECT_EQ(record_.OutcomeOf(first), Outcome::Pending);
}

TEST_F(RequestRecord, AnswerFreesTheRecordAndMarksItsGeneration) {
    ASSERT_TRUE(record_.CheckCanRun());
    const auto generation = record_.Generation();
    ASSERT_TRUE(record_.TakeAnswer());
    EXPECT_EQ(record_.NetState(), 1);
    EXPECT_EQ(record_.RunState(), 0);
    EXPECT_EQ(record_.NetMessage(), "State");
    EXPECT_FALSE(record_.TimeoutCheck().has_value());
    EXPECT_EQ(record_.OutcomeOf(generation), Outcome::Answered);
    EXPECT_TRUE(record_.AnswerAccepted());
    record_.RejectAnswer();
    EXPECT_FALSE(record_.AnswerAccepted());

    // a new start drops the unconsumed answer
    ASSERT_TRUE(record_.CheckCanRun());
    EXPECT_EQ(record_.NetState(), 0);
    EXPECT_EQ(record_.OutcomeOf(record_.Generation()), Outcome::Pending);
}

TEST_F(RequestRecord, TimesOutAfterThirtyFiveSeconds) {
    ASSERT_TRUE(record_.CheckCanRun());
    const auto generation = record_.Generation();
    now_ += 34.0;
    EXPECT_FALSE(record_.CheckCanRun());  // 34 s: still running
    now_ += 1.0;
    EXPECT_TRUE(record_.PollTimeout());
    EXPECT_EQ(record_.RunState(), 0);
    EXPECT_EQ(record_.NetState(), 0);
    EXPECT_EQ(record_.OutcomeOf(generation), Outcome::Failed);
    EXPECT_TRUE(log_.Has(engine::LogType::Warning, "[PellorinSDK]SDKLogin request timed out after 35 s"));
    EXPECT_TRUE(record_.CheckCanRun());  // free again: a new request is sent
    EXPECT_EQ(record_.OutcomeOf(generation), Outcome::Failed);
}

TEST_F(RequestRecord, StartAfterTheDeadlineIsAcceptedWithoutAPoll) {
    ASSERT_TRUE(record_.CheckCanRun());
    now_ += 35.0;
    EXPECT_TRUE(record_.CheckCanRun());
}

TEST_F(RequestRecord, LateAnswerIsDroppedNotGivenToTheNextRequest) {
    ASSERT_TRUE(record_.CheckCanRun());
    const auto timedOut = record_.Generation();
    now_ += 36.0;
    // the answer arrives after the deadline, before anything polled: still late
    EXPECT_FALSE(record_.TakeAnswer());
    EXPECT_EQ(record_.NetState(), 0);
    EXPECT_EQ(record_.OutcomeOf(timedOut), Outcome::Failed);
    EXPECT_TRUE(log_.Has(engine::LogType::Warning, "[PellorinSDK]SDKLogin answer without a running request dropped"));

    // a repeated host message after an answer is dropped too
    ASSERT_TRUE(record_.CheckCanRun());
    ASSERT_TRUE(record_.TakeAnswer());
    record_.SetNetState(0);
    EXPECT_FALSE(record_.TakeAnswer());
    EXPECT_EQ(record_.NetState(), 0);
}

TEST_F(RequestRecord, StaleTimeOutIsANoOp) {
    ASSERT_TRUE(record_.CheckCanRun());
    const auto first = record_.Generation();
    ASSERT_TRUE(record_.TakeAnswer());
    ASSERT_TRUE(record_.CheckCanRun());
    record_.CheckFun(first);  // the first request's timer, firing late
    EXPECT_EQ(record_.RunState(), 1);
    EXPECT_EQ(record_.OutcomeOf(record_.Generation()), Outcome::Pending);
    EXPECT_EQ(record_.OutcomeOf(first), Outcome::Answered);
}

TEST_F(RequestRecord, FailedPlatformCallEndsTheRequestAtOnce) {
    ASSERT_TRUE(record_.CheckCanRun());
    const auto generation = record_.Generation();
    record_.FailRunning("host refused");
    EXPECT_EQ(record_.RunState(), 0);
    EXPECT_FALSE(record_.TimeoutCheck().has_value());
    EXPECT_EQ(record_.OutcomeOf(generation), Outcome::Failed);
    EXPECT_EQ(record_.OutcomeOf(0), Outcome::Failed);
}

}  // namespace
