// The dialogue Lua: its confinement, its tables, conditions and scripts, watches and saved state.
#include <gtest/gtest.h>

#include "runtime/dialogue/DialogueLua.h"
#include "support/CapturedLog.h"
#include "support/LuaStackGuard.h"
#include "DialogueTestSupport.h"

namespace {

using dialogue::DialogueLua;
using dialogue::LuaWatchFrequency;

// Each name is tested from inside, by a condition that compares it with nil, so the check sees
// what a dialogue script would see.
TEST(DialogueLua, ReachesNothingBeyondItsOwnState) {
    DialogueLua lua;
    for (const char* name : {"os", "io", "package", "debug", "require", "load", "loadstring", "loadfile", "dofile",
                             "module", "jit", "ffi"})
        EXPECT_TRUE(lua.IsTrue(std::string(name) + " == nil")) << name;
    // This also proves that the string library itself is there: indexing a nil string would raise
    // an error and make the condition false.
    EXPECT_TRUE(lua.IsTrue("string.dump == nil"));
    EXPECT_TRUE(lua.IsTrue("type(Variable) == 'table' and type(Actor) == 'table' and type(Item) == 'table' and "
                           "type(Location) == 'table'"));
}

TEST(DialogueLua, IsAStateApartFromOtherLuaStates) {
    lua::LuaState host;
    // The host uses the same global name for a text. If the two states shared their globals,
    // either this text or the dialogue table would be lost.
    host.DoString("Variable = 'host'");
    DialogueLua& lua = DialogueLua::Instance();
    lua.SetVariable("x", lua::Value(3.0));
    EXPECT_EQ(host.GetGlobal<std::string>("Variable"), "host");
    EXPECT_TRUE(lua.IsTrue("Variable.x == 3"));
    EXPECT_NE(lua.L(), host.L());
}

TEST(DialogueLua, DatabaseContentFillsTheTablesWithoutOverwriting) {
    DialogueLua lua;
    // Set before the database is added, which is the order that matters here: the database fills
    // in what is missing, so gold stays 12 while met gets its value from the data.
    lua.SetVariable("gold", lua::Value(12.0));
    lua.AddDatabase(*dialogue_test::IntroDatabase());
    EXPECT_EQ(lua.GetVariable("gold").AsNumber(), 12.0) << "a value already there is kept";
    EXPECT_EQ(*lua.GetVariable("met").AsBoolean(), false);
    EXPECT_EQ(lua.GetTableField("Actor", "Jorun", "Age").AsNumber(), 30.0);
    // Names are given to the C++ functions as the database writes them, with the space. Lua code
    // reaches the same element as Item.Old_Key, with an underscore in its place.
    EXPECT_EQ(*lua.GetTableField("Item", "Old Key", "Name").AsString(), "Old Key");
    EXPECT_TRUE(lua.IsTrue("Item.Old_Key.Weight == 2 and Item.Old_Key.IsItem == true"));
    EXPECT_TRUE(lua.IsTrue("Item.Find_Key.State == 'unassigned' and Item.Find_Key.EntryCount == 2"));
    EXPECT_TRUE(lua.HasElement("Location", "Well"));
    // The names come back in their database spelling and in alphabetical order, so the list can be
    // compared directly.
    EXPECT_EQ((std::vector<std::string>{"Find_Key", "Old Key", "Water"}), lua.ElementNames("Item"));
    // An unknown element reads as nil and does not raise an error.
    EXPECT_TRUE(lua.GetTableField("Actor", "Nobody", "Age").IsNil());
}

TEST(DialogueLua, ConditionsAndScriptsThatFailAreLoggedWithTheirContext) {
    testing_support::CapturedLog log;
    DialogueLua lua;
    struct Case {
        const char* code;
        // Chooses the function under test: RunScript when true, IsTrue when false. Both must
        // return false on failure, whether the code does not compile or raises an error when run.
        bool script;
        const char* logged;
    } cases[] = {
        {"Variable.gold >", false, "[ERROR] dialogue Lua, conversation 1 \"Intro\", entry 2: condition `Variable.gold >` does not compile"},
        {"Variable.nothing.field == 1", false, "[ERROR] dialogue Lua, conversation 1 \"Intro\", entry 2: `Variable.nothing.field == 1` raised an error"},
        {"Variable.gold = = 1", true, "[ERROR] dialogue Lua, conversation 1 \"Intro\", entry 2: script `Variable.gold = = 1` does not compile"},
        {"error('boom')", true, "[ERROR] dialogue Lua, conversation 1 \"Intro\", entry 2: `error('boom')` raised an error"},
    };
    const char* context = "conversation 1 \"Intro\", entry 2";
    for (const Case& c : cases) {
        // Emptied before each case, so that the count of 1 below belongs to this case alone.
        log.Clear();
        const bool result = c.script ? lua.RunScript(c.code, context) : lua.IsTrue(c.code, context);
        EXPECT_FALSE(result) << c.code;
        ASSERT_EQ(log.Errors().size(), 1u) << c.code;
        // Compares only the start of the line, which holds the context and the code; what follows
        // may be Lua's own wording.
        EXPECT_EQ(log.Errors()[0].rfind(c.logged, 0), 0u) << log.Errors()[0];
    }
    EXPECT_TRUE(lua.IsTrue("")) << "no condition is true";
    EXPECT_TRUE(lua.RunScript("Variable.after = 1"));
    EXPECT_TRUE(lua.IsTrue("Variable.after == 1")) << "the state goes on after failures";
}

TEST(DialogueLua, ACompiledConditionIsKeptAndSeesNewValues) {
    DialogueLua lua;
    // Declared after the Lua object, so it is destroyed first, while the state it watches still
    // exists.
    testing_support::LuaStackGuard guard(lua.L());
    lua.SetVariable("n", lua::Value(1.0));
    EXPECT_TRUE(lua.IsTrue("Variable.n == 1"));
    lua.SetVariable("n", lua::Value(2.0));
    // The same text runs a second time with another value behind it. Keeping the compiled code is
    // fine, but keeping its result would still give true here.
    EXPECT_FALSE(lua.IsTrue("Variable.n == 1"));
    EXPECT_EQ(lua.Evaluate("Variable.n * 2").AsNumber(), 4.0);
}

TEST(DialogueLua, AConditionTextChangedInPlaceIsCompiledAfresh) {
    DialogueLua lua;
    std::string condition = "1 == 1";  // the same address, another text
    EXPECT_TRUE(lua.IsTrue(condition));
    // Now "2 == 1", with the same address and the same length as before. A cache that told
    // conditions apart by these alone would answer with the old, true one.
    condition[0] = '2';
    EXPECT_FALSE(lua.IsTrue(condition));
    condition = "   ";
    EXPECT_TRUE(lua.IsTrue(condition)) << "white space is no condition";
}

TEST(DialogueLua, HostFunctionsAreCalledByTheirLuaName) {
    DialogueLua lua;
    double received = 0;
    // The parameter is a double, so 3.9 arrives whole; rounding or cutting it down to an id is
    // left to the function.
    lua.RegisterFunction("GetBuildingState", [&](double id) {
        received = id;
        return std::string("Shabby");
    });
    EXPECT_TRUE(lua.IsTrue("GetBuildingState(3.9) == 'Shabby'"));
    EXPECT_EQ(received, 3.9) << "numbers arrive as they were written; the host truncates";
    lua.UnregisterFunction("GetBuildingState");
    // After the removal the name reads as nil again, so a script can test whether the function is
    // there.
    EXPECT_TRUE(lua.IsTrue("GetBuildingState == nil"));
}

TEST(DialogueLua, RegisteringAFunctionAgainReplacesTheFirst) {
    DialogueLua lua;
    testing_support::LuaStackGuard guard(lua.L());
    lua.RegisterFunction("Tutorial", [](std::string) { return std::string("old scene"); });
    lua.RegisterFunction("Tutorial", [](std::string) { return std::string("new scene"); });
    EXPECT_TRUE(lua.IsTrue("Tutorial('intro') == 'new scene'"));
    // Registered after a call has already run, to show that a replacement also takes effect for a
    // function that has been used.
    lua.RegisterFunction("Tutorial", [](std::string) { return std::string("third scene"); });
    EXPECT_TRUE(lua.IsTrue("Tutorial('intro') == 'third scene'"));
    // Registering three times must leave no numbered helper names among the globals, where scripts
    // could see them.
    EXPECT_TRUE(lua.IsTrue("__dialogue_host1 == nil and __dialogue_host2 == nil"));
}

TEST(DialogueLua, WatchesReportChangesAtTheirFrequencyOnly) {
    DialogueLua lua;
    lua.SetVariable("gold", lua::Value(1.0));
    std::vector<std::string> calls;
    const LuaWatchFrequency frequencies[] = {LuaWatchFrequency::EveryUpdate, LuaWatchFrequency::EveryDialogueEntry,
                                             LuaWatchFrequency::EndOfConversation};
    int ids[3];
    // Each watch takes the present value, 1, as its starting point, which is why the first check
    // below reports nothing.
    for (int i = 0; i < 3; ++i)
        ids[i] = lua.AddWatch("Variable.gold", frequencies[i], [&calls, i](const lua::Value& value) {
            // The index is captured by value, because the loop variable changes and is gone by the
            // time the watches fire. "1:5" means that the second watch saw the value 5.
            calls.push_back(std::to_string(i) + ":" + std::to_string(static_cast<int>(*value.AsNumber())));
        });
    lua.CheckWatches(LuaWatchFrequency::EveryUpdate);
    EXPECT_TRUE(calls.empty()) << "no change since the watch was added";
    lua.SetVariable("gold", lua::Value(5.0));
    // Every watch compares with the value it last saw itself. A report to one frequency therefore
    // does not use up the change for the others, and the second check of each pair finds nothing
    // new.
    for (const LuaWatchFrequency frequency : frequencies) {
        lua.CheckWatches(frequency);
        lua.CheckWatches(frequency);  // unchanged the second time
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"0:5", "1:5", "2:5"}));
    lua.RemoveWatch(ids[0]);
    lua.SetVariable("gold", lua::Value(6.0));
    // The watch for this frequency is gone and the two that remain belong to others, so the change
    // to 6 is not reported and the count stays at 3.
    lua.CheckWatches(LuaWatchFrequency::EveryUpdate);
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_EQ(lua.watchCount(), 2u);
}

