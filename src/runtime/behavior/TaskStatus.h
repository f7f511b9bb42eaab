#pragma once
// The answer of a task's tick and the state a tree reports. The numbers are
// the ones tree assets and saved task fields store, so they never change.
#include <string_view>

namespace behavior {

enum class TaskStatus { Inactive = 0, Failure = 1, Success = 2, Running = 3 };

[[nodiscard]] constexpr std::string_view ToString(TaskStatus status) {
    switch (status) {
        case TaskStatus::Inactive: return "Inactive";
        case TaskStatus::Failure: return "Failure";
        case TaskStatus::Success: return "Success";
        case TaskStatus::Running: return "Running";
    }
    return "Inactive";
}

// When a composite's conditional children are checked again while the tree
// runs elsewhere (see Composite.h).
enum class AbortType { None = 0, Self = 1, LowerPriority = 2, Both = 3 };

}  // namespace behavior
