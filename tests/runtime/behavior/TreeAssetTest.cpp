// Tree assets that cannot run are refused with one error naming the asset,
// the node and the field; the refused tree runs nothing while others run.
#include "BehaviorTestSupport.h"

namespace behavior_test {
namespace {

using namespace behavior;

// Gives tree components assets that cannot run and checks the logged error word for word, then
// checks that a good asset yields a separate tree for each component. A refused tree is placed
// beside a working one on the same object, so the tests also show that the refusal does not stop
// its neighbour. The fixture's log collects the errors, and the journal shows which tasks ran.
class TreeAssets : public BehaviorTest {};

TEST_F(TreeAssets, ABadAssetIsRefusedWithOneErrorNamingAssetNodeAndField) {
    struct Case {
        const char* what;
        const char* asset;
        // The complete message, compared as a whole, so a change of wording in the reader has to
        // be made here too.
        const char* error;
    };
    // In the messages a node is given by its path of child indexes from the root, so root/0 is the
    // root's first child, followed by its type and, if it has one, its quoted name. List elements
    // count from zero too: in [2, "x"] the bad one is [1]. An abortType of 1.5 is refused because
    // it is not whole, a SharedUInt of -1 because it is below the range. {"var": "n"} lacks the
    // dollar sign, so it is taken as a plain value and not as a binding.
    const Case cases[] = {
        {"does not parse", R"({"root": {"type": )", R"(behaviour tree asset "Bad": does not parse as a JSON object)"},
        {"unknown asset field", R"({"rot": {"type": "Test.Probe"}})",
         R"(behaviour tree asset "Bad": the asset: field "rot": an asset has name, variables and root)"},
        {"no root", R"({"variables": []})",
         R"(behaviour tree asset "Bad": the asset: field "root": expected the root node)"},
        {"unknown task type", R"({"root": {"type": "Test.Nope"}})",
         R"(behaviour tree asset "Bad": node root (Test.Nope): field "type": no task type "Test.Nope" is registered)"},
        {"unknown field",
         R"({"root": {"type": "Behavior.Sequence", "children": [
             {"type": "Test.Probe", "name": "p", "fields": {"tagg": "x"}}]}})",
         R"(behaviour tree asset "Bad": node root/0 (Test.Probe "p"): field "tagg": Test.Probe has no such field)"},
        {"wrong kind", R"({"root": {"type": "Test.Probe", "fields": {"tag": 5}}})",
         R"(behaviour tree asset "Bad": node root (Test.Probe): field "tag": expected a text, got 5)"},
        {"wrong kind in a list", R"({"root": {"type": "Test.Probe", "fields": {"answers": [2, "x"]}}})",
         R"(behaviour tree asset "Bad": node root (Test.Probe): field "answers": [1]: )"
          R"(expected an enumeration number, got "x")"},
        {"enum number out of range", R"({"root": {"type": "Behavior.Sequence", "fields": {"abortType": 1.5},
             "children": [{"type": "Test.Probe"}]}})",
         R"(behaviour tree asset "Bad": node root (Behavior.Sequence): field "abortType": )"
          R"(expected an enumeration number in range, got 1.5)"},
        {"binding to a missing variable", R"({"root": {"type": "Test.Consume", "fields": {"in": {"$var": "n"}}}})",
         R"(behaviour tree asset "Bad": node root (Test.Consume): field "in": the tree has no variable "n")"},
        {"binding to a variable of another type",
         R"({"variables": [{"name": "n", "type": "Behavior.SharedString"}],
             "root": {"type": "Test.Consume", "fields": {"in": {"$var": "n"}}}})",
         R"(behaviour tree asset "Bad": node root (Test.Consume): field "in": )"
          R"(the variable "n" holds text, the field needs int)"},
        {"unknown variable type", R"({"variables": [{"name": "n", "type": "Test.SharedNope"}], "root": {"type": )"
         R"("Test.Probe"}})",
         R"(behaviour tree asset "Bad": variable "n": field "type": )"
          R"(no shared-variable type "Test.SharedNope" is registered)"},
        {"variable value out of range",
         R"({"variables": [{"name": "n", "type": "Behavior.SharedUInt", "value": -1}], "root": {"type": )"
          R"("Test.Probe"}})",
         R"(behaviour tree asset "Bad": variable "n": field "value": expected a whole number in range, got -1)"},
        {"children on a task that takes none", R"({"root": {"type": "Test.Probe", "children": [{"type": )"
         R"("Test.Probe"}]}})",
         R"(behaviour tree asset "Bad": node root (Test.Probe): field "children": Test.Probe takes no children)"},
        {"a decorator with two children",
         R"({"root": {"type": "Behavior.Inverter", "children": [{"type": "Test.Probe"}, {"type": "Test.Probe"}]}})",
         R"(behaviour tree asset "Bad": node root (Behavior.Inverter): field "children": )"
          R"(Behavior.Inverter takes 1 to 1 children, got 2)"},
        {"a shared field given an object", R"({"root": {"type": "Test.Consume", "fields": {"in": {"var": "n"}}}})",
         R"(behaviour tree asset "Bad": node root (Test.Consume): field "in": )"
          R"(expected a whole number, got {"var":"n"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both the log and the journal outlive a round, and the checks below compare their whole
        // contents.
        log.Clear();
        Journal().clear();
        // Built first and on the same object, so it is already in place when the bad asset is
        // refused.
        auto good = RunRoot(R"({"type": "Test.Probe", "fields": {"tag": "good"}})", "Good");
        auto bad = Run(c.asset, "Bad");
        RunFrames(2);
        // Comparing with a one-element list checks the text and the count together; after two
        // frames it also shows that the error is not repeated per frame.
        EXPECT_EQ(log.Errors(), std::vector<std::string>{c.error});
        EXPECT_NE(bad->executionStatus(), TaskStatus::Running) << "the refused tree does not run";
        // Exactly one entry after two frames: the good tree ran once and did not start over.
        EXPECT_EQ(Joined(), "good:S") << "the other tree runs";
        // The object is kept for the whole test, so components left on it would go on into the
        // next case.
        engine::Object::DestroyImmediate(good);
        engine::Object::DestroyImmediate(bad);
    }
}

