#pragma once
// The base of every node of a behaviour tree. Library tasks derive from
// Action or Conditional and override the hooks they need; the tree calls them:
//   OnInitialize     once per task object, when its tree is prepared, before the first start
//   OnStart          each time the tree enters the task
//   OnTick           each frame while the task runs: Running, Success or Failure
//                    (a conditional may also be ticked again while it guards a
//                    branch that runs elsewhere, see Composite.h)
//   OnEnd            when the task stops running: it answered Success or Failure,
//                    or an abort or the stop of the tree interrupted it
//   OnTreeCompleted  when the run of the whole tree ends (finished, stopped,
//                    disabled or destroyed), on every task of the tree
// A hook that throws is logged with the tree's and the task's names and the
// task answers Failure. Parameters are public fields set by name from tree
// assets (TaskRegistry.h); everything else a task holds is private state that
// lives as long as its tree.
#include <memory>
#include <string>
#include <vector>

#include "runtime/behavior/TaskStatus.h"
#include "runtime/engine/GameObject.h"

namespace behavior {

class Tree;
class TreeComponent;
class ParentTask;

class Task {
public:
    Task() = default;
    virtual ~Task() = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    virtual void OnInitialize() {}
    virtual void OnStart() {}
    virtual TaskStatus OnTick() { return TaskStatus::Success; }
    virtual void OnEnd() {}
    virtual void OnTreeCompleted() {}

    // The node's name in traces and messages (the asset's "name", else the short type name).
    [[nodiscard]] const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // The registered full type name, or empty for a type that was never registered.
    [[nodiscard]] const std::string& typeName() const { return typeName_; }

    // The tree that holds the task (null before it joins one).
    [[nodiscard]] Tree* tree() const { return tree_; }
    // The tree component running it, and the scene object that owns that (the
    // tree's owner); null for a tree run without a component.
    [[nodiscard]] TreeComponent* component() const;
    [[nodiscard]] std::shared_ptr<engine::GameObject> gameObject() const;
    [[nodiscard]] engine::Transform* transform() const;
    template <typename T>
    [[nodiscard]] std::shared_ptr<T> GetComponent() const {
        auto owner = gameObject();
        return owner ? owner->GetComponent<T>() : nullptr;
    }

    // The last answer: Inactive before the first entry and after an abort,
    // else Running, Success or Failure.
    [[nodiscard]] TaskStatus status() const { return status_; }
    [[nodiscard]] bool isRunning() const { return running_; }
    [[nodiscard]] ParentTask* parent() const { return parent_; }
    [[nodiscard]] int indexInParent() const { return index_; }
    [[nodiscard]] virtual bool IsConditional() const { return false; }

private:
    friend class Tree;
    friend class ParentTask;
    friend class TypeEntry;
    std::string name_;
    std::string typeName_;
    Tree* tree_ = nullptr;
    ParentTask* parent_ = nullptr;
    int index_ = 0;
    TaskStatus status_ = TaskStatus::Inactive;
    bool running_ = false;
    bool isParent_ = false;
};

// A task that does something.
class Action : public Task {};

// A task that answers a question; composites with a conditional abort check
// their conditionals again while the tree runs elsewhere.
class Conditional : public Task {
public:
    [[nodiscard]] bool IsConditional() const final { return true; }
};

// A task with children (composites and decorators). It runs its children
// through Run and stops them through Interrupt, which keep the bookkeeping
// (start, end, trace, exceptions) in one place. It answers Success or Failure
// only once none of its children runs any more.
class ParentTask : public Task {
public:
    ParentTask() { isParent_ = true; }
    // Appends a child and answers it (for trees built in code).
    Task* AddChild(std::unique_ptr<Task> child);
    template <typename T, typename... Args>
    T* Add(Args&&... args) {
        return static_cast<T*>(AddChild(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    [[nodiscard]] const std::vector<std::unique_ptr<Task>>& children() const { return children_; }
    // The fewest and most children the type accepts (trees with others are refused).
    [[nodiscard]] virtual int minChildren() const { return 1; }
    [[nodiscard]] virtual int maxChildren() const { return 1 << 30; }

protected:
    // Starts the child when it is not running, ticks it, and ends it when it answers Success or Failure.
    TaskStatus Run(Task& child);
    // Ends the child if it runs (its running children first), leaving it Inactive.
    void Interrupt(Task& child);
    // Ticks a conditional child again without starting or ending it; answers
    // whether its answer differs from the one it gave (and records the new one).
    bool Recheck(Task& conditional);
    // Forgets the children's last answers (Inactive), for parents that read them within one run.
    void ForgetChildAnswers();

private:
    std::vector<std::unique_ptr<Task>> children_;
};

}  // namespace behavior

// ParentTask's helpers are inline and need the tree.
#include "runtime/behavior/Tree.h"  // IWYU pragma: export
