// The tree component: runs, stops, restarts and their options, re-enabling,
// several trees on one object, the owner, throwing tasks and the trace.
#include "BehaviorTestSupport.h"
#include "runtime/behavior/Composites.h"
#include "runtime/behavior/Decorators.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/Prefab.h"
#include "runtime/engine/ScriptableObject.h"

namespace behavior_test {
namespace {

using namespace behavior;

// Drives behaviour trees through TreeComponent and checks what they leave behind. A test builds a
// tree from JSON or in code, hangs it on an object, steps it with RunFrames or Finish, then
// compares executionStatus() and the text the test tasks wrote to the Journal. Pings().Count()
// tells how many handlers listening tasks still hold. Journal and log add up within a test, so the
// looping tests that compare them exactly empty them first.
class TreeComponents : public BehaviorTest {};

// The task reads n through the $var binding and, with increment set, writes it back one higher: a
// first run notes "got 1" and leaves n at 2. So n shows whether a restart kept or reset the
// variables.
const char* kCounter = R"({
  "variables": [{"name": "n", "type": "Behavior.SharedInt", "value": 1}],
  "root": {"type": "Test.Consume", "fields": {"in": {"$var": "n"}, "increment": true}}})";

TEST_F(TreeComponents, RestartAndResetOptions) {
    struct Case {
        bool restart;
        bool reset;
        const char* journal;
        TaskStatus status;
    };
    // With restart on, each of the four frames completes one run, and the status is Running at the
    // end because the next run has already begun. Keeping values gives 1, 2, 3, 4; resetting puts
    // n back to 1 before the next run. With restart off the task runs once and its Success stays.
    const Case cases[] = {
        {false, false, "got 1", TaskStatus::Success},
        {true, false, "got 1 got 2 got 3 got 4", TaskStatus::Running},
        {true, true, "got 1 got 1 got 1 got 1", TaskStatus::Running},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("restart ") + (c.restart ? "on" : "off") + ", reset " + (c.reset ? "on" : "off"));
        Journal().clear();
        auto tree = Object()->AddComponent<TreeComponent>();
        tree->restartWhenComplete = c.restart;
        tree->resetValuesOnRestart = c.reset;
        tree->SetExternalTree(TreeAsset::FromJson(kCounter, "counter"));
        RunFrames(4);
        EXPECT_EQ(Joined(), c.journal);
        EXPECT_EQ(tree->executionStatus(), c.status);
        // The next case uses the same object, where a surviving tree would restart and write into
        // that case's journal.
        engine::Object::DestroyImmediate(tree);
    }
}

TEST_F(TreeComponents, DisablingEndsTheRunAndReenablingStartsAgainFromTheRoot) {
    auto tree = Run(R"({"root": {"type": "Behavior.Sequence", "children": [
        {"type": "Test.Probe", "fields": {"tag": "a"}},
        {"type": "Test.Listen", "fields": {"tag": "wait"}},
        {"type": "Test.Lifecycle", "fields": {"tag": "x"}}]}})");
    EXPECT_EQ(tree->executionStatus(), TaskStatus::Running) << "running from the moment it is enabled";
    RunFrames(2);
    tree->SetEnabled(false);
    EXPECT_EQ(tree->executionStatus(), TaskStatus::Inactive);
    EXPECT_EQ(Pings().Count(), 0u);
    // The sequence never gets past wait, yet x is told init and completed: those two calls reach a
    // task whether or not it was started. Disabling aborts wait, written as wait:A, and its
    // handler is given back.
    EXPECT_EQ(Joined(), "init x a:S +wait wait:A completed x");

    Journal().clear();
    tree->SetEnabled(true);
    EXPECT_EQ(tree->executionStatus(), TaskStatus::Running);
    RunFrames(1);
    EXPECT_EQ(Joined(), "a:S +wait") << "a new run from the root, the task objects kept (no second init)";
    engine::Object::DestroyImmediate(tree);
    EXPECT_EQ(Pings().Count(), 0u) << "a destroyed component ends its running tasks";
}

