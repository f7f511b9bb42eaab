#pragma once
// Work that completes over several frames (scene loads here; other layers may
// use it for their own loads). Routines wait for it with co_await, through
// keepWaiting(); others poll isDone() or listen to `completed`.
#include <string>

#include "runtime/engine/Delegate.h"

namespace engine {

class AsyncOperation {
public:
    AsyncOperation() = default;
    virtual ~AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    // 0..1. A scene load holds at 0.9 while activation is not allowed.
    [[nodiscard]] float progress() const { return progress_; }
    [[nodiscard]] bool isDone() const { return done_; }
    // Done without having done its work (the reason was logged).
    [[nodiscard]] bool failed() const { return failed_; }
    [[nodiscard]] const std::string& error() const { return error_; }
    // With false, a scene load stops at 0.9 until set back to true.
    [[nodiscard]] bool allowSceneActivation() const { return allowSceneActivation_; }
    void SetAllowSceneActivation(bool allow) { allowSceneActivation_ = allow; }
    [[nodiscard]] int priority() const { return priority_; }
    void SetPriority(int priority) { priority_ = priority; }
    [[nodiscard]] bool keepWaiting() const { return !done_; }

    // Raised once, when the operation is done (also when it failed).
    Event<void(AsyncOperation&)> completed;

    // For the code that runs the operation.
    void SetProgress(float progress) { progress_ = progress; }
    void Complete();
    void Fail(std::string error);

private:
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    bool allowSceneActivation_ = true;
    int priority_ = 0;
    std::string error_;
};

}  // namespace engine
