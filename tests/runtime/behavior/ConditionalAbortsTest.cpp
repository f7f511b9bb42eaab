// Conditional aborts: a guarding conditional is ticked again while the tree
// runs elsewhere; a changed answer ends the running branch, whose tasks leave
// no handler behind, and the tree goes on from the guard.
#include "BehaviorTestSupport.h"

namespace behavior_test {
namespace {

// Flips a flag while a listener is running and checks from the journal whether the tree left that
// branch. Flag nodes act as guards and Listen nodes as work that never finishes by itself, so only
// an abort or the destruction of the tree ends a listener. The number of handlers in the shared
// event shows whether its OnEnd ran. The first two tests go through the four abort types, the last
// two fix one type each.
class ConditionalAborts : public BehaviorTest {};

// This helper and the next have the names of task classes in the support header; inside this
// unnamed namespace the functions hide the classes, so a call gives node text.
std::string Flag(const std::string& key) {
    return R"({"type": "Test.Flag", "fields": {"key": ")" + key + R"("}})";
}
std::string Listen(const std::string& tag) {
    return R"({"type": "Test.Listen", "fields": {"tag": ")" + tag + R"("}})";
}
std::string Composite(const std::string& type, int abortType, const std::string& children) {
    return R"({"type": "Behavior.)" + type + R"(", "fields": {"abortType": )" + std::to_string(abortType) +
           R"(}, "children": [)" + children + "]}";
}

struct Case {
    int abortType;
    bool abortsSelf;
    bool abortsLowerPriority;
};
// The number is what goes into the asset's "abortType" field: 3 combines the effects of 1 and 2,
// and 0 has neither.
const Case kCases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};

TEST_F(ConditionalAborts, SelfEndsTheRunningBranchWhenItsConditionalTurns) {
    for (const auto& c : kCases) {
        SCOPED_TRACE("abortType " + std::to_string(c.abortType));
        Journal().clear();
        // Set again in each round, because the previous one left the flag false and the guard
        // would fail at once.
        Flags()["open"] = true;
        auto tree = RunRoot(Composite("Sequence", c.abortType, Flag("open") + "," + Listen("work")));
        RunFrames(3);
        EXPECT_EQ(Joined(), "open:S +work");
        // Proves that the listener did register; without it the zero count at the end of the round
        // would mean nothing.
        ASSERT_EQ(Pings().Count(), 1u);

        Flags()["open"] = false;
        RunFrames(2);
        if (c.abortsSelf) {
            // The guard answered Failure: the branch ended and the sequence went on from the guard.
            EXPECT_EQ(Joined(), "open:S +work work:A open:F");
            EXPECT_EQ(tree->executionStatus(), TaskStatus::Failure);
        } else {
            // Type 2 belongs here too: it acts on later branches, and this sequence is the root,
            // with none beside it.
            EXPECT_EQ(Joined(), "open:S +work");
            EXPECT_EQ(tree->executionStatus(), TaskStatus::Running);
        }
        engine::Object::DestroyImmediate(tree);
        // For types 0 and 2 the listener was still running, so destroying the component has to end
        // it; for 1 and 3 the abort had already removed the handler.
        EXPECT_EQ(Pings().Count(), 0u) << "no handler left behind";
    }
}

TEST_F(ConditionalAborts, LowerPriorityEndsALaterBranchAndReentersAtTheGuard) {
    for (const auto& c : kCases) {
        SCOPED_TRACE("abortType " + std::to_string(c.abortType));
        Journal().clear();
        Flags()["alarm"] = false;
        // The type under test sits on the inner sequence, and the outer selector keeps 0. "graze"
        // comes after that sequence, which makes it the lower-priority branch.
        auto tree = RunRoot(Composite("Selector", 0,
                                      Composite("Sequence", c.abortType, Flag("alarm") + "," + Listen("flee")) + "," +
                                          Listen("graze")));
        RunFrames(3);
        EXPECT_EQ(Joined(), "alarm:F +graze");

        Flags()["alarm"] = true;
        RunFrames(2);
        if (c.abortsLowerPriority) {
            // graze:A stands before alarm:S: the old branch is ended before the guard runs again
            // and "flee" starts.
            EXPECT_EQ(Joined(), "alarm:F +graze graze:A alarm:S +flee");
            EXPECT_EQ(Pings().Count(), 1u) << "only the new branch holds a handler";
        } else {
            EXPECT_EQ(Joined(), "alarm:F +graze");
        }
        EXPECT_EQ(tree->executionStatus(), TaskStatus::Running);
        engine::Object::DestroyImmediate(tree);
        EXPECT_EQ(Pings().Count(), 0u) << "no handler left behind";
    }
}

TEST_F(ConditionalAborts, SelectorWithSelfAbortTakesAGuardThatNowSucceeds) {
    Flags()["hungry"] = false;
    auto tree = RunRoot(Composite("Selector", 1, Flag("hungry") + "," + Listen("nap")));
    RunFrames(2);
    Flags()["hungry"] = true;
    // One frame has to be enough to notice the change, end "nap", run the guard again and finish
    // the selector.
    RunFrames(1);
    EXPECT_EQ(Joined(), "hungry:F +nap nap:A hungry:S");
    EXPECT_EQ(tree->executionStatus(), TaskStatus::Success);
    EXPECT_EQ(Pings().Count(), 0u);
}

TEST_F(ConditionalAborts, AnUnchangedAnswerKeepsTheBranchRunning) {
    Flags()["open"] = true;
    auto tree = RunRoot(Composite("Sequence", 3, Flag("open") + "," + Listen("work")));
    RunFrames(20);
    // A flag journals at its end, so checking the guard again over 20 frames must not add another
    // open:S.
    EXPECT_EQ(Joined(), "open:S +work");
    EXPECT_EQ(tree->executionStatus(), TaskStatus::Running);
}

}  // namespace
}  // namespace behavior_test