TEST(DialogueLua, SavedStateRoundTripsAndRefusesWhatIsNoSave) {
    DialogueLua lua;
    lua.AddDatabase(*dialogue_test::IntroDatabase());
    // Changes a number, a text and a quest state, and adds a function, which has no form in the
    // saved text.
    lua.RunScript("Variable.gold = 42; Variable.name = 'Ada'; Item.Find_Key.State = 'active'; Variable.fn = print");
    const std::string saved = lua.SaveState();

    // Gets no database of its own, so Jorun's age and met can have come only from the saved text.
    DialogueLua other;
    std::string error;
    ASSERT_TRUE(other.LoadState(saved, error)) << error;
    EXPECT_TRUE(other.IsTrue("Variable.gold == 42 and Variable.name == 'Ada' and Variable.met == false"));
    EXPECT_TRUE(other.IsTrue("Item.Find_Key.State == 'active' and Actor.Jorun.Age == 30"));
    EXPECT_TRUE(other.IsTrue("Variable.fn == nil")) << "functions are not saved";

    // Three ways to be no save: text that is not JSON, an object without the expected content, and
    // a table replaced by a number.
    for (const char* bad : {"not json", "{}", R"({"format": 1, "Variable": 3})"}) {
        EXPECT_FALSE(other.LoadState(bad, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
    // The 42 comes from the good save loaded above, so a refused load must leave the existing
    // tables as they were.
    EXPECT_TRUE(other.IsTrue("Variable.gold == 42")) << "a refused save changes nothing";
}

}  // namespace
