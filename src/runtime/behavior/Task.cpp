/*
 * Finds a task's scene objects through its tree's component, and links children to their parent.
 */
#include "runtime/behavior/Task.h"

#include "runtime/behavior/Tree.h"
#include "runtime/behavior/TreeComponent.h"

namespace behavior {

TreeComponent* Task::component() const { return tree_ ? tree_->component() : nullptr; }

std::shared_ptr<engine::GameObject> Task::gameObject() const {
    TreeComponent* owner = component();
    return owner ? owner->gameObject() : nullptr;
}

engine::Transform* Task::transform() const {
    TreeComponent* owner = component();
    return owner ? owner->transform() : nullptr;
}

// The child must not be null. Its index is the size before the push, so the first child gets 0,
// matching its slot in children_.
Task* ParentTask::AddChild(std::unique_ptr<Task> child) {
    Task* added = child.get();
    added->parent_ = this;
    added->index_ = static_cast<int>(children_.size());
    children_.push_back(std::move(child));
    return added;
}


// Resets the answers only; a running child stays marked as running.
void ParentTask::ForgetChildAnswers() {
    for (const auto& child : children_) child->status_ = TaskStatus::Inactive;
}

}  // namespace behavior