// The sequence reaches Listen once KeepListening has succeeded, and then both handlers are held.
// So the first one outlives its own task's turn, and it takes the end of the whole run to remove
// it. A way of ending that told just the running task would leave a count of 1.
TEST_F(TreeComponents, EndingTheRunAnyWayTellsEveryTaskSoNoHandlerOutlivesItsTree) {
    const char* asset = R"({"root": {"type": "Behavior.Sequence", "children": [
        {"type": "Test.KeepListening"}, {"type": "Test.Listen", "fields": {"tag": "w"}}]}})";
    using End = std::function<void(TreeComponent&)>;
    const std::pair<const char*, End> ends[] = {
        {"stopped", [](TreeComponent& t) { t.StopTree(); }},
        {"disabled", [](TreeComponent& t) { t.SetEnabled(false); }},
        {"given another tree", [](TreeComponent& t) { t.SetTree(nullptr); }},
        {"destroyed", [](TreeComponent& t) { engine::Object::DestroyImmediate(&t); }},
    };
    for (const auto& [what, end] : ends) {
        SCOPED_TRACE(what);
        auto tree = Run(asset);
        RunFrames(2);
        ASSERT_EQ(Pings().Count(), 2u);
        end(*tree);
        EXPECT_EQ(Pings().Count(), 0u);
        engine::Object::DestroyImmediate(tree);
    }
}

TEST_F(TreeComponents, AFinishedTreeKeepsItsStatusUntilStartedAgainWithANewAsset) {
    // What a sequence command does: pick a finished tree, give it a fresh asset, enable it.
    auto tree = RunRoot(R"({"type": "Test.Probe", "fields": {"tag": "first", "answers": [1]}})");
    EXPECT_EQ(Finish(*tree), TaskStatus::Failure);
    // Disabling turns a running tree Inactive but leaves a finished one with its result.
    tree->SetEnabled(false);
    EXPECT_EQ(tree->executionStatus(), TaskStatus::Failure) << "finished trees can be picked by status";
    tree->SetExternalTree(TreeAsset::FromJson(R"({"root": {"type": "Test.Probe", "fields": {"tag": "second"}}})",
                                              "second"));
    EXPECT_EQ(tree->executionStatus(), TaskStatus::Inactive);
    tree->SetEnabled(true);
    EXPECT_EQ(tree->executionStatus(), TaskStatus::Running);
    EXPECT_EQ(Finish(*tree), TaskStatus::Success);
    EXPECT_EQ(Joined(), "first:F second:S");
}

TEST_F(TreeComponents, StartStopAndRestart) {
    auto tree = RunRoot(R"({"type": "Test.Listen", "fields": {"tag": "w"}})");
    RunFrames(1);
    // StopTree leaves the component enabled, yet the two frames below add nothing until StartTree.
    // RestartTree is stop and start in one: it aborts w, and the next frame subscribes again,
    // giving the second w:A and the third +w.
    tree->StopTree();
    EXPECT_TRUE(tree->enabled());
    EXPECT_EQ(tree->executionStatus(), TaskStatus::Inactive);
    RunFrames(2);
    tree->StartTree();
    RunFrames(1);
    tree->RestartTree();
    RunFrames(1);
    EXPECT_EQ(Joined(), "+w w:A +w w:A +w");
    tree->SetEnabled(false);
    tree->StartTree();
    EXPECT_TRUE(tree->enabled());
    EXPECT_EQ(tree->executionStatus(), TaskStatus::Running);
}

TEST_F(TreeComponents, SeveralTreesOnOneObjectRunAndSeeTheirOwner) {
    auto first = RunRoot(R"({"type": "Test.Owner"})");
    auto second = RunRoot(R"({"type": "Test.Owner"})");
    RunFrames(2);
    EXPECT_EQ(Joined(), "owner Ann owner Ann");
    EXPECT_EQ(Object()->GetComponents<TreeComponent>().size(), 2u);
    EXPECT_EQ(first->executionStatus(), TaskStatus::Success);
    EXPECT_EQ(second->executionStatus(), TaskStatus::Success);
}

// A throw counts as Failure of that one task, so the selector moves on to its next child and the
// tree succeeds. The loop throws once from each hook, and the message has to name the right one.
TEST_F(TreeComponents, AThrowingTaskIsLoggedAndFailsWhileTheTreeGoesOn) {
    for (const char* where : {"start", "tick"}) {
        SCOPED_TRACE(where);
        log.Clear();
        Journal().clear();
        auto tree = RunRoot(std::string(R"({"type": "Behavior.Selector", "children": [
            {"type": "Test.Throw", "name": "boom", "fields": {"where": ")") + where + R"("}},
            {"type": "Test.Probe", "fields": {"tag": "next"}}]})",
                            "Idle");
        EXPECT_EQ(Finish(*tree), TaskStatus::Success);
        EXPECT_EQ(Joined(), "next:S");
        const std::string hook = where == std::string("start") ? "OnStart" : "OnTick";
        const std::string expected =
            "Tree \"Idle\" on \"Ann\": task \"boom\" (Test.Throw) threw in " + hook + ": kaboom";
        EXPECT_EQ(log.Errors(), std::vector<std::string>{expected});
        engine::Object::DestroyImmediate(tree);
    }
}

