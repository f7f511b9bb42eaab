#pragma once
// A behaviour tree on a scene object. The component runs its tree while it is
// enabled and its object active, ticking it once per frame in the Update phase
// (in creation order with the other behaviours). An object may carry several.
//
// What its states mean:
//   - Enabling the component (or activating its object) begins a new run from
//     the root; the first tick comes in the next Update. Re-enabling never
//     resumes: the tasks of the last run were ended when it was disabled.
//   - Disabling or destroying it ends the running tasks, completes the run and
//     leaves the status Inactive. A tree that had already finished keeps its
//     Success or Failure while disabled, so finished trees can be picked by status.
//   - A finished tree stays finished (Success or Failure) until it is started
//     again, unless restartWhenComplete begins a new run at once (the status is
//     then Running again in the same frame; the root is entered next frame).
//   - resetValuesOnRestart sets the tree's variables back to their first values
//     whenever a run begins that is not the tree's first. Task objects are kept
//     for the life of the tree either way.
//   - A new tree (SetExternalTree, SetTree) replaces the old one, whose run is
//     stopped; while the component is enabled the new one begins at once.
//   - A tree asset that is refused (TreeAsset.h) runs nothing; the status is Failure.
//   - A task may stop, disable or restart its own tree: nothing more starts in
//     that tick, the stop takes effect when the tick returns, and a run asked
//     for meanwhile begins after it.
#include <any>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/behavior/Tree.h"
#include "runtime/engine/Behaviour.h"

namespace behavior {

class TreeAsset;

class TreeComponent : public engine::Behaviour {
public:
    TreeComponent();
    ~TreeComponent() override;

    // The tree's name in traces and messages; empty takes the asset's name.
    std::string treeName;
    bool restartWhenComplete = false;
    bool resetValuesOnRestart = false;
    // Logs each task's start and end with its result.
    bool trace = false;

    [[nodiscard]] const std::shared_ptr<TreeAsset>& externalTree() const { return externalTree_; }
    // Makes a fresh tree from the asset (null removes the tree).
    void SetExternalTree(std::shared_ptr<TreeAsset> asset);
    // Runs a tree built in code.
    void SetTree(std::unique_ptr<Tree> tree);
    [[nodiscard]] Tree* tree() const { return tree_.get(); }

    [[nodiscard]] TaskStatus executionStatus() const;
    // Begins a run when none runs (enabling the component when it is disabled).
    void StartTree();
    // Ends the running tasks; the component stays enabled and the tree idle.
    void StopTree();
    void RestartTree();

    [[nodiscard]] SharedVariableBase* FindVariable(std::string_view name) const;
    // False when the tree has no such variable or it holds another type.
    bool SetVariableValue(std::string_view name, const std::any& value);

private:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void BeginRun();
    void ReplaceTree(std::unique_ptr<Tree> tree);

    std::shared_ptr<TreeAsset> externalTree_;
    std::unique_ptr<Tree> tree_;
    // A tree replaced while it ticked, kept until its tick has returned.
    std::unique_ptr<Tree> retired_;
    bool refused_ = false;
    bool pendingStart_ = false;
};

}  // namespace behavior
