/*
 * Runs a tree of tasks: links and checks it once, then starts, ticks, ends and aborts its tasks.
 * Prepare fills tasks_ and the variable snapshot; Begin opens a run, and Tick enters the root
 * through Run, which parent tasks call again for their children. A task's running_ flag decides
 * whether Run must start it and whether Interrupt has anything to end. Hooks may throw: the
 * exception is logged, and one from OnStart or OnTick becomes a Failure. Stop during a tick only
 * sets stopRequested_, which Tick acts on after the walk has unwound.
 */
#include "runtime/behavior/Tree.h"

#include <exception>

#include <fmt/format.h>

#include "runtime/behavior/TaskRegistry.h"
#include "runtime/behavior/TreeComponent.h"
#include "runtime/engine/Debug.h"

namespace behavior {

// Calls a hook of the task; a throw is logged and answers false. Inlined into
// the hot paths, where a call through a member pointer would cost more than the hook.
template <typename Hook>
inline bool Tree::Guarded(Task& task, const char* hookName, Hook&& hook) {
    try {
        hook();
        return true;
    } catch (const std::exception& e) {
        LogThrow(task, hookName, e.what());
    } catch (...) {
        LogThrow(task, hookName, "unknown exception");
    }
    return false;
}

Tree::Tree(std::string name) : name_(std::move(name)) {}

// Destroying a tree does not pass through Stop, so an owner that wants OnEnd and OnTreeCompleted
// for a current run must stop it first.
Tree::~Tree() = default;

Task* Tree::SetRoot(std::unique_ptr<Task> root) {
    root_ = std::move(root);
    // The tasks are new, so the next Prepare has to link and initialise them and take a new
    // snapshot of the variables.
    prepared_ = false;
    return root_.get();
}

SharedVariableBase* Tree::AddVariable(std::string name, std::unique_ptr<SharedVariableBase> variable) {
    if (!variable || FindVariable(name)) return nullptr;
    variable->SetVariableName(std::move(name));
    variables_.push_back(std::move(variable));
    return variables_.back().get();
}

SharedVariableBase* Tree::FindVariable(std::string_view name) const {
    for (const auto& v : variables_)
        if (v->name() == name) return v.get();
    return nullptr;
}

// The two lists pair by index, which holds because variables are only appended. Before Prepare the
// snapshot is empty and nothing changes; a variable added after it has no saved value and is left
// alone.
void Tree::ResetVariables() {
    for (std::size_t i = 0; i < variables_.size() && i < initialValues_.size(); ++i)
        variables_[i]->CopyValueFrom(*initialValues_[i]);
}

// Visits a task before its children, which gives tasks_ its depth-first order. The first wrong
// child count fills error and ends the walk.
bool Tree::Link(Task& task, std::string& error) {
    task.tree_ = this;
    tasks_.push_back(&task);
    if (task.typeName_.empty())  // built in code: the registered name when there is one
        if (const TypeEntry* entry = TaskRegistry::Find(std::type_index(typeid(task)))) task.typeName_ = entry->name();
    if (task.name_.empty())
        task.name_ = task.typeName_.empty() ? "task" : task.typeName_.substr(task.typeName_.rfind('.') + 1);
    if (auto* parent = dynamic_cast<ParentTask*>(&task)) {
        const int count = static_cast<int>(parent->children().size());
        if (count < parent->minChildren() || count > parent->maxChildren()) {
            error = fmt::format("task \"{}\" has {} children, expected {} to {}", task.name_, count,
                                parent->minChildren(), parent->maxChildren());
            return false;
        }
        for (const auto& child : parent->children())
            if (!Link(*child, error)) return false;
    }
    return true;
}

bool Tree::Prepare() {
    if (prepared_) return true;
    // A refused tree logs its error once; later calls answer false quietly.
    if (refused_) return false;
    tasks_.clear();
    std::string error = root_ ? "" : "it has no root task";
    if (root_) Link(*root_, error);
    if (!error.empty()) {
        refused_ = true;
        engine::Debug::LogError(fmt::format("{}: refused: {}", Label(), error));
        return false;
    }
    // The snapshot comes before the OnInitialize hooks, so values they set do not count as initial
    // ones. The hooks also find every task linked. One that throws is logged and does not refuse
    // the tree.
    initialValues_.clear();
    for (const auto& v : variables_) initialValues_.push_back(v->CloneValue());
    prepared_ = true;
    for (Task* task : tasks_) Guarded(*task, "OnInitialize", [task] { task->OnInitialize(); });
    return true;
}

void Tree::Begin() {
    // Calling Begin during a run changes nothing. Past this line root_ is not null, since Prepare
    // refuses a tree without a root.
    if (status_ == TaskStatus::Running || !Prepare()) return;
    stopRequested_ = false;
    // Drops the root's answer from the previous run. No task starts here; that waits for the first
    // Tick.
    root_->status_ = TaskStatus::Inactive;
    status_ = TaskStatus::Running;
    ++runs_;
}

TaskStatus Tree::Tick() {
    // A task that ticks its own tree from inside a tick gets the current status back instead of
    // entering the walk again.
    if (status_ != TaskStatus::Running || ticking_) return status_;
    ticking_ = true;
    tracing_ = trace();
    TaskStatus result = Run(*root_);
    // Must be cleared before the Stop below, which would otherwise just set stopRequested_ again.
    ticking_ = false;
    if (stopRequested_) {
        // A requested stop wins over the root's answer: even if the root has just returned
        // Success, the run ends as Inactive.
        Stop();
    } else if (result != TaskStatus::Running) {
        // Set before CompleteRun so that the OnTreeCompleted hooks read the final status.
        status_ = result;
        CompleteRun();
    }
    return status_;
}

void Tree::Stop() {
    if (status_ != TaskStatus::Running) return;
    if (ticking_) {
        stopRequested_ = true;
        return;
    }
    stopRequested_ = false;
    tracing_ = trace();
    Interrupt(*root_);
    status_ = TaskStatus::Inactive;
    CompleteRun();
}

// Goes through tasks_, so tasks that never started in this run are told as well.
void Tree::CompleteRun() {
    for (Task* task : tasks_) Guarded(*task, "OnTreeCompleted", [task] { task->OnTreeCompleted(); });
}

bool Tree::trace() const { return trace_ || (component_ && component_->trace); }

std::string Tree::Label() const {
    if (component_)
        if (auto owner = component_->gameObject()) return fmt::format("Tree \"{}\" on \"{}\"", name_, owner->name());
    return fmt::format("Tree \"{}\"", name_);
}

void Tree::LogThrow(Task& task, const char* hookName, const char* what) {
    engine::Debug::LogError(fmt::format("{}: task \"{}\" ({}) threw in {}: {}", Label(), task.name_,
                                        task.typeName_.empty() ? "unregistered" : task.typeName_, hookName, what));
}

void Tree::TraceLine(const Task& task, std::string_view event, std::string_view result) const {
    engine::Debug::Log(fmt::format("{}: {} {} \"{}\"{}{}", Label(), event,
                                   task.typeName_.empty() ? "task" : task.typeName_, task.name_,
                                   result.empty() ? "" : ": ", result));
}

TaskStatus Tree::Run(Task& task) {
    // A stop asked for during this tick lets nothing new start.
    if (stopRequested_) return TaskStatus::Running;
    // running_ stays true between ticks, so OnStart is called once per start and not on each tick.
    if (!task.running_) {
        task.running_ = true;
        task.status_ = TaskStatus::Running;
        if (tracing_) TraceLine(task, "start");
        if (!Guarded(task, "OnStart", [&task] { task.OnStart(); })) {
            // A task whose OnStart threw still gets OnEnd, and its OnTick is not called.
            Finish(task, TaskStatus::Failure, true);
            return TaskStatus::Failure;
        }
    }
    TaskStatus result = TaskStatus::Failure;
    bool threw = false;
    try {
        result = task.OnTick();
    } catch (const std::exception& e) {
        LogThrow(task, "OnTick", e.what());
        threw = true;
    } catch (...) {
        LogThrow(task, "OnTick", "unknown exception");
        threw = true;
    }
    if (threw) result = TaskStatus::Failure;
    // A tick must answer Running, Success or Failure; Inactive counts as Failure.
    if (result == TaskStatus::Inactive) result = TaskStatus::Failure;
    if (result == TaskStatus::Running) {
        task.status_ = result;
        return result;
    }
    if (threw) {
        Finish(task, result, true);
        return result;
    }
    // This ending does not walk the children, so a parent must have ended its own before it
    // answers Success or Failure. running_ drops before OnEnd, which makes an Interrupt of this
    // task from inside the hook do nothing.
    task.running_ = false;
    task.status_ = result;
    Guarded(task, "OnEnd", [&task] { task.OnEnd(); });
    if (tracing_) TraceLine(task, "end", ToString(result));
    return result;
}

void Tree::Finish(Task& task, TaskStatus result, bool threw) {
    // A parent that threw may leave children running: they end first.
    if (threw && task.isParent_) {
        const auto& children = static_cast<ParentTask&>(task).children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) Interrupt(**it);
    }
    task.running_ = false;
    task.status_ = result;
    Guarded(task, "OnEnd", [&task] { task.OnEnd(); });
    if (tracing_) TraceLine(task, "end", ToString(result));
}

