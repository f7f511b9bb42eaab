// Order and results of the runtime's composites and decorators, from tree assets.
#include <set>

#include "BehaviorTestSupport.h"
#include "runtime/engine/Random.h"

namespace behavior_test {
namespace {

// Builds small trees as JSON text, runs them on tree components of the fixture's object and
// compares status and journal with what is expected. The helpers below nest, so a whole tree is
// one string expression. The journal is static state shared by the runs, so a test that runs
// several trees clears it before building each one.
class Composites : public BehaviorTest {};

// Answers by number: 1 Failure, 2 Success, 3 Running.
std::string P(const std::string& tag, const std::string& answers = "[2]") {
    // `answers` goes into the text unquoted, so it must itself be a JSON array: "[3,3,2]" keeps
    // the probe running for two ticks and lets it succeed on the third.
    return R"({"type": "Test.Probe", "fields": {"tag": ")" + tag + R"(", "answers": )" + answers + "}}";
}
// `children` is node texts already joined by commas, and `fields` a complete JSON object.
std::string Node(const std::string& type, const std::string& children, const std::string& fields = "{}") {
    return R"({"type": "Behavior.)" + type + R"(", "fields": )" + fields + R"(, "children": [)" + children + "]}";
}

TEST_F(Composites, EachRunsItsChildrenInOrderAndAnswers) {
    struct Case {
        const char* what;
        std::string root;
        TaskStatus result;
        const char* journal;
    };
    // A probe journals when it ends, so the expected text gives the order of endings, not of
    // starts. In "parallel waits for all" b needs three ticks while a and c need one, hence c:S
    // before b:S. In the failing parallel b fails on its second tick and is written first; a and
    // c, still running, are then ended with A.
    const Case cases[] = {
        {"sequence, all succeed", Node("Sequence", P("a") + "," + P("b")), TaskStatus::Success, "a:S b:S"},
        {"sequence stops at a failure", Node("Sequence", P("a") + "," + P("b", "[1]") + "," + P("c")),
         TaskStatus::Failure, "a:S b:F"},
        {"sequence waits for a running child", Node("Sequence", P("a", "[3,3,2]") + "," + P("b")),
         TaskStatus::Success, "a:S b:S"},
        {"selector stops at a success", Node("Selector", P("a", "[1]") + "," + P("b") + "," + P("c")),
         TaskStatus::Success, "a:F b:S"},
        {"selector, all fail", Node("Selector", P("a", "[1]") + "," + P("b", "[1]")), TaskStatus::Failure,
         "a:F b:F"},
        {"parallel waits for all", Node("Parallel", P("a") + "," + P("b", "[3,3,2]") + "," + P("c")),
         TaskStatus::Success, "a:S c:S b:S"},
        {"parallel fails with one child and ends the others",
         Node("Parallel", P("a", "[3]") + "," + P("b", "[3,1]") + "," + P("c", "[3]")), TaskStatus::Failure,
         "b:F a:A c:A"},
        {"inverter of a success", Node("Inverter", P("a")), TaskStatus::Failure, "a:S"},
        {"inverter of a failure", Node("Inverter", P("a", "[1]")), TaskStatus::Success, "a:F"},
        {"repeater runs its child count times", Node("Repeater", P("a"), R"({"count": 3})"), TaskStatus::Success,
         "a:S a:S a:S"},
        {"repeater goes on after failures", Node("Repeater", P("a", "[1]"), R"({"count": 2})"), TaskStatus::Success,
         "a:F a:F"},
        {"repeater ends on a failure when asked",
         Node("Repeater", P("a", "[1]"), R"({"count": 5, "endOnFailure": true})"), TaskStatus::Failure, "a:F"},
        {"nested", Node("Selector", Node("Sequence", P("a") + "," + P("b", "[1]")) + "," + P("c")),
         TaskStatus::Success, "a:S b:F c:S"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Journal().clear();
        auto tree = RunRoot(c.root);
        // Finish gives up after 50 frames and returns Running, which no case expects, so a tree
        // that hangs fails here.
        EXPECT_EQ(Finish(*tree), c.result);
        EXPECT_EQ(Joined(), c.journal);
        engine::Object::DestroyImmediate(tree);
    }
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

TEST_F(Composites, RepeaterForeverRunsItsChildOncePerFrame) {
    auto tree = RunRoot(Node("Repeater", P("a"), R"({"repeatForever": true})"));
    RunFrames(10);
    EXPECT_EQ(tree->executionStatus(), TaskStatus::Running);
    // The probe succeeds on its first tick, so one entry is one repetition; a repeater that looped
    // within a frame would leave more than ten.
    EXPECT_EQ(Journal().size(), 10u);
}

TEST_F(Composites, RandomSelectorDrawsItsOrderFromTheSeededGenerator) {
    // The four children fail, so the selector has to try them all and the journal shows the full
    // order; a success would cut it short.
    const std::string root =
        Node("RandomSelector", P("a", "[1]") + "," + P("b", "[1]") + "," + P("c", "[1]") + "," + P("d", "[1]"));
    auto orderFor = [&](int seed) {
        Journal().clear();
        // Seeded before the tree exists, so a draw made while building or starting it also comes
        // from this seed.
        engine::Random::InitState(seed);
        auto tree = RunRoot(root);
        EXPECT_EQ(Finish(*tree), TaskStatus::Failure);
        engine::Object::DestroyImmediate(tree);
        return Joined();
    };
    std::set<std::string> orders;
    for (int seed = 1; seed <= 12; ++seed) {
        std::string order = orderFor(seed);
        // This second call clears and refills the journal, so the tags counted below come from the
        // repeated run.
        EXPECT_EQ(order, orderFor(seed)) << "the same seed gives the same order";
        std::multiset<std::string> tags;
        for (const auto& line : Journal()) tags.insert(line);
        EXPECT_EQ(tags, (std::multiset<std::string>{"a:F", "b:F", "c:F", "d:F"})) << "each child once";
        orders.insert(order);
    }
    // Four children have 24 possible orders; the twelve seeds must produce at least four different
    // ones.
    EXPECT_GT(orders.size(), 3u);
}

}  // namespace
}  // namespace behavior_test
