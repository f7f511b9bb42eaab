/*
 * Runs the children of composite tasks, one at a time for the sequential kinds and together for
 * Parallel. OnInitialize marks which children can cause an abort, OnStart resets the position, and
 * OnTick asks CheckGuards before it goes on with a running child. Guards are stored by index in
 * the parent while current_ counts in running order, so ChildAt translates a position into a
 * child.
 */
#include "runtime/behavior/Composites.h"

#include <numeric>
#include <utility>

#include "runtime/behavior/Tree.h"
#include "runtime/engine/Random.h"

namespace behavior {

namespace {
bool Guards(AbortType type, AbortType part) {
    return type == part || type == AbortType::Both;
}
}  // namespace

Task& SequentialComposite::ChildAt(int i) const {
    const auto& kids = children();
    return *kids[order_.empty() ? static_cast<std::size_t>(i) : static_cast<std::size_t>(order_[i])];
}

void SequentialComposite::OnInitialize() {
    guards_.assign(children().size(), Guard::None);
    anyGuard_ = false;
    for (const auto& child : children()) {
        Guard& guard = guards_[static_cast<std::size_t>(child->indexInParent())];
        if (child->IsConditional()) {
            if (Guards(abortType, AbortType::Self)) guard = Guard::Self;
        } else if (auto* composite = dynamic_cast<SequentialComposite*>(child.get())) {
            // The child's own abort type counts here, not this composite's. CheckGuards relies on
            // this cast having succeeded when it uses static_cast.
            if (Guards(composite->abortType, AbortType::LowerPriority)) guard = Guard::LowerPriority;
        }
        anyGuard_ = anyGuard_ || guard != Guard::None;
    }
}

void SequentialComposite::OnStart() {
    current_ = 0;
    // A lower-priority guard rechecks the conditionals that answered in its last run only.
    if (Guards(abortType, AbortType::LowerPriority)) ForgetChildAnswers();
}

int SequentialComposite::CheckGuards() {
    if (!anyGuard_) return -1;
    // Only children before the running one can abort it, and the earliest change wins. Recheck
    // records the new answer, so one change fires once.
    for (int i = 0; i < current_; ++i) {
        Task& earlier = ChildAt(i);
        const Guard guard = guards_[static_cast<std::size_t>(earlier.indexInParent())];
        if (guard == Guard::Self) {
            if (Recheck(earlier)) return i;
        } else if (guard == Guard::LowerPriority && !earlier.isRunning() && earlier.status() != TaskStatus::Inactive) {
            for (const auto& child : static_cast<SequentialComposite&>(earlier).children())
                if (child->IsConditional() && child->status() != TaskStatus::Inactive && Recheck(*child)) return i;
        }
    }
    return -1;
}

TaskStatus SequentialComposite::OnTick() {
    const int count = static_cast<int>(children().size());
    // Guards matter only while a child is still running from an earlier tick. In a Sequence, say
    // child 0 is a Self conditional that turns from Success to Failure while child 1 runs: target
    // is 0, child 1 is interrupted, child 0 runs again, and if it still fails the sequence ends
    // with Failure.
    if (current_ > 0 && current_ < count && ChildAt(current_).isRunning()) {
        int target = CheckGuards();
        if (target >= 0) {
            // Must come before current_ moves, which still names the running child.
            Interrupt(ChildAt(current_));
            current_ = target;
        }
    }
    while (current_ < count) {
        TaskStatus result = Run(ChildAt(current_));
        if (result == TaskStatus::Running) return result;
        if (result == stopOn_) return result;
        ++current_;
    }
    return stopOn_ == TaskStatus::Failure ? TaskStatus::Success : TaskStatus::Failure;
}

void RandomSelector::OnStart() {
    SequentialComposite::OnStart();
    // Refilled at each start, so a shuffle never builds on the last one. Three children take two
    // draws.
    order_.resize(children().size());
    std::iota(order_.begin(), order_.end(), 0);
    // Fisher-Yates from the back, one draw per position.
    for (int i = static_cast<int>(order_.size()) - 1; i > 0; --i)
        std::swap(order_[i], order_[engine::Random::Range(0, i + 1)]);
}

// Without this, a Success left from the previous run would make OnTick skip that child.
void Parallel::OnStart() { ForgetChildAnswers(); }

TaskStatus Parallel::OnTick() {
    bool allDone = true;
    for (const auto& child : children()) {
        if (!child->isRunning() && child->status() == TaskStatus::Success) continue;
        TaskStatus result = Run(*child);
        if (result == TaskStatus::Failure) {
            // Other children may still be running, and a parent may answer only once none of them
            // is.
            for (const auto& other : children()) Interrupt(*other);
            return TaskStatus::Failure;
        }
        if (result == TaskStatus::Running) allDone = false;
    }
    return allDone ? TaskStatus::Success : TaskStatus::Running;
}

}  // namespace behavior
