/*
 * Runs one behaviour tree for a scene object and decides when its runs begin, stop and repeat.
 * Starts from enabling, replacing or restarting go through BeginRun, while Update ticks a running
 * tree and acts on the result. Since a task may call back in here during that tick, a start is
 * held in pendingStart_ and a replaced tree in retired_ until the tick returns.
 */
#include "runtime/behavior/TreeComponent.h"

#include "runtime/behavior/TreeAsset.h"

namespace behavior {

TreeComponent::TreeComponent() = default;

TreeComponent::~TreeComponent() {
    // Released without callbacks (a world reset): the tree must not call back into the component.
    if (tree_) tree_->SetComponent(nullptr);
}

TaskStatus TreeComponent::executionStatus() const {
    // Checked first because a tree whose Prepare failed is still held in tree_, and its own status
    // would hide the refusal.
    if (refused_) return TaskStatus::Failure;
    return tree_ ? tree_->status() : TaskStatus::Inactive;
}

void TreeComponent::ReplaceTree(std::unique_ptr<Tree> tree) {
    if (tree_) {
        tree_->Stop();
        // Destroying a ticking tree would free the tasks still on the call stack; Update releases
        // it afterwards.
        if (tree_->ticking()) retired_ = std::move(tree_);
    }
    tree_ = std::move(tree);
    refused_ = false;
    if (tree_) {
        tree_->SetComponent(this);
        if (!treeName.empty()) tree_->SetName(treeName);
    }
}

void TreeComponent::SetExternalTree(std::shared_ptr<TreeAsset> asset) {
    externalTree_ = std::move(asset);
    std::unique_ptr<Tree> fresh;
    if (externalTree_) {
        fresh = externalTree_->Instantiate();
        if (!fresh) {
            ReplaceTree(nullptr);
            // Set after ReplaceTree, which clears the flag.
            refused_ = true;
            return;
        }
    }
    ReplaceTree(std::move(fresh));
    if (isActiveAndEnabled()) BeginRun();
}

void TreeComponent::SetTree(std::unique_ptr<Tree> tree) {
    externalTree_.reset();
    ReplaceTree(std::move(tree));
    if (isActiveAndEnabled()) BeginRun();
}

void TreeComponent::BeginRun() {
    if (!tree_) return;
    if (tree_->ticking()) {
        // Asked for by a task of this tree: the run begins once the tick (and any stop it asked for) is over.
        pendingStart_ = true;
        return;
    }
    if (tree_->status() == TaskStatus::Running) return;
    if (!tree_->Prepare()) {
        refused_ = true;
        return;
    }
    if (!treeName.empty()) tree_->SetName(treeName);
    // With a runCount of 0 the values set before the first run survive; from 1 on they are reset
    // before Begin.
    if (resetValuesOnRestart && tree_->runCount() > 0) tree_->ResetVariables();
    tree_->Begin();
}

void TreeComponent::StartTree() {
    if (!enabled()) {
        SetEnabled(true);  // OnEnable begins the run
        return;
    }
    if (isActiveAndEnabled()) BeginRun();
}

void TreeComponent::StopTree() {
    if (tree_) tree_->Stop();
}

void TreeComponent::RestartTree() {
    StopTree();
    StartTree();
}

void TreeComponent::OnEnable() { BeginRun(); }

void TreeComponent::OnDisable() { StopTree(); }

void TreeComponent::Update() {
    if (!tree_ || tree_->status() != TaskStatus::Running) return;
    Tree* ticked = tree_.get();
    TaskStatus result = ticked->Tick();
    retired_.reset();
    // A task replaced the tree, so this result says nothing about the new one.
    if (ticked != tree_.get()) return;
    // Success or Failure repeats only with restartWhenComplete; Inactive, left by a stop, needs a
    // pending start.
    const bool startAgain = pendingStart_ || (result != TaskStatus::Running && result != TaskStatus::Inactive &&
                                              restartWhenComplete);
    pendingStart_ = false;
    if (startAgain && isActiveAndEnabled()) BeginRun();
}

SharedVariableBase* TreeComponent::FindVariable(std::string_view name) const {
    return tree_ ? tree_->FindVariable(name) : nullptr;
}

bool TreeComponent::SetVariableValue(std::string_view name, const std::any& value) {
    SharedVariableBase* variable = FindVariable(name);
    return variable && variable->SetValue(value);
}

}  // namespace behavior