// Ends a running branch from the inside out, last child first, and leaves each task Inactive. The
// walk stops at a task that is not running, so nothing below it is visited.
void Tree::Interrupt(Task& task) {
    if (!task.running_) return;
    if (task.isParent_) {
        const auto& children = static_cast<ParentTask&>(task).children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) Interrupt(**it);
    }
    task.running_ = false;
    task.status_ = TaskStatus::Inactive;
    Guarded(task, "OnEnd", [&task] { task.OnEnd(); });
    if (tracing_) TraceLine(task, "end", "aborted");
}

// Ticks a conditional without OnStart, OnEnd or a change to running_, and tells whether its answer
// differs from the stored one. With Success stored, a Failure now answers true and is stored; the
// same Failure next time answers false. A throw counts as Failure.
bool Tree::Recheck(Task& conditional) {
    TaskStatus result = TaskStatus::Failure;
    try {
        result = conditional.OnTick();
    } catch (const std::exception& e) {
        LogThrow(conditional, "OnTick", e.what());
    } catch (...) {
        LogThrow(conditional, "OnTick", "unknown exception");
    }
    if (result == TaskStatus::Inactive) result = TaskStatus::Failure;
    const bool changed = result != conditional.status_;
    conditional.status_ = result;
    return changed;
}

}  // namespace behavior
