/*
 * Ticks two single-child decorators and a timed action, whose counters and times are set anew at
 * each start.
 */
#include "runtime/behavior/Decorators.h"

#include "runtime/behavior/Tree.h"
#include "runtime/engine/Random.h"
#include "runtime/engine/Time.h"

namespace behavior {

TaskStatus Inverter::OnTick() {
    switch (Run(child())) {
        case TaskStatus::Success: return TaskStatus::Failure;
        case TaskStatus::Failure: return TaskStatus::Success;
        default: return TaskStatus::Running;
    }
}

TaskStatus Repeater::OnTick() {
    const bool forever = repeatForever.Value();
    // A count of zero or less succeeds without running the child.
    if (!forever && runs_ >= count.Value()) return TaskStatus::Success;
    TaskStatus result = Run(child());
    if (result == TaskStatus::Running) return result;
    ++runs_;
    // Tested before the count, so a failing last run gives Failure. With endOnFailure off, failed
    // runs count like any other.
    if (result == TaskStatus::Failure && endOnFailure.Value()) return TaskStatus::Failure;
    if (!forever && runs_ >= count.Value()) return TaskStatus::Success;
    // The next run starts in the next frame.
    return TaskStatus::Running;
}

void Wait::OnStart() {
    startTime_ = engine::Time::time();
    // Fixed once per start, so later changes to the variables do not alter a wait under way.
    duration_ = randomWait.Value() ? engine::Random::Range(randomWaitMin.Value(), randomWaitMax.Value())
                                   : waitTime.Value();
}

TaskStatus Wait::OnTick() {
    return engine::Time::time() - startTime_ >= duration_ ? TaskStatus::Success : TaskStatus::Running;
}

}  // namespace behavior
