/*
 * Checks how Lua functions cross into C++ as delegates, std::function values and LuaFunction
 * handles, and how native delegates cross back. The fixture binds a Test module whose functions
 * mostly store what a script passes in; a test runs a script, calls the stored callback from C++
 * and reads the outcome from Lua globals or the captured log. Later tests watch the registry
 * reference count to see that handles let go of their references. Calls belong to the state's own
 * thread, and a reference dropped on another thread waits for a collection before the count falls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "runtime/engine/Delegate.h"
#include "runtime/lua/LuaTestFixture.h"

namespace {

using engine::Delegate;
using engine::Event;
using lua::LuaFunction;
using lua::LuaTable;
using lua_test::LuaTest;
using testing_support::LuaStackGuard;

class Callbacks : public LuaTest {
protected:
    void SetUp() override {
        auto test = lua.Module("Test");
        test.Function("OnDone", [this](Delegate<void(bool)> callback) { done = std::move(callback); });
        test.Function("Map", [](std::function<int(int)> f, int x) { return f(x); });
        test.Function("Add", [this](Delegate<void(int)> handler) { event += std::move(handler); });
        test.Function("Remove", [this](Delegate<void(int)> handler) { event -= handler; });
        test.Function("Keep", [this](LuaFunction f) { kept.push_back(std::move(f)); });
        test.Function("LoadAds", [this](LuaFunction f, LuaTable ads) {
            kept.push_back(std::move(f));
            adsTable = std::move(ads);
        });
        test.Function("Share", [this](LuaFunction f, int count) {
            kept.push_back(std::move(f));
            shared = count;
        });
        test.Function("Native", [] { return Delegate<int(int)>([](int x) { return x * 2; }); });
    }

    Delegate<void(bool)> done;
    Event<void(int)> event;
    std::vector<LuaFunction> kept;
    LuaTable adsTable;
    int shared = 0;
};

TEST_F(Callbacks, LuaFunctionStandsForADelegate) {
    Run("Test.OnDone(function(ok) result = ok end)");
    ASSERT_TRUE(done);
    {
        LuaStackGuard check(lua.L());
        done(true);
    }
    EXPECT_TRUE(Eval<bool>("return result"));
    EXPECT_EQ(Eval<int>("return Test.Map(function(x) return x + 1 end, 41)"), 42);
}

// Share has two parameters, so a call with three arguments has one too many, and the one after the
// function is taken as self; with two arguments, 4 is simply the count. LoadAds is called with as
// many arguments as it has parameters, so no self is bound: true arrives as the first Lua argument
// and got[2] stays nil.
TEST_F(Callbacks, SelfTableAfterTheFunctionIsPassedFirst) {
    Run("panel = {name = 'panel'} function panel.Finish(self, ok) self.finished = ok end");
    Run("Test.OnDone(panel.Finish, panel)");
    done(true);
    EXPECT_TRUE(Eval<bool>("return panel.finished"));

    // The extra table is told apart by the argument count.
    Run("Test.Share(function(self) self.called = true end, panel, 3)");
    EXPECT_EQ(shared, 3);
    kept.back().Call();
    EXPECT_TRUE(Eval<bool>("return panel.called"));
    Run("Test.Share(function() end, 4)");
    EXPECT_EQ(shared, 4);
    // A table parameter after a function parameter is that parameter.
    Run("Test.LoadAds(function(self, ok) got = {self, ok} end, {adType = 2})");
    EXPECT_EQ(adsTable.Get<int>("adType"), 2);
    kept.back().Call(true);
    EXPECT_TRUE(Eval<bool>("return got[1] == true and got[2] == nil"));
    EXPECT_NE(ErrorOf("Test.Share(function() end, 5, 3)").find("bad argument #2 to 'Test.Share' (self table expected"),
              std::string::npos)
        << ErrorOf("Test.Share(function() end, 5, 3)");
}

// Delegates are matched by function and self together. The handler is added twice, so one event
// calls it twice; one Remove takes away one entry, leaving 1. Adding it with a gives 2, and
// removing it with b matches nothing, so the count stays at 2.
TEST_F(Callbacks, DelegatesFromTheSameFunctionAndSelfAreEqual) {
    Run("count = 0 function handler(n) count = count + n end");
    Run("Test.Add(handler) Test.Add(handler)");
    event(1);
    EXPECT_EQ(Eval<int>("return count"), 2);
    Run("Test.Remove(handler)");
    EXPECT_EQ(event.Count(), 1u);
    Run("a, b = {}, {} Test.Add(handler, a) Test.Remove(handler, b)");  // another self: another handler
    EXPECT_EQ(event.Count(), 2u);
    Run("Test.Remove(handler, a) Test.Remove(handler)");
    EXPECT_TRUE(event.Empty());
}

TEST_F(Callbacks, NativeDelegatesBecomeLuaFunctionsAndComeBackUnchanged) {
    Delegate<void(int)> native([](int) {});
    lua.SetGlobal("native", native);
    EXPECT_EQ(Eval<std::string>("return type(native)"), "function");
    Run("Test.Add(native)");
    // Contains compares with the delegate that was sent out, so this holds only if the trip
    // through Lua gives back an equal one and not a new wrapper around the Lua function.
    EXPECT_TRUE(event.Contains(native));
    EXPECT_EQ(Eval<int>("return Test.Native()(21)"), 42);
}

TEST_F(Callbacks, ErrorInACallbackIsLoggedAndTheCallerGoesOn) {
    Run("calls = 0 Test.OnDone(function(ok) calls = calls + 1 if ok then error('callback failed') end end)");
    {
        LuaStackGuard check(lua.L());
        done(true);
        done(false);
    }
    EXPECT_EQ(Eval<int>("return calls"), 2);
    const std::string error = LastError();
    EXPECT_NE(error.find("callback failed"), std::string::npos) << error;
    EXPECT_NE(error.find("stack traceback"), std::string::npos) << error;
    EXPECT_EQ(log.Errors().size(), 1u);
    // A callback that answers a value answers the default on failure.
    EXPECT_EQ(Eval<int>("return Test.Map(function(x) error('no') end, 1)"), 0);
}

TEST_F(Callbacks, CallsConvertResults) {
    Run("function pair(a, b) return a .. b, #a + #b end function bad() return {} end");
    auto pair = lua.GetFunction("pair");
    LuaStackGuard check(lua.L());
    // pair("ab", "c") returns "abc" and 2 + 1 = 3. A tuple takes both results, a single type takes
    // the first, and a call without a type only tells whether it succeeded.
    auto both = pair.Call<std::tuple<std::string, int>>("ab", "c");
    ASSERT_TRUE(both);
    EXPECT_EQ(*both, std::make_tuple(std::string("abc"), 3));
    EXPECT_EQ(pair.Call<std::string>("x", "y"), "xy");
    EXPECT_TRUE(pair.Call("x", "y"));
    EXPECT_EQ(lua.GetFunction("bad").Call<int>(), std::nullopt);
    EXPECT_NE(LastError().find("number expected, got table"), std::string::npos) << LastError();
}

TEST_F(Callbacks, NumberCallsLeaveTheStackAsFoundOnEveryOutcome) {
    // Calls with numbers and texts keep their place on the stack relative to
    // its top: every outcome, with and without a self table, must end level.
    Run("obj = {k = 10} function obj.add(self, x) return self.k + x end "
        "function twice(x) return 2 * x end function fails(x) error('no ' .. x) end "
        "function text(x) return 'x' end function none() end");
    LuaTable self = lua.GetTable("obj");
    lua_State* L = lua.L();
    lua_pushinteger(L, 77);  // something below, as a caller in the middle of its work has
    {
        LuaStackGuard check(L);
        EXPECT_EQ(self.GetFunction("add").WithSelf(self).Call<double>(5), 15);
        EXPECT_EQ(lua.GetFunction("twice").Call<int>(21), 42);
        EXPECT_EQ(lua.GetFunction("twice").Call<int>(std::string("4")), 8);
        EXPECT_TRUE(lua.GetFunction("none").Call(1, true, "a"));
        EXPECT_EQ(lua.GetFunction("fails").Call<int>(3), std::nullopt);
        EXPECT_NE(LastError().find("no 3"), std::string::npos) << LastError();
        EXPECT_NE(LastError().find("stack traceback"), std::string::npos) << LastError();
        // With self passed first, x is the table and 1.5 is dropped, so here it is the
        // concatenation itself that raises the error.
        EXPECT_FALSE(lua.GetFunction("fails").WithSelf(self).Call(1.5));
        EXPECT_EQ(lua.GetFunction("text").Call<int>(1), std::nullopt);
        EXPECT_NE(LastError().find("number expected, got string"), std::string::npos) << LastError();
        EXPECT_EQ(lua.GetFunction("none").Call<bool>(), std::nullopt);  // nil is no boolean
    }
    // A level top does not show that the slots below were left alone, so the 77 pushed first is
    // read back.
    EXPECT_EQ(lua_tointeger(L, -1), 77);
    lua_pop(L, 1);
}

TEST_F(Callbacks, OneShotCallbacksReleaseTheirReferences) {
    Run("fired = 0");
    // Settles references that are still waiting to be released, so that the count taken next is a
    // steady baseline.
    lua.Collect();
    const int before = lua.RegistryRefCount();
    for (int i = 0; i < 10000; ++i) {
        Run("Test.Keep(function(n) fired = fired + n end)");
        LuaStackGuard check(lua.L());
        // Each pass makes a new function and a new reference. CallOnce gives the reference back,
        // so the handles piling up in kept hold none of them and the count can return to its
        // start.
        kept.back().CallOnce(1);
        EXPECT_FALSE(kept.back());  // every copy is released
    }
    kept.clear();
    EXPECT_EQ(lua.RegistryRefCount(), before);
    EXPECT_EQ(Eval<int>("return fired"), 10000);

    // The same through a one-shot delegate.
    Run("f = function() fired = fired + 1 end");
    auto once = lua::MakeDelegate<void()>(lua.GetFunction("f"), lua::CallbackLife::OneShot);
    EXPECT_GT(lua.RegistryRefCount(), before);
    once();
    EXPECT_EQ(lua.RegistryRefCount(), before);
    log.Clear();
    once();  // a second call finds the reference released
    EXPECT_EQ(Eval<int>("return fired"), 10001);
    EXPECT_NE(LastError().find("released"), std::string::npos);
}

TEST_F(Callbacks, HandlesDroppedOnAnotherThreadAreReleasedOnTheStatesThread) {
    Run("function f() return 1 end");
    const int before = lua.RegistryRefCount();
    LuaFunction f = lua.GetFunction("f");
    LuaTable t = lua.CreateTable();
    EXPECT_EQ(lua.RegistryRefCount(), before + 2);
    // Moving both handles into the thread leaves it their only owner. Its Reset calls only queue
    // the releases, so the count stays at before + 2 until Collect on the state's thread works off
    // the queue.
    std::thread worker([f = std::move(f), t = std::move(t)]() mutable {
        EXPECT_FALSE(f.Call());  // calls belong to the state's thread
        f.Reset();
        t.Reset();
    });
    worker.join();
    EXPECT_NE(LastError().find("used off the Lua state's thread"), std::string::npos);
    EXPECT_EQ(lua.RegistryRefCount(), before + 2);  // queued, not yet released
    lua.Collect();
    EXPECT_EQ(lua.RegistryRefCount(), before);
}

TEST_F(Callbacks, CallsBackIntoLuaFromInsideACoroutine) {
    // The bound function runs on the coroutine's stack; calls it makes into Lua use that stack too.
    lua.Module("Test").Function("Apply", [](LuaFunction f, int x) { return f.Call<int>(x).value_or(-1); });
    // The first Apply gives 2 * 3 = 6 and the second 1, so the yield hands 7 to co(). A failed
    // inner call would enter the sum as -1.
    EXPECT_EQ(Eval<int>("local co = coroutine.wrap(function() "
                        "  local r = Test.Apply(function(x) return x * 3 end, 2) "
                        "  coroutine.yield(r + Test.Apply(function(x) return x end, 1)) "
                        "end) return co()"),
              7);
}

// The handle is declared outside the block, so the state is destroyed while the handle still
// exists. It then tests false, and a call is refused with a logged message rather than reaching
// into the closed state.
TEST(CallbacksAfterClose, HandleThatOutlivesItsStateDoesNothing) {
    testing_support::CapturedLog log;
    LuaFunction survivor;
    {
        lua::LuaState lua;
        ASSERT_TRUE(lua.DoString("function f() return 1 end"));
        survivor = lua.GetFunction("f");
    }
    EXPECT_FALSE(survivor);
    EXPECT_FALSE(survivor.Call());
    EXPECT_TRUE(log.HasContaining("the Lua state is closed"));
}

}  // namespace
