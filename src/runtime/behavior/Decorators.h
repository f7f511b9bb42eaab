#pragma once
// Decorators (one child) and the wait task the runtime registers:
//   Inverter  Success and Failure of its child swapped
//   Repeater  runs its child `count` times, or forever; each further run
//             starts on the next frame, so a child that finishes at once runs
//             once per frame. Success after the last run; with `endOnFailure`
//             a failing run ends it with Failure
//   Wait      Success once `waitTime` seconds of scaled game time have passed
//             since its start (with `randomWait`, a duration drawn from the
//             engine's seeded generator between the two bounds, both included)
#include "runtime/behavior/SharedVariable.h"
#include "runtime/behavior/Task.h"

namespace behavior {

class Decorator : public ParentTask {
public:
    [[nodiscard]] int maxChildren() const final { return 1; }

protected:
    [[nodiscard]] Task& child() const { return *children().front(); }
};

class Inverter final : public Decorator {
private:
    TaskStatus OnTick() override;
};

class Repeater final : public Decorator {
public:
    SharedInt count = 1;
    SharedBool repeatForever = false;
    SharedBool endOnFailure = false;

    // Runs of the child finished since the repeater started.
    [[nodiscard]] int finishedRuns() const { return runs_; }

private:
    void OnStart() override { runs_ = 0; }
    TaskStatus OnTick() override;
    int runs_ = 0;
};

class Wait final : public Action {
public:
    SharedFloat waitTime = 1.0f;
    SharedBool randomWait = false;
    SharedFloat randomWaitMin = 1.0f;
    SharedFloat randomWaitMax = 1.0f;

private:
    void OnStart() override;
    TaskStatus OnTick() override;
    float startTime_ = 0;
    float duration_ = 0;
};

}  // namespace behavior