TEST_F(TreeAssets, ARefusedAssetIsReportedOnceAndEveryComponentGetsItsOwnTree) {
    // One asset object is given to three components, so the single error expected below is counted
    // per asset, not per component.
    auto bad = TreeAsset::FromJson(R"({"root": {"type": "Test.Nope"}})", "Bad");
    for (int i = 0; i < 3; ++i) {
        auto tree = Object()->AddComponent<TreeComponent>();
        tree->SetExternalTree(bad);
        // No frame has run yet: the refusal must already show when SetExternalTree returns.
        EXPECT_EQ(tree->executionStatus(), TaskStatus::Failure);
    }
    EXPECT_EQ(log.Errors().size(), 1u);

    // The task reads n and then writes n + 1 back. If the two components shared the variable, the
    // second would journal "got 2" instead of "got 1".
    auto good = TreeAsset::FromJson(R"({"variables": [{"name": "n", "type": "Behavior.SharedInt", "value": 1}],
        "root": {"type": "Test.Consume", "fields": {"in": {"$var": "n"}, "increment": true}}})",
                                    "Good");
    auto first = Object()->AddComponent<TreeComponent>();
    auto second = Object()->AddComponent<TreeComponent>();
    first->SetExternalTree(good);
    second->SetExternalTree(good);
    RunFrames(1);
    EXPECT_EQ(Joined(), "got 1 got 1") << "no variable is shared between the two trees";
    // Compares the trees themselves, since equal journals alone would not prove that there are
    // two.
    EXPECT_NE(first->tree(), second->tree());
}

}  // namespace
}  // namespace behavior_test
