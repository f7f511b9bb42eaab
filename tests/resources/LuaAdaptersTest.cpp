// Lua tables as proxies, mediators and commands of a real facade, with and
// without the table passed first, notifications both ways, and Lua-written
// scene-object behaviours.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "resources/LuaHostTypes.h"
#include "resources/LuaMacroCommand.h"
#include "resources/LuaMediator.h"
#include "resources/LuaProxy.h"
#include "resources/LuaSceneBehaviour.h"
#include "resources/LuaSimpleCommand.h"
#include "runtime/lua/Lua.h"
#include "runtime/mvc/Facade.h"
#include "support/EngineTest.h"
#include "support/LuaStackGuard.h"

namespace {

using Kestrune::LuaMacroCommand;
using Kestrune::LuaMediator;
using Kestrune::LuaProxy;
using Kestrune::LuaSceneBehaviour;
using Kestrune::LuaSimpleCommand;
using Kestrune::MakeLuaCommandFactory;

// Lua helpers: note(...) appends "tag:<argument count>:<first is self>:<the rest>" to `calls`.
constexpr const char* kPrelude = R"lua(
calls = {}
function note(self, tag, ...)
    local n = select('#', ...)
    local parts = { tag, tostring(n), tostring(n > 0 and (select(1, ...)) == self) }
    local first = 1
    if n > 0 and (select(1, ...)) == self then first = 2 end
    for i = first, n do parts[#parts + 1] = tostring((select(i, ...))) end
    calls[#calls + 1] = table.concat(parts, ":")
end
function takeCalls() local c = calls calls = {} return table.concat(c, " ") end
)lua";

// Records what native code hears on the facade.
class NativeListener : public mvc::Mediator {
public:
    NativeListener() : Mediator("NativeListener") {}
    std::vector<std::string> ListNotificationInterests() override { return {"Reply"}; }
    // Bodies are kept as they come, so a test can check afterwards which C++ type a value has
    // after its way through Lua.
    void HandleNotification(mvc::INotification& notification) override { bodies.push_back(notification.Body()); }
    std::vector<std::any> bodies;
};

// Joins one Lua state and one facade core. Lua code reaches the facade through the "Test" module,
// and the prelude's note and takeCalls record what the adapters call.
class LuaAdapters : public testing_support::EngineTest {
protected:
    LuaAdapters() {
        Kestrune::RegisterHostLuaTypes(lua);
        facade = mvc::Facade::GetInstance(kKey);
        auto test = lua.Module("Test");
        // The functions fetch the facade by its key on each call, which gives them the same core
        // as the fixture without capturing the fixture.
        test.Function("Send", [](const std::string& name, std::any body) {
            mvc::Facade::GetInstance(kKey)->SendNotification(name, std::move(body));
        });
        test.Function("RegisterMediator", [](const lua::LuaTable& table, bool isSelf) {
            mvc::Facade::GetInstance(kKey)->RegisterMediator(std::make_shared<LuaMediator>(table, isSelf));
        });
        // Comes last because the scripts need the host types and the "Test" module in place. The
        // assertion sits inside Run since a fatal gtest assertion cannot be used directly in a
        // constructor.
        Run(kPrelude);
    }
    // Drops the core before the members are destroyed, so the next test under the same key starts
    // with no proxies, mediators or commands left over.
    ~LuaAdapters() override { mvc::Facade::RemoveCore(kKey); }

    // A failed assertion returns from Run alone; the calling test goes on.
    void Run(const std::string& code) {
        testing_support::LuaStackGuard guard(lua.L(), code);
        ASSERT_TRUE(lua.DoString(code)) << code << "\n" << (log.Errors().empty() ? "" : log.Errors().back());
    }
    // Reading also empties the record, so each check sees just the calls since the previous one. A
    // failed evaluation shows as "(none)", which differs from the empty text for no calls.
    std::string TakeCalls() {
        testing_support::LuaStackGuard guard(lua.L());
        return lua.Eval<std::string>("return takeCalls()").value_or("(none)");
    }
    lua::LuaTable Table(const std::string& name) { return lua.GetTable(name); }

    static constexpr const char* kKey = "LuaAdaptersTest";
    lua::LuaState lua;
    // Declared after the Lua state and so released before it: adapters that hold Lua tables must
    // not outlive the state.
    std::shared_ptr<mvc::Facade> facade;
};

TEST_F(LuaAdapters, ProxyTableLivesFromRegistrationToRemoval) {
    Run(R"lua(
        proxy = { Name = "Garden.UserProxy" }
        function proxy.Constructor(...) note(proxy, "Constructor", ...) end
        function proxy.OnRegister(...) note(proxy, "OnRegister", ...) end
        function proxy.OnRemove(...) note(proxy, "OnRemove", ...) end
        data = { coins = 5 }
    )lua");
    // Both passes use the same Lua tables, so the second also shows that removing the first
    // adapter left the table itself usable.
    for (bool isSelf : {true, false}) {
        SCOPED_TRACE(isSelf ? "isSelf" : "without self");
        auto adapter = std::make_shared<LuaProxy>(Table("proxy"), Table("data"), isSelf);
        EXPECT_EQ(adapter->ProxyName(), "Garden.UserProxy");
        facade->RegisterProxy(adapter);
        EXPECT_EQ(facade->RetrieveProxy<LuaProxy>("Garden.UserProxy")->ProxyTable(), Table("proxy"));
        EXPECT_EQ(std::any_cast<lua::LuaTable>(adapter->Data()), Table("data"));
        facade->RemoveProxy("Garden.UserProxy");
        EXPECT_FALSE(adapter->ProxyTable()) << "a removed proxy holds no table";
        // "Constructor:1:true" means one argument, which is the table itself;
        // "Constructor:0:false" means a call with no arguments. The data table is not passed to
        // any of the three callbacks.
        EXPECT_EQ(TakeCalls(), isSelf ? "Constructor:1:true OnRegister:1:true OnRemove:1:true"
                                      : "Constructor:0:false OnRegister:0:false OnRemove:0:false");
    }
    // The name may be given, and the data left out.
    LuaProxy named("Other", Table("proxy"), lua::LuaTable{}, false);
    EXPECT_EQ(named.ProxyName(), "Other");
    EXPECT_FALSE(named.Data().has_value());
    // Discards what the extra proxy recorded.
    TakeCalls();

    Run("nameless = {}");
    // With no name given and none in the table, construction itself fails, so such an adapter
    // never gets as far as the facade.
    EXPECT_THROW(LuaProxy(Table("nameless"), false), std::invalid_argument);
    EXPECT_THROW(LuaMediator(Table("nameless"), false), std::invalid_argument);
}

TEST_F(LuaAdapters, MediatorHearsItsInterestsAndSkipsBadNames) {
    Run(R"lua(
        mediator = { Name = "Garden.Panel" }
        function mediator.ListNotificationInterests() return { "A", 5, "", "B" } end
        function mediator.HandleNotification(...) note(mediator, "Handle", ...) end
        function mediator.OnRegister(...) note(mediator, "OnRegister", ...) end
        function mediator.OnRemove(...) note(mediator, "OnRemove", ...) end
    )lua");
    for (bool isSelf : {true, false}) {
        SCOPED_TRACE(isSelf ? "isSelf" : "without self");
        // Without this, the errors logged in the first pass would satisfy the checks of the
        // second.
        log.Clear();
        auto adapter = std::make_shared<LuaMediator>(Table("mediator"), isSelf);
        EXPECT_EQ(adapter->ListNotificationInterests(), (std::vector<std::string>{"A", "B"}));
        // Reported indexes count from zero: in { "A", 5, "", "B" } the number is index 1 and the
        // empty text index 2. Both are skipped, and "B" after them still counts.
        for (int index : {1, 2})
            EXPECT_TRUE(log.Has(engine::LogType::Error,
                                "[ERROR] Notification name is null or empty! Garden.Panel ListNotificationInterests "
                                "index: " + std::to_string(index) + "."));

        ASSERT_TRUE(facade->RegisterMediator(adapter));
        facade->SendNotification("A", 7.5);
        // "C" is not among the interests, so it must leave no record between "A" and "B".
        facade->SendNotification("C", 1.0);
        facade->SendNotification("B", std::string("text"));
        facade->RemoveMediator("Garden.Panel");
        facade->SendNotification("A", 1.0);
        EXPECT_FALSE(adapter->MediatorTable());
        // In "Handle:3:true:A:7.5" the three arguments are table, name and body. Without self the
        // count is 2 and the name comes first.
        EXPECT_EQ(TakeCalls(), isSelf ? "OnRegister:1:true Handle:3:true:A:7.5 Handle:3:true:B:text OnRemove:1:true"
                                      : "OnRegister:0:false Handle:2:false:A:7.5 Handle:2:false:B:text "
                                        "OnRemove:0:false");
    }
}

TEST_F(LuaAdapters, MediatorWithoutInterestsHearsNothing) {
    Run(R"lua(
        quiet = { Name = "Quiet", HandleNotification = function(...) note(nil, "Handle", ...) end }
        empty = { Name = "Empty", ListNotificationInterests = function() return {} end,
                  HandleNotification = function(...) note(nil, "Handle", ...) end }
        none = { Name = "None", ListNotificationInterests = function() return nil end }
    )lua");
    // Covers three ways to have no interests: no function at all, an empty list, and nil instead
    // of a list. None of them is an error, as the log check at the end confirms.
    for (const char* name : {"quiet", "empty", "none"}) {
        auto adapter = std::make_shared<LuaMediator>(Table(name), false);
        EXPECT_TRUE(adapter->ListNotificationInterests().empty()) << name;
        facade->RegisterMediator(adapter);
    }
    facade->SendNotification("A");
    EXPECT_EQ(TakeCalls(), "");
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

TEST_F(LuaAdapters, MediatorKeepsTheHandlerItFoundWhenMade) {
    // The mediator is made between the two definitions of HandleNotification, so the later one
    // replaces the table's field but not the function the adapter already holds. Commands behave
    // differently and read Execute at each run.
    Run(R"lua(
        m = { Name = "M", ListNotificationInterests = function() return { "A" } end }
        function m.HandleNotification(...) note(nil, "first", ...) end
        Test.RegisterMediator(m, false)
        function m.HandleNotification(...) note(nil, "second", ...) end
    )lua");
    facade->SendNotification("A");
    // A notification without a body still passes two arguments, the name and a nil, and note
    // counts the trailing nil.
    EXPECT_EQ(TakeCalls(), "first:2:false:A:nil");
}

TEST_F(LuaAdapters, NotificationsTravelBothWays) {
    auto listener = std::make_shared<NativeListener>();
    facade->RegisterMediator(listener);
    // "received" is a global on purpose, so that the native side can read it after the handler
    // returns. Each "Ask" is answered with the same "sent" table.
    Run(R"lua(
        sent = { answer = 42 }
        echo = { Name = "Echo", ListNotificationInterests = function(self) return { "Ask" } end }
        function echo.HandleNotification(self, name, body)
            received = body
            Test.Send("Reply", sent)
        end
        Test.RegisterMediator(echo, true)
    )lua");

    // Native bodies arrive as Lua values; a Lua table comes back as the same table.
    struct Case {
        std::any body;
        const char* luaType;
    } cases[] = {{7, "number"}, {2.5, "number"}, {true, "boolean"}, {std::string("hi"), "string"}, {{}, "nil"},
                 {Table("sent"), "table"}};
    // Sending is synchronous: by the time SendNotification returns, Lua has stored the body and
    // its "Reply" has reached the listener. That is why "received" can be read at once, with no
    // frames run.
    for (const Case& c : cases) {
        facade->SendNotification("Ask", c.body);
        testing_support::LuaStackGuard guard(lua.L());
        EXPECT_EQ(lua.Eval<std::string>("return type(received)"), c.luaType);
    }
    // The last case sent the table itself. Lua compares plain tables by identity, so a copy with
    // equal fields would fail here.
    EXPECT_EQ(lua.Eval<bool>("return received == sent"), true);
    ASSERT_EQ(listener->bodies.size(), std::size(cases));
    // The pointer form of any_cast gives null on a wrong type instead of throwing, so the next
    // line can report it as a failed assertion.
    const auto* body = std::any_cast<lua::LuaTable>(&listener->bodies.back());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(*body, Table("sent"));
    EXPECT_EQ(body->Get<int>("answer"), 42);
}

TEST_F(LuaAdapters, SimpleCommandLooksUpExecuteEachTime) {
    Run(R"lua(
        command = {}
        function command.Execute(...) note(command, "first", ...) end
    )lua");
    facade->RegisterCommand("Self", MakeLuaCommandFactory(Table("command"), true));
    facade->RegisterCommand("Plain", MakeLuaCommandFactory(Table("command"), false));
    facade->SendNotification("Self", 1.0);
    facade->SendNotification("Plain", std::string("body"));
    // The first command gets table, name and body, the second just name and body.
    EXPECT_EQ(TakeCalls(), "first:3:true:Self:1 first:2:false:Plain:body");

    // The same table under two names gives two independent factories; Execute is read at each run,
    // and a table that gains InitializeMacroCommand later stays a simple command.
    Run(R"lua(
        function command.Execute(...) note(command, "second", ...) end
        function command.InitializeMacroCommand() note(nil, "macro") return {} end
    )lua");
    // Removing one name must leave the other working: "Self" now runs nothing, and the single
    // record below comes from "Plain".
    facade->RemoveCommand("Self");
    facade->SendNotification("Self");
    facade->SendNotification("Plain");
    EXPECT_EQ(TakeCalls(), "second:2:false:Plain:nil");

    // A table that has lost its Execute makes the command do nothing; the notification still goes
    // through without an exception.
    Run("command.Execute = nil");
    facade->SendNotification("Plain");
    EXPECT_EQ(TakeCalls(), "");
}

// The self rule given to the outer factory also governs the nested macro and its steps, because
// the tables in the returned list carry no setting of their own.
TEST_F(LuaAdapters, MacroCommandRunsItsSubCommandsInOrderWithTheOuterSelfRule) {
    Run(R"lua(
        first = { Execute = function(...) note(first, "first", ...) end }
        innerStep = { Execute = function(...) note(innerStep, "inner", ...) end }
        nested = { InitializeMacroCommand = function(...) note(nested, "initNested", ...) return { innerStep } end }
        last = { Execute = function(...) note(last, "last", ...) end }
        macro = {}
        function macro.InitializeMacroCommand(...) note(macro, "init", ...) return { first, nested, last } end
    )lua");
    for (bool isSelf : {true, false}) {
        SCOPED_TRACE(isSelf ? "isSelf" : "without self");
        facade->RegisterCommand("Run", MakeLuaCommandFactory(Table("macro"), isSelf));
        facade->SendNotification("Run", 3.0);
        facade->SendNotification("Run", 4.0);
        // Frees the name so that the next pass registers its own factory with the other self rule.
        facade->RemoveCommand("Run");
        // Builds the expected record of one run. For self and body "3" it is "init:1:true
        // first:3:true:Run:3 initNested:1:true inner:3:true:Run:3 last:3:true:Run:3". The nested
        // initializer stands after "first": a nested macro is set up when its turn comes, not when
        // the outer list is read.
        const auto run = [isSelf](const std::string& body) {
            const std::string step = isSelf ? ":3:true:Run:" + body : ":2:false:Run:" + body;
            const std::string init = isSelf ? ":1:true" : ":0:false";
            return "init" + init + " first" + step + " initNested" + init + " inner" + step + " last" + step;
        };
        const std::string twice = run("3") + " " + run("4");
        EXPECT_EQ(TakeCalls(), twice) << "InitializeMacroCommand runs once per notification";
    }
}

TEST_F(LuaAdapters, MacroCommandWithoutItsInitializerDoesNothing) {
    Run("plain = { Execute = function() note(nil, 'ran') end }");
    // A missing initializer is logged and leaves an empty macro, whereas a malformed list throws,
    // as the next test shows.
    LuaMacroCommand macro(Table("plain"), false);
    EXPECT_EQ(macro.SubCommandCount(), 0u);
    EXPECT_TRUE(log.Has(engine::LogType::Error,
                        "[ERROR] Macro command must be contain \"InitializeMacroCommand()\" function."));
    mvc::Notification notification("N");
    macro.Execute(notification);
    // The table does have an Execute, yet a macro does not fall back on it.
    EXPECT_EQ(TakeCalls(), "");
}

TEST_F(LuaAdapters, MacroCommandWithABadSubCommandListThrowsToTheCaller) {
    Run(R"lua(
        notTables = { InitializeMacroCommand = function() return { {}, "oops" } end }
        noList = { InitializeMacroCommand = function() return nil end }
    )lua");
    // One bad element is enough: the first entry is a valid table, and the text after it makes the
    // whole macro fail.
    EXPECT_THROW(LuaMacroCommand(Table("notTables"), false), std::invalid_argument);
    EXPECT_THROW(LuaMacroCommand(Table("noList"), false), std::invalid_argument);
    // Registering succeeds because the factory builds the command only when a notification
    // arrives; the exception then passes through SendNotification to the sender.
    facade->RegisterCommand("Bad", MakeLuaCommandFactory(Table("notTables"), false));
    EXPECT_THROW(facade->SendNotification("Bad"), std::invalid_argument);
}

class LuaSceneBehaviourTest : public LuaAdapters {
protected:
    // Keeps the result even when binding fails, so a test has to check the pointer before using
    // it.
    void Bind(const lua::LuaTable& table) {
        testing_support::LuaStackGuard guard(lua.L());
        behaviour = LuaSceneBehaviour::Add(object, table);
    }
    // Created after the base fixture's constructor has run, so the Lua state and the host types
    // exist before the object does.
    std::shared_ptr<engine::GameObject> object = engine::GameObject::Create("Hut");
    std::shared_ptr<LuaSceneBehaviour> behaviour;
};

TEST_F(LuaSceneBehaviourTest, ForwardsTheObjectsEventsWithTheTableFirst) {
    Run(R"lua(
        hut = {}
        for _, key in ipairs({ "OnEnable", "Start", "OnDisable", "OnApplicationFocus", "OnCollisionEnter",
                               "OnTriggerExit", "OnBecameVisible", "OnBecameInvisible" }) do
            hut[key] = function(...) note(hut, key, ...) end
        end
        function hut.Awake(self, gameObject) note(hut, "Awake", self, gameObject.name) end
    )lua");
    Bind(Table("hut"));
    ASSERT_TRUE(behaviour);
    // Awake runs inside Add, before any frame, and is the one callback here that also gets the
    // game object.
    EXPECT_EQ(TakeCalls(), "Awake:2:true:Hut") << "no OnEnable for the enabling before the table was bound";
    // Start needs a frame; it has not run when Add returns.
    RunFrames(1);
    object->SetActive(false);
    object->SetActive(true);
    player().SetApplicationFocused(false);
    // The collision, trigger and visibility events are called directly, as no physics or rendering
    // takes part in the test.
    behaviour->OnCollisionEnter(std::string("rock"));
    behaviour->OnTriggerExit(3.0);
    behaviour->OnBecameVisible();
    // The table has no OnCollisionStay, so this call must pass silently. OnBecameInvisible is the
    // reverse case: it has a handler but is not raised, so it must not appear either.
    behaviour->OnCollisionStay(std::string("not handled"));
    EXPECT_EQ(TakeCalls(),
              "Start:1:true OnDisable:1:true OnEnable:1:true OnApplicationFocus:2:true:false "
              "OnCollisionEnter:2:true:rock OnTriggerExit:2:true:3 OnBecameVisible:1:true");

    // Lua can bind too; a second table replaces the first.
    Run(R"lua(
        other = { Awake = function(self, go) note(other, "Awake", self, go.name) end,
                  OnDisable = function(...) note(other, "OnDisable", ...) end }
        Kestrune.LuaSceneBehaviour.Add(engine.GameObject.Find("Hut"), other)
    )lua");
    // Binding again reuses the component already on the object instead of adding a second one.
    EXPECT_EQ(object->GetComponents<LuaSceneBehaviour>().size(), 1u);
    object->SetActive(false);
    // Both tables have an OnDisable, so a single record shows that the first table is no longer
    // called.
    EXPECT_EQ(TakeCalls(), "Awake:2:true:Hut OnDisable:1:true");
}

TEST_F(LuaSceneBehaviourTest, AddingAgainReleasesTheEarlierReferences) {
    Run(R"lua(
        three = { Awake = function() end, Start = function() end, OnDisable = function() end }
        two = { Awake = function() end, OnEnable = function() end }
    )lua");
    lua::LuaTable three = Table("three");
    lua::LuaTable two = Table("two");
    // Taken after the two table handles exist, so their own references are part of the base and
    // the differences below come from the behaviour alone.
    const int base = lua.RegistryRefCount();
    Bind(three);
    // One reference for each of the three functions in the table; Start and OnDisable are counted
    // although neither has been called.
    EXPECT_EQ(lua.RegistryRefCount(), base + 3);
    Bind(two);
    // Three references are released and two taken, so the count ends at base + 2 rather than base
    // + 5.
    EXPECT_EQ(lua.RegistryRefCount(), base + 2) << "the first table's functions are let go";
    EXPECT_EQ(behaviour->luaTable(), two);
    engine::Object::Destroy(object);
    // Destroy takes effect with the frame, not at the call. The fixture still holds the component
    // through its shared pointer, so the references must go with the object's destruction and not
    // with the C++ destructor.
    RunFrames(1);
    EXPECT_EQ(lua.RegistryRefCount(), base) << "a destroyed object holds no Lua references";
}

TEST_F(LuaSceneBehaviourTest, AddNeedsALiveObjectAndATable) {
    Run("t = {}");
    EXPECT_FALSE(LuaSceneBehaviour::Add(nullptr, Table("t")));
    EXPECT_FALSE(LuaSceneBehaviour::Add(object, lua::LuaTable{}));
    // Destroys without waiting for a frame. The shared pointer stays non-null, so Add has to
    // recognise a destroyed object and not just a null one.
    engine::Object::DestroyImmediate(object);
    EXPECT_FALSE(LuaSceneBehaviour::Add(object, Table("t")));
    // One error for each refusal: null object, empty table, destroyed object.
    EXPECT_EQ(log.Errors().size(), 3u);
}

}  // namespace
