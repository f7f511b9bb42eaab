#pragma once
// The polling step shared by the waiting routines of host requests.
#include <cstdint>
#include <memory>

#include "platform/requests/MBaseState.h"
#include "runtime/engine/Routine.h"

namespace GameCenterSDK {

struct MRequestWaitResult {
    MBaseState::Outcome outcome = MBaseState::Outcome::Pending;
    bool accepted = false;  // for an answer: it carried no error

    [[nodiscard]] bool Answered() const { return outcome == MBaseState::Outcome::Answered; }
    [[nodiscard]] bool AnsweredAndAccepted() const { return Answered() && accepted; }
};

// Polls the record once per frame (checking its time-out) until request
// `generation` was answered or ended without an answer, then waits until the
// end of that frame. `out` must live in the awaiting routine's frame.
[[nodiscard]] engine::Routine WaitForRequest(std::shared_ptr<MBaseState> record, std::uint64_t generation,
                                             MRequestWaitResult& out);

// The routine consumed the answer of `generation`: netState back to 0,
// unless a later request owns the record by now.
void ConsumeAnswer(MBaseState& record, std::uint64_t generation);

}  // namespace GameCenterSDK
