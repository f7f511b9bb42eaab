/*
 * Tracks one request at a time. CheckCanRun starts it under a new generation number, and an
 * answer, a failure or a timeout ends it. Deadlines are noticed only when PollTimeout runs, and
 * OutcomeOf reports by number.
 */
#include "platform/requests/MBaseState.h"

#include <fmt/format.h>

#include "platform/requests/MRequestClock.h"
#include "runtime/engine/Debug.h"

namespace GameCenterSDK {

MBaseState::MBaseState(std::string kind) : kind_(std::move(kind)) {}

// Polls first, so an expired request does not block a new one.
bool MBaseState::CheckCanRun() {
    PollTimeout();
    if (runState != 0) return false;
    ++generation_;
    runState = 1;
    netState = 0;
    CheckTimeOut();
    return true;
}

void MBaseState::CheckTimeOut() {
    // A limit of 1500 ms adds 1.5 s.
    timeoutCheck = MRequestClock::NowSeconds() + TimeoutMilliseconds / 1000.0;
    timeoutGeneration_ = generation_;
}

void MBaseState::CheckFun(std::uint64_t generation) {
    // A timeout of an older or finished request must not end the current one.
    if (generation != generation_ || runState == 0) return;
    netState = 0;
    runState = 0;
    timeoutCheck.reset();
    failedGeneration_ = generation;
    engine::Debug::LogWarning(
        fmt::format("[PellorinSDK]{} request timed out after {} s", kind_, TimeoutMilliseconds / 1000));
}

void MBaseState::StopAndClearRunState() {
    runState = 0;
    timeoutCheck.reset();
}

bool MBaseState::PollTimeout() {
    if (runState == 0 || !timeoutCheck || MRequestClock::NowSeconds() < *timeoutCheck) return false;
    CheckFun(timeoutGeneration_);
    return runState == 0 && failedGeneration_ == generation_;
}

bool MBaseState::TakeAnswer() {
    // An answer arriving past the deadline is dropped, even if nobody polled before.
    PollTimeout();
    if (runState == 0) {
        engine::Debug::LogWarning(fmt::format("[PellorinSDK]{} answer without a running request dropped", kind_));
        return false;
    }
    netState = 1;
    StopAndClearRunState();
    netMessage = "State";
    answeredGeneration_ = generation_;
    answerAccepted_ = true;
    return true;
}

void MBaseState::FailRunning(std::string_view reason) {
    if (runState == 0) return;
    netState = 0;
    StopAndClearRunState();
    failedGeneration_ = generation_;
    engine::Debug::LogWarning(fmt::format("[PellorinSDK]{} request failed: {}", kind_, reason));
}

// Only the latest answered number is kept: after 1 and then 2 are answered, 1 yields Failed.
MBaseState::Outcome MBaseState::OutcomeOf(std::uint64_t generation) const {
    if (generation == 0) return Outcome::Failed;  // no request was ever started
    if (answeredGeneration_ == generation) return Outcome::Answered;
    if (failedGeneration_ == generation || generation != generation_) return Outcome::Failed;
    return runState != 0 ? Outcome::Pending : Outcome::Failed;
}

}  // namespace GameCenterSDK
