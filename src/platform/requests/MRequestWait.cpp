/*
 * Waits frame by frame for one numbered request to end, reports how it ended, and offers the step
 * that clears the answer afterwards.
 */
#include "platform/requests/MRequestWait.h"

namespace GameCenterSDK {

engine::Routine WaitForRequest(std::shared_ptr<MBaseState> record, std::uint64_t generation, MRequestWaitResult& out) {
    for (;;) {
        // Comes before the outcome is read, so an overdue request ends in this pass and not a
        // frame later.
        record->PollTimeout();
        const auto outcome = record->OutcomeOf(generation);
        if (outcome != MBaseState::Outcome::Pending) {
            out.outcome = outcome;
            out.accepted = outcome == MBaseState::Outcome::Answered && record->AnswerAccepted();
            break;
        }
        co_await engine::NextFrame{};
    }
    co_await engine::WaitForEndOfFrame{};
}

void ConsumeAnswer(MBaseState& record, std::uint64_t generation) {
    if (record.AnsweredGeneration() == generation && record.Generation() == generation) record.SetNetState(0);
}

}  // namespace GameCenterSDK
