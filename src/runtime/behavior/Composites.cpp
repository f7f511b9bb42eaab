#include "runtime/behavior/Composites.h"

#include <numeric>
#include <utility>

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

void SequentialComposite::OnStart() { current_ = 0; }

int SequentialComposite::CheckGuards() {
    for (int i = 0; i < current_; ++i) {
        Task& earlier = ChildAt(i);
        if (earlier.IsConditional()) {
            if (Guards(abortType, AbortType::Self) && Recheck(earlier)) return i;
            continue;
        }
        auto* guard = dynamic_cast<SequentialComposite*>(&earlier);
        if (!guard || earlier.isRunning() || earlier.status() == TaskStatus::Inactive ||
            !Guards(guard->abortType, AbortType::LowerPriority))
            continue;
        for (const auto& child : guard->children())
            if (child->IsConditional() && child->status() != TaskStatus::Inactive && Recheck(*child)) return i;
    }
    return -1;
}

TaskStatus SequentialComposite::OnTick() {
    const int count = static_cast<int>(children().size());
    if (current_ > 0 && current_ < count && ChildAt(current_).isRunning()) {
        int target = CheckGuards();
        if (target >= 0) {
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
    order_.resize(children().size());
    std::iota(order_.begin(), order_.end(), 0);
    // Fisher-Yates from the back, one draw per position.
    for (int i = static_cast<int>(order_.size()) - 1; i > 0; --i) std::swap(order_[i], order_[engine::Random::Range(0, i + 1)]);
}

TaskStatus Parallel::OnTick() {
    bool allDone = true;
    for (const auto& child : children()) {
        if (!child->isRunning() && child->status() == TaskStatus::Success) continue;
        TaskStatus result = Run(*child);
        if (result == TaskStatus::Failure) {
            for (const auto& other : children()) Interrupt(*other);
            return TaskStatus::Failure;
        }
        if (result == TaskStatus::Running) allDone = false;
    }
    return allDone ? TaskStatus::Success : TaskStatus::Running;
}

}  // namespace behavior
