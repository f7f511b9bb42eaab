// Kestrune.Utility from scripts run in the real Lua host: Lua tables on the
// facade "AppFacade", notifications both ways, and the log functions.
#include <any>
#include <string>
#include <vector>

#include "resources/UtilityTestHost.h"

namespace {

using utility_test::UtilityTest;

// Runs Lua chunks in a real host and checks what they do to the facade, looking both from Lua and
// from C++. Each test sets up its tables with Run, sends or asks through either side, and reads
// the outcome with Eval or on the facade itself. Lua globals outlive a chunk, so later lines of a
// test depend on names such as `calls` or `runs` set earlier. The native proxy and mediator give
// the facade members that Lua did not make. The last two tests skip the scripts and call the C++
// functions on a Lua stack they fill themselves.
class NativeProxy : public mvc::Proxy {
public:
    NativeProxy() : Proxy("NativeProxy") {}
};

// Records the bodies of "Reply" that native code hears.
class NativeListener : public mvc::Mediator {
public:
    NativeListener() : Mediator("NativeListener") {}
    std::vector<std::string> ListNotificationInterests() override { return {"Reply"}; }
    // The body is kept as std::any because tests need to tell a Lua table from an empty body.
    void HandleNotification(mvc::INotification& notification) override { bodies.push_back(notification.Body()); }
    std::vector<std::any> bodies;
};

using UtilityFacade = UtilityTest;

// The final boolean of RegisterProxy decides whether OnRegister receives the table as its first
// argument. The proxy's data may be given between the table and the boolean.
TEST_F(UtilityFacade, ProxiesRegisteredFromLuaAreRetrievedAsTheirTables) {
    Run(R"lua(
        U = Kestrune.Utility
        calls = {}
        selfProxy = { Name = "SelfProxy" }
        function selfProxy.OnRegister(first) calls[#calls + 1] = "self:" .. tostring(first == selfProxy) end
        plainProxy = { Name = "PlainProxy" }
        function plainProxy.OnRegister(first) calls[#calls + 1] = "plain:" .. tostring(first) end
        U.RegisterProxy(selfProxy, true)
        U.RegisterProxy(plainProxy, { coins = 5 }, false)
    )lua");
    // selfProxy was registered with true, so `first == selfProxy` holds and gives "self:true".
    // plainProxy was registered with false and got no argument, hence "plain:nil".
    EXPECT_EQ(Eval<std::string>("return table.concat(calls, ' ')"), "self:true plain:nil");
    EXPECT_EQ(Eval<bool>("return U.RetrieveProxy('SelfProxy') == selfProxy"), true);
    EXPECT_EQ(Eval<bool>("return U.RetrieveProxy('PlainProxy') == plainProxy and U.HasProxy('PlainProxy')"), true);
    auto plain = facade->RetrieveProxy("PlainProxy");
    ASSERT_TRUE(plain);
    // The Lua data table arrives in C++ as a LuaTable inside the any. A body of another type would
    // make any_cast throw.
    EXPECT_EQ(std::any_cast<lua::LuaTable>(plain->Data()).Get<int>("coins"), 5);

    // A native proxy is there for HasProxy, but has no table to hand out.
    facade->RegisterProxy(std::make_shared<NativeProxy>());
    EXPECT_EQ(Eval<bool>("return U.HasProxy('NativeProxy') and U.RetrieveProxy('NativeProxy') == nil"), true);
    // RetrieveProxy answers nil for an unknown name just as for a native proxy, so only HasProxy
    // tells a script whether the name is taken.
    EXPECT_EQ(Eval<bool>("return U.RetrieveProxy('Nobody') == nil and not U.HasProxy('Nobody')"), true);

    Run("U.RemoveProxy('SelfProxy')");
    EXPECT_FALSE(facade->HasProxy("SelfProxy"));
    EXPECT_FALSE(log.HasErrorsOrExceptions()) << log.Errors().front();
}

// The round trip is "Ask" from C++, the Lua handler, then "Reply" back to C++. The results are
// checked with no frame run in between, so delivery has to finish inside SendNotification.
TEST_F(UtilityFacade, NotificationsTravelBetweenLuaMediatorsAndNativeCode) {
    auto listener = std::make_shared<NativeListener>();
    // The listener has to be registered before "Ask" goes out, or the reply sent from within the
    // Lua handler would not be recorded.
    facade->RegisterMediator(listener);
    Run(R"lua(
        U = Kestrune.Utility
        echo = { Name = "Echo" }
        function echo.ListNotificationInterests(self) return { "Ask" } end
        function echo.HandleNotification(self, name, body)
            heard = name .. ":" .. tostring(self == echo) .. ":" .. tostring(body)
            U.SendNotification("Reply", { answer = 42 })
        end
        U.RegisterMediator(echo, true)
        view = {}
        quiet = { Name = "Quiet" }
        U.RegisterMediator(quiet, view, false)
    )lua");
    facade->SendNotification("Ask", std::string("question"));
    EXPECT_EQ(Eval<std::string>("return heard"), "Ask:true:question");
    // ASSERT stops the test here, since indexing an empty vector on the next line would be
    // undefined behaviour.
    ASSERT_EQ(listener->bodies.size(), 1u);
    EXPECT_EQ(std::any_cast<lua::LuaTable>(listener->bodies[0]).Get<int>("answer"), 42);

    Run("U.SendNotification('Reply', nil)");
    ASSERT_EQ(listener->bodies.size(), 2u);
    // A Lua nil becomes an any without a value, so native handlers must check has_value() before
    // casting the body.
    EXPECT_FALSE(listener->bodies[1].has_value());

    // "Quiet" has neither interests nor a handler and still registers. What comes back is the
    // mediator table, not the `view` passed beside it.
    EXPECT_EQ(Eval<bool>("return U.RetrieveMediator('Echo') == echo and U.RetrieveMediator('Quiet') == quiet"), true);
    EXPECT_EQ(Eval<bool>("return U.HasMediator('NativeListener') and U.RetrieveMediator('NativeListener') == nil"),
              true);
    Run("U.RemoveMediator('Echo')");
    EXPECT_EQ(Eval<bool>("return U.HasMediator('Echo')"), false);
    facade->SendNotification("Ask", std::string("again"));
    // The count stays at 2 because nobody is left to turn "Ask" into a "Reply".
    EXPECT_EQ(listener->bodies.size(), 2u);
}

// A table that has InitializeMacroCommand when it is registered becomes a macro command, and one
// without it a simple command whose Execute runs.
TEST_F(UtilityFacade, CommandsAreSimpleOrMacroAsTheTableIsWhenRegistered) {
    Run(R"lua(
        U = Kestrune.Utility
        runs = {}
        simple = {}
        function simple.Execute(self, note) runs[#runs + 1] = "simple:" .. tostring(self == simple) end
        U.RegisterCommand("DoSimple", simple, true)
        -- gaining the macro hook after registration changes nothing
        function simple.InitializeMacroCommand() runs[#runs + 1] = "macro?" return {} end

        step = { Execute = function() runs[#runs + 1] = "step" end }
        macro = { InitializeMacroCommand = function() runs[#runs + 1] = "init" return { step, step } end }
        U.RegisterCommand("DoMacro", macro, false)
    )lua");
    EXPECT_EQ(Eval<bool>("return U.HasCommand('DoSimple') and U.HasCommand('DoMacro') and not U.HasCommand('No')"),
              true);
    facade->SendNotification("DoSimple");
    facade->SendNotification("DoMacro");
    // DoSimple gives "simple:true", as it was registered with true and receives itself. DoMacro
    // gives "init", then "step" twice because the returned list names the same table twice. A kind
    // chosen at sending time would have put "macro?" here.
    EXPECT_EQ(Eval<std::string>("return table.concat(runs, ' ')"), "simple:true init step step");
    Run("U.RemoveCommand('DoSimple')");
    EXPECT_FALSE(facade->HasCommand("DoSimple"));
}

TEST_F(UtilityFacade, WithoutTheFacadeEveryFacadeCallIsALuaError) {
    // The facade is looked up when a call is made, so removing its entry now affects functions
    // that scripts can already reach.
    Pellorin::Blackboard::Remove(Pellorin::BBKeys::AppFacade);
    for (const char* call : {"Kestrune.Utility.HasProxy('A')", "Kestrune.Utility.RegisterProxy({ Name = 'A' }, true)",
                             "Kestrune.Utility.SendNotification('A', nil)", "Kestrune.Utility.RemoveCommand('A')"}) {
        // Without clearing, the message of an earlier call would satisfy the check for this one.
        log.Clear();
        EXPECT_TRUE(Fails(call)) << call;
        EXPECT_TRUE(log.HasContaining("the Blackboard holds no facade \"AppFacade\"")) << call;
    }
}

TEST_F(UtilityFacade, LogFunctionsFormatTheirOneArgument) {
    struct Case {
        const char* code;
        engine::LogType type;
        const char* line;
    } cases[] = {
        {"Kestrune.Utility.Log('hello')", engine::LogType::Log, "hello"},
        {"Kestrune.Utility.Log(12)", engine::LogType::Log, "12"},
        {"Kestrune.Utility.Log(2.5)", engine::LogType::Log, "2.5"},
        {"Kestrune.Utility.Log(nil)", engine::LogType::Log, "nil"},
        {"Kestrune.Utility.LogWarning('careful')", engine::LogType::Warning, "careful"},
        {"Kestrune.Utility.LogError('broken')", engine::LogType::Error, "broken"},
    };
    for (const Case& c : cases) {
        log.Clear();
        Run(c.code);
        // The complete list is compared, so a second line of the same type would fail as well.
        EXPECT_EQ(log.Messages(c.type), std::vector<std::string>{c.line}) << c.code;
    }
    // Exactly one text: none, two or a table are refused before the body runs.
    for (const char* bad : {"Kestrune.Utility.Log()", "Kestrune.Utility.Log('a', 'b')", "Kestrune.Utility.Log({})"}) {
        log.Clear();
        EXPECT_TRUE(Fails(bad)) << bad;
    }
}

TEST_F(UtilityFacade, PrintNamesEveryKindOfValue) {
    lua_State* state = L();
    testing_support::LuaStackGuard guard(state);
    const int top = lua_gettop(state);
    // Print takes the stack from index 1 upwards as its arguments, as in a call from Lua, so
    // nothing else may lie below them.
    lua_settop(state, 0);
    lua_pushstring(state, "text");
    lua_pushnumber(state, 3);
    lua_pushnil(state);
    lua_pushboolean(state, 1);
    lua_pushboolean(state, 0);
    lua_newtable(state);
    // The address has to be read while the table is on the stack. Afterwards it serves only as a
    // number for the expected text.
    const void* address = lua_topointer(state, -1);
    std::string printed;
    EXPECT_EQ(Kestrune::Utility::Print(state, [&](const std::string& text) { printed = text; }), 0);
    // lua_tolstring turns a number into a string in place on the stack, so a Print that used it
    // directly on its arguments would leave LUA_TSTRING here.
    EXPECT_EQ(lua_type(state, 2), LUA_TNUMBER) << "printing leaves the values as they were";
    lua_settop(state, top);
    EXPECT_EQ(printed, fmt::format("text    3    nil    true    false    table:0x{:X}",
                                   reinterpret_cast<std::uintptr_t>(address)));
}

TEST_F(UtilityFacade, LogWithoutALuaHostSaysSo) {
    lua::LuaState other;
    Kestrune::LuaHelper::SetManagers(nullptr);
    lua_pushstring(other.L(), "lost");
    Kestrune::Utility::Log(other.L());
    // Log was called as a plain C++ function, so Lua does not clear its argument from the stack.
    lua_pop(other.L(), 1);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"[ERROR] LuaManager != null"});
}

}  // namespace
