#pragma once
// The composites the runtime registers (names in Registration.h):
//   Sequence        children in order until one fails; Success when all succeed
//   Selector        children in order until one succeeds; Failure when all fail
//   RandomSelector  a selector whose order is drawn afresh at each start from
//                   the engine's seeded generator
//   Parallel        ticks every unfinished child each frame; Failure as soon as
//                   one fails (the others are ended), Success when all succeeded
//
// Conditional aborts (Sequence and Selector, field "abortType"):
//   Self           while one of its later children runs, the composite ticks
//                  its conditional children before it again each frame; when
//                  one answers differently from the last time, the running
//                  branch is ended and the composite goes on from that conditional
//   LowerPriority  once the composite has finished, while its parent runs a
//                  child after it, its conditional children that answered in
//                  its run are ticked again each frame; when one answers
//                  differently, the parent's running branch is ended and the
//                  parent goes on from this composite (which starts afresh)
//   Both           both of the above
// Rechecks tick the conditional only (no start, no end) and only direct
// children count. Parallel and RandomSelector take no abort type.
#include <vector>

#include "runtime/behavior/Task.h"

namespace behavior {

class Composite : public ParentTask {};

// Runs children one at a time in order; the common part of sequence and selector.
class SequentialComposite : public Composite {
public:
    AbortType abortType = AbortType::None;

    // The index of the child that runs (or runs next); the number of children once done.
    [[nodiscard]] int currentChild() const { return current_; }

protected:
    // `stopOn`: the child answer that ends the composite with that answer.
    explicit SequentialComposite(TaskStatus stopOn) : stopOn_(stopOn) {}
    // Notes which children guard (abort types are read when the tree is prepared).
    void OnInitialize() override;
    void OnStart() override;
    TaskStatus OnTick() override;
    // Child i in running order.
    [[nodiscard]] Task& ChildAt(int i) const;
    std::vector<int> order_;  // running order when not the plain one

private:
    // The position to go on from when a guard's answer changed, else -1.
    int CheckGuards();
    enum class Guard : unsigned char { None, Self, LowerPriority };
    std::vector<Guard> guards_;  // by child index
    bool anyGuard_ = false;
    TaskStatus stopOn_;
    int current_ = 0;
};

class Sequence final : public SequentialComposite {
public:
    Sequence() : SequentialComposite(TaskStatus::Failure) {}
};

class Selector final : public SequentialComposite {
public:
    Selector() : SequentialComposite(TaskStatus::Success) {}
};

class RandomSelector final : public SequentialComposite {
public:
    RandomSelector() : SequentialComposite(TaskStatus::Success) {}

private:
    void OnStart() override;
};

class Parallel final : public Composite {
private:
    void OnStart() override;
    TaskStatus OnTick() override;
};

}  // namespace behavior
