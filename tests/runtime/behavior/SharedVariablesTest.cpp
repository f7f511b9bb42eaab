// Shared variables: constants, tree variables bound by name, every kind read
// from an asset, and an own kind built on the generic variable.
#include "BehaviorTestSupport.h"

namespace behavior_test {
namespace {

using namespace behavior;

// Checks how shared variables get their values: as constants in a field, by binding to a named
// tree variable, and from an asset's "variables" list. The first test runs a whole tree through a
// component, the second only reads trees, and the third builds one directly in code. Values are
// compared through the variable as well as the field, so a write that stayed in the field would
// show.
class SharedVariables : public BehaviorTest {};

TEST_F(SharedVariables, BoundByNameOneTasksOutputIsTheNextTasksInput) {
    // The field forms in use: {"$var": "n"} binds to the tree variable, while a bare 5 and
    // {"$value": 6} are constants. The producer's 7 therefore reaches the third task but not the
    // last two.
    auto tree = Run(R"({
      "variables": [{"name": "n", "type": "Behavior.SharedInt", "value": 1}],
      "root": {"type": "Behavior.Sequence", "children": [
        {"type": "Test.Consume", "fields": {"in": {"$var": "n"}}},
        {"type": "Test.Produce", "fields": {"out": {"$var": "n"}, "value": 7}},
        {"type": "Test.Consume", "fields": {"in": {"$var": "n"}}},
        {"type": "Test.Consume", "fields": {"in": 5}},
        {"type": "Test.Consume", "fields": {"in": {"$value": 6}}}]}})");
    EXPECT_EQ(Finish(*tree), TaskStatus::Success);
    EXPECT_EQ(Joined(), "got 1 got 7 got 5 got 6");
    EXPECT_EQ(std::any_cast<int>(tree->FindVariable("n")->GetValue()), 7);
}

TEST_F(SharedVariables, EveryKindReadsItsValueFromAnAsset) {
    struct Case {
        const char* type;
        const char* value;
        std::function<bool(const SharedVariableBase&)> holds;
    };
    // Makes a check that needs the exact stored type as well as the value: the pointer form of
    // any_cast gives null on a mismatch, so the check answers false instead of throwing. Text is
    // passed as std::string because a literal would be deduced as a character pointer.
    auto is = [](auto expected) {
        return [expected](const SharedVariableBase& v) {
            // `got` points into this box, so the box has to stay alive until the comparison.
            std::any box = v.GetValue();
            const auto* got = std::any_cast<decltype(expected)>(&box);
            return got && *got == expected;
        };
    };
    // 4000000000 is above the largest signed 32-bit number, 2147483647, so it shows a true
    // unsigned read. The fractions are exact in binary, which makes == dependable.
    const Case cases[] = {
        {"Behavior.SharedString", R"("Ann")", is(std::string("Ann"))},
        {"Behavior.SharedInt", "-3", is(std::int32_t{-3})},
        {"Behavior.SharedUInt", "4000000000", is(std::uint32_t{4000000000u})},
        {"Behavior.SharedBool", "true", is(true)},
        {"Behavior.SharedFloat", "0.25", is(0.25f)},
        {"Behavior.SharedVector2", "[1.5, -2]", is(engine::Vector2{1.5f, -2.0f})},
        {"Behavior.SharedVector2Int", R"({"x": 3, "y": 4})", is(Vector2Int{3, 4})},
        {"Behavior.SharedVector3", "[0, 150, 0]", is(engine::Vector3{0, 150, 0})},
        {"Test.SharedMood", "2", is(Mood::Cross)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        std::string error;
        auto tree = ReadTree(nlohmann::json::parse(std::string(R"([{"name": "v", "type": ")") + c.type +
                                                   R"(", "value": )" + c.value + "}]"),
                             nlohmann::json::parse(R"({"type": "Test.Probe"})"), "t", error);
        // Stops the test here with the reader's error text, since the lines below dereference the
        // tree.
        ASSERT_TRUE(tree) << error;
        ASSERT_TRUE(tree->FindVariable("v"));
        EXPECT_TRUE(c.holds(*tree->FindVariable("v")));
    }
}

TEST_F(SharedVariables, AFieldBindsToAVariableOfItsValueTypeWhateverItsKind) {
    // A generic shared variable of the own kind's value type, bound to an own-kind variable.
    struct Reads : Action {
        SharedVariable<Mood> mood = Mood::Happy;
    };
    Tree tree;
    auto* reads = tree.SetRoot<Reads>();
    EXPECT_EQ(reads->mood.Value(), Mood::Happy) << "made from a plain value";
    auto* variable = tree.AddVariable<SharedMood>("mood", Mood::Calm);
    // Binding replaces the field's own value: Happy before, the variable's Calm after.
    reads->mood.Bind(variable);
    EXPECT_TRUE(reads->mood.IsBound());
    EXPECT_EQ(reads->mood.name(), "mood");
    EXPECT_EQ(reads->mood.Value(), Mood::Calm);
    reads->mood.SetValue(Mood::Cross);
    EXPECT_EQ(variable->Value(), Mood::Cross) << "writes reach the tree variable";
    // The name alone decides: the second variable has another type and is still refused with null.
    EXPECT_EQ(tree.AddVariable<SharedInt>("mood", 1), nullptr) << "a name is taken once";
}

}  // namespace
}  // namespace behavior_test