TEST_F(TreeComponents, ATaskThatSwitchesItsOwnTreeOffStartsNothingMore) {
    // The switch runs while a sibling before it holds a handler and one after it waits to start.
    auto tree = RunRoot(R"({"type": "Behavior.Parallel", "children": [
        {"type": "Test.Listen", "fields": {"tag": "held"}},
        {"type": "Test.SwitchOff"},
        {"type": "Test.Probe", "fields": {"tag": "never"}}]})");
    RunFrames(2);
    EXPECT_FALSE(tree->enabled());
    EXPECT_EQ(tree->executionStatus(), TaskStatus::Inactive);
    // The journal has no entry from never: once the middle child has disabled the component, the
    // parallel must not start its remaining children in that tick. The second frame shows that
    // nothing comes later either.
    EXPECT_EQ(Joined(), "+held held:A");
    EXPECT_EQ(Pings().Count(), 0u);
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

TEST_F(TreeComponents, ATaskThatRestartsItsOwnTreeBeginsANewRunAfterItsTick) {
    auto tree = RunRoot(R"({"type": "Behavior.Parallel", "children": [
        {"type": "Test.Listen", "fields": {"tag": "held"}},
        {"type": "Test.SwitchOff", "fields": {"restart": true}},
        {"type": "Test.Probe", "fields": {"tag": "never"}}]})");
    RunFrames(1);
    EXPECT_EQ(tree->executionStatus(), TaskStatus::Running);
    // The restart aborts held at once, but the new run has not touched its tasks yet: the status
    // is Running and there is still a single +held. Were the root started within the same tick,
    // the task would restart the tree again and again without the frame ending.
    EXPECT_EQ(Joined(), "+held held:A");
    RunFrames(1);
    EXPECT_EQ(Joined(), "+held held:A +held held:A") << "the next frame's run starts from the root again";
    EXPECT_EQ(Pings().Count(), 0u);
}

TEST_F(TreeComponents, TraceLogsEachTasksStartAndEndWithItsResult) {
    auto tree = Object()->AddComponent<TreeComponent>();
    tree->trace = true;
    tree->SetExternalTree(TreeAsset::FromJson(R"({"root": {"type": "Behavior.Sequence", "name": "Root",
        "children": [{"type": "Test.Probe", "name": "step", "fields": {"tag": "a", "answers": [3, 1]}}]}})",
                                              "Walk"));
    EXPECT_EQ(Finish(*tree), TaskStatus::Failure);
    // Starts go from parent to child and ends from child to parent. The probe is given two answers
    // but has one start and one end line: a tick gets no line of its own.
    EXPECT_EQ(log.Messages(engine::LogType::Log),
              (std::vector<std::string>{"Tree \"Walk\" on \"Ann\": start Behavior.Sequence \"Root\"",
                                        "Tree \"Walk\" on \"Ann\": start Test.Probe \"step\"",
                                        "Tree \"Walk\" on \"Ann\": end Test.Probe \"step\": Failure",
                                        "Tree \"Walk\" on \"Ann\": end Behavior.Sequence \"Root\": Failure"}));
}

TEST_F(TreeComponents, WaitAndRepeaterFollowTheFixedStepClock) {
    // 0.125 s frames: a 0.25 s wait ends in the second frame after its start, and each repeat starts a frame later.
    auto tree = RunRoot(R"({"type": "Behavior.Repeater", "fields": {"count": 3}, "children": [
        {"type": "Behavior.Sequence", "children": [
          {"type": "Behavior.Wait", "fields": {"waitTime": 0.25}},
          {"type": "Test.Probe", "fields": {"tag": "done"}}]}]})");
    std::vector<int> framesDone;
    // A wait started in frame 1 ends in frame 3, the next runs from frame 4 to 6, the last from 7
    // to 9. A fourth repeat would finish in frame 12, so the loop goes that far to show that count
    // stops it.
    for (int frame = 1; frame <= 12; ++frame) {
        std::size_t before = Journal().size();
        RunFrames(1, 0.125f);
        if (Journal().size() > before) framesDone.push_back(frame);
    }
    EXPECT_EQ(framesDone, (std::vector<int>{3, 6, 9}));
    EXPECT_EQ(tree->executionStatus(), TaskStatus::Success);
}

