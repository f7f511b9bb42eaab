/*
 * Ends an operation once: the first Complete or Fail wins, and listeners run after the state is
 * final.
 */
#include "runtime/engine/AsyncOperation.h"

namespace engine {

void AsyncOperation::Complete() {
    if (done_) return;
    done_ = true;
    progress_ = 1.0f;
    completed.Invoke(*this);
}

// Progress stays where it was.
void AsyncOperation::Fail(std::string error) {
    if (done_) return;
    done_ = true;
    failed_ = true;
    error_ = std::move(error);
    completed.Invoke(*this);
}

}  // namespace engine
