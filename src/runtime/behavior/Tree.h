#pragma once
// One behaviour tree: its task objects (the root and everything under it) and
// its variables, with the run that ticks them. A tree component owns one and
// ticks it once per frame; trees can also be built and ticked in code.
//
//   auto tree = std::make_unique<Tree>("Idle");
//   auto* seq = tree->SetRoot<Sequence>();
//   auto* who = tree->AddVariable<SharedString>("who", "Ann");
//   seq->Add<Walk>()->name.Bind(who);
//
// A run: Begin marks the tree Running; each Tick enters the root (starting it
// the first time) and walks down the running branch; when the root answers
// Success or Failure the run is over and every task hears OnTreeCompleted.
// Stop ends the running tasks (innermost first) and completes the run with
// the status Inactive. A stop asked for while the tree ticks (a task that
// switches its own tree off) starts no further task and takes effect when the
// tick returns.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/behavior/SharedVariable.h"
#include "runtime/behavior/Task.h"

namespace behavior {

class Tree {
public:
    explicit Tree(std::string name = "tree");
    ~Tree();
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    [[nodiscard]] const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    Task* SetRoot(std::unique_ptr<Task> root);
    template <typename T, typename... Args>
    T* SetRoot(Args&&... args) {
        return static_cast<T*>(SetRoot(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    [[nodiscard]] Task* root() const { return root_.get(); }

    // Adds a tree variable (a name already taken answers null and adds nothing).
    SharedVariableBase* AddVariable(std::string name, std::unique_ptr<SharedVariableBase> variable);
    template <typename V>
    V* AddVariable(std::string name, typename V::ValueType value = {}) {
        return static_cast<V*>(AddVariable(std::move(name), std::make_unique<V>(std::move(value))));
    }
    [[nodiscard]] SharedVariableBase* FindVariable(std::string_view name) const;
    template <typename V>
    [[nodiscard]] V* Variable(std::string_view name) const {
        return dynamic_cast<V*>(FindVariable(name));
    }
    [[nodiscard]] const std::vector<std::unique_ptr<SharedVariableBase>>& variables() const { return variables_; }
    // Sets every variable back to the value it had when the tree was prepared.
    void ResetVariables();

    // Links the tasks to the tree, checks the children counts and initialises
    // every task object once. Answers false (logged) for a tree that cannot run.
    bool Prepare();
    [[nodiscard]] bool prepared() const { return prepared_; }

    void Begin();
    TaskStatus Tick();
    void Stop();
    // Running during a run, Success or Failure after one, Inactive before the
    // first and after a stop.
    [[nodiscard]] TaskStatus status() const { return status_; }
    // Runs begun so far (the first is 1).
    [[nodiscard]] int runCount() const { return runs_; }
    [[nodiscard]] bool ticking() const { return ticking_; }

    // The component that runs the tree (null for a tree run in code).
    [[nodiscard]] TreeComponent* component() const { return component_; }
    void SetComponent(TreeComponent* component) { component_ = component; }
    // Logs each task's start and end with its result.
    void SetTrace(bool trace) { trace_ = trace; }
    [[nodiscard]] bool trace() const;
    // "Tree \"Idle\" on \"Ann\"", for log lines.
    [[nodiscard]] std::string Label() const;

    // The task bookkeeping the parent tasks use (ParentTask::Run and friends).
    TaskStatus Run(Task& task);
    void Interrupt(Task& task);
    bool Recheck(Task& conditional);

private:
    void Finish(Task& task, TaskStatus result, bool threw);
    void CompleteRun();
    template <typename Hook>
    bool Guarded(Task& task, const char* hookName, Hook&& hook);
    void LogThrow(Task& task, const char* hookName, const char* what);
    void TraceLine(const Task& task, std::string_view event, std::string_view result = {}) const;
    bool Link(Task& task, std::string& error);

    std::string name_;
    std::unique_ptr<Task> root_;
    std::vector<std::unique_ptr<SharedVariableBase>> variables_;
    std::vector<std::unique_ptr<SharedVariableBase>> initialValues_;
    std::vector<Task*> tasks_;  // every task, depth first
    TreeComponent* component_ = nullptr;
    TaskStatus status_ = TaskStatus::Inactive;
    int runs_ = 0;
    bool prepared_ = false;
    bool refused_ = false;
    bool trace_ = false;
    bool tracing_ = false;  // trace() as the current tick or stop began
    bool ticking_ = false;
    bool stopRequested_ = false;
};

inline TaskStatus ParentTask::Run(Task& child) { return tree()->Run(child); }
inline void ParentTask::Interrupt(Task& child) { tree()->Interrupt(child); }
inline bool ParentTask::Recheck(Task& conditional) { return tree()->Recheck(conditional); }

}  // namespace behavior