TEST_F(TreeComponents, TreesBuiltInCodeRun) {
    auto tree = std::make_unique<Tree>("code");
    // A plain pointer into the tree. Moving the unique_ptr into the component hands over ownership
    // but leaves the Tree object where it is, so sequence can still be read at the end of the
    // test.
    auto* sequence = tree->SetRoot<Sequence>();
    auto* n = tree->AddVariable<SharedInt>("n", 4);
    sequence->Add<Consume>()->in.Bind(n);
    // Add returns the new child, so the probe goes under the inverter, which turns its Failure
    // into the Success the sequence needs. With no tag set, the probe's journal entry is just :F.
    sequence->Add<Inverter>()->Add<Probe>()->answers = {TaskStatus::Failure};
    auto component = Object()->AddComponent<TreeComponent>();
    component->SetTree(std::move(tree));
    EXPECT_EQ(Finish(*component), TaskStatus::Success);
    EXPECT_EQ(Joined(), "got 4 :F");
    EXPECT_EQ(sequence->typeName(), "Behavior.Sequence") << "registered types are named in traces and messages";
}

TEST_F(TreeComponents, ATreeBuiltInCodeWithAChildMissingIsRefused) {
    auto tree = std::make_unique<Tree>("code");
    tree->SetRoot<Sequence>()->Add<Inverter>();
    auto component = Object()->AddComponent<TreeComponent>();
    component->SetTree(std::move(tree));
    RunFrames(2);
    EXPECT_EQ(component->executionStatus(), TaskStatus::Failure);
    // The inverter takes exactly one child. Two frames still give one error, so the refusal is not
    // repeated while the component stays enabled.
    EXPECT_EQ(log.Errors(),
              std::vector<std::string>{"Tree \"code\" on \"Ann\": refused: task \"Inverter\" has 0 children, "
                                       "expected 1 to 1"});
}

TEST_F(TreeComponents, ComponentAndAssetAreNamedInTheEngineRegistry) {
    auto asset = engine::LoadDataAsset(
        R"({"$type": "Behavior.TreeAsset", "root": {"type": "Test.Probe", "fields": {"tag": "loaded"}}})", "t.json");
    ASSERT_TRUE(asset.As<TreeAsset>());
    // Adding by registered name needs the cast to reach the tree's own methods; it gives null if
    // the name stands for another type.
    auto component = std::dynamic_pointer_cast<TreeComponent>(Object()->AddComponent("Behavior.Tree"));
    ASSERT_TRUE(component);
    component->SetExternalTree(asset.As<TreeAsset>());
    EXPECT_EQ(Finish(*component), TaskStatus::Success);
    EXPECT_EQ(Joined(), "loaded:S");
}

TEST_F(TreeComponents, APrefabCarriesTreesWithTheirAssetsAndOptions) {
    auto prefab = engine::Prefab::FromJson(R"({"name": "Bea", "components": [
        {"$type": "Behavior.Tree", "treeName": "Counter", "restartWhenComplete": true,
         "externalTree": {"variables": [{"name": "n", "type": "Behavior.SharedInt", "value": 10}],
                          "root": {"type": "Test.Consume", "fields": {"in": {"$var": "n"}, "increment": true}}}},
        {"$type": "Behavior.Tree", "$enabled": false,
         "externalTree": {"root": {"type": "Test.Probe", "fields": {"tag": "off"}}}}]})",
                                           "Prefabs/Bea.json");
    ASSERT_TRUE(prefab);
    auto bea = engine::Object::Instantiate(prefab);
    RunFrames(2);
    // The prefab asks for a restart but not for a reset of values, so the second frame reads 11.
    // The disabled tree's tag does not show up.
    EXPECT_EQ(Joined(), "got 10 got 11");
    auto trees = bea->GetComponents<TreeComponent>();
    ASSERT_EQ(trees.size(), 2u);
    EXPECT_EQ(trees[0]->tree()->name(), "Counter");
    EXPECT_EQ(trees[1]->executionStatus(), TaskStatus::Inactive) << "a disabled tree does not run";
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

}  // namespace
}  // namespace behavior_test
