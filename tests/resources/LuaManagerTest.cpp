// The Lua host: the start-up worker, the linked C modules, StartLua running
// Main.lua out of a packed code bundle, the per-frame driver and the lookups
// native code makes.
#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <thread>

#include "resources/Constants.h"
#include "resources/LuaBindings.h"
#include "resources/LuaHostFixture.h"

namespace {

using namespace lua_host_test;
using Kestrune::LuaBindings;
using Kestrune::LuaManager;

// Results are left in globals so the tests can read them back with Global after Main has returned.
// The coroutine sets its three flags strictly in order, so afterLateUpdate being true means that
// both earlier waits ended too. Local modules are copied into mainArgs because a chunk's locals
// cannot be reached from outside.
constexpr const char* kGardenMain = R"lua(
local util = require("Garden.Util")      -- read from the bundle of module Garden
local helper = require("Common.Helper")  -- no module Common: read from the first bundle
mainCalls = 0
Garden = Garden or {}
Garden.Storage = { coins = 3 }
function createTable() return { made = true } end
function Main(id, name, updateBytes)
    mainCalls = mainCalls + 1
    mainArgs = { id = id, name = name, updateBytes = updateBytes, answer = util.answer, greeting = helper.greeting }
    Coroutine.Start(function()
        Coroutine.WaitFrames(2)
        afterTwoFrames = true
        Coroutine.WaitForFixedUpdate()
        afterFixedUpdate = true
        Coroutine.WaitForLateUpdate()
        afterLateUpdate = true
    end)
end
)lua";

// Packed once for the whole test binary.
const fs::path& Packed() {
    // A function-local static packs on the first call, and later calls return the same folder.
    // Besides the working Garden module there is one module for each way a start can go wrong:
    // Broken does not compile, Failing raises while Main runs, and NoMain loads but leaves no Main
    // to call.
    static const fs::path root = PackModules({
        {"Garden",
         {{"Main.lua", kGardenMain},
          {"Garden/Util.lua", "return { answer = 42 }\n"},
          {"Common/Helper.lua", "return { greeting = 'hello' }\n"}}},
        {"Broken", {{"Main.lua", "function Main(id, name\n"}}},
        {"Failing", {{"Main.lua", "function Main() error('Main gave up') end\n"}}},
        {"NoMain", {{"Main.lua", "local x = 1\n"}}},
    });
    return root;
}

// LuaBindings is shared by the whole process, while a binder belongs to one test and may capture
// that test's locals by reference. Each name added here is therefore remembered and removed with
// the fixture; a leftover test.broken would fail the start-up of later hosts as well.
class LuaHost : public LuaHostTest {
protected:
    ~LuaHost() override {
        for (const auto& name : binders) LuaBindings::Remove(name);
    }
    // Call it before MakeHost: the binders run on the new host's start-up worker, so one added
    // later may come too late for that host.
    void AddBinder(const std::string& name, LuaBindings::Binder binder) {
        binders.push_back(name);
        LuaBindings::Add(name, std::move(binder));
    }
    std::vector<std::string> binders;
};

TEST_F(LuaHost, StartUpWorkerRunsOffTheMainThreadAndOpensTheLinkedCModules) {
    // The worker fills the promise from inside a binder. A second set_value would throw, so the
    // test also relies on the binder running once for this host.
    std::promise<std::thread::id> workerThread;
    AddBinder("test.thread", [&](lua::LuaState&) { workerThread.set_value(std::this_thread::get_id()); });
    MakeHost();
    ASSERT_TRUE(WaitForWorker());
    ASSERT_EQ(host->initState(), LuaManager::InitState::Completed);
    EXPECT_NE(workerThread.get_future().get(), std::this_thread::get_id());

    // Every snippet returns a string so that one table of cases fits all modules. Worked values:
    // 12 is 1100 and 10 is 1010 in binary, so band gives 1000, which is 8; the lpeg pattern skips
    // "ab" and captures the one character after it, "c"; cjson.safe answers nil for bad JSON where
    // plain cjson would raise.
    struct Case {
        const char* code;
        const char* expected;
    } cases[] = {
        {"return require('cjson').encode({ a = 1 })", "{\"a\":1}"},
        {"return tostring(require('cjson.safe').decode('{'))", "nil"},
        {"local lpeg = require('lpeg') return tostring(lpeg.match(lpeg.P('ab') * lpeg.C(lpeg.P(1)), 'abc'))", "c"},
        {"return tostring(bit.band(12, 10))", "8"},
        {"return tostring(require('socket.core').gettime() > 1e9)", "true"},
        {"return type(Kestrune.LuaHelper.GetLuaManager)", "function"},
    };
    for (const Case& c : cases) EXPECT_EQ(Global<std::string>(c.code).value_or("(no result)"), c.expected) << c.code;

    // These modules are not linked in, and each must be reported by exactly one warning. The space
    // after the name in the search text keeps a short name such as "pb" from matching a longer one
    // that starts the same way.
    for (const char* missing : {"pb", "sproto.core", "protobuf.c", "struct"}) {
        int warnings = 0;
        for (const auto& line : log.Warnings())
            if (line.find(std::string("Lua C module ") + missing + " ") != std::string::npos) ++warnings;
        EXPECT_EQ(warnings, 1) << missing;
    }
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

TEST_F(LuaHost, StartLuaRunsMainFromThePackedCodeBundle) {
    // The packed files have to be on the device before AddLuaBundle, which does not add a bundle
    // whose file is missing.
    Install(Packed(), "Garden");
    MakeHost();
    host->AddLuaPath("Garden");
    host->AddLuaBundle("Garden");
    EXPECT_FALSE(host->CreateLuaTable()) << "no tables before Main has returned";

    EXPECT_EQ(StartAndWait(1, "Garden", 5'000'000'000LL), true);
    EXPECT_TRUE(host->isStartLuaMain());
    EXPECT_EQ(Global<int>("return mainArgs.id"), 1);
    EXPECT_EQ(Global<std::string>("return mainArgs.name"), "Garden");
    // 5,000,000,000 - 4,294,967,296 (2^32) = 705,032,704. A total of 4 GiB or more therefore
    // reaches the scripts wrapped, not clamped.
    EXPECT_EQ(Global<double>("return mainArgs.updateBytes"), 705032704.0) << "the low 32 bits of 5,000,000,000";
    EXPECT_EQ(Global<int>("return mainArgs.answer"), 42);
    EXPECT_EQ(Global<std::string>("return mainArgs.greeting"), "hello");
    // Comparing the whole list also shows that the state has no search path beyond those of
    // Garden.
    EXPECT_EQ(host->GetLuaEnv()->SearchPaths(), LuaManager::GetLuaPaths("Garden"));

    lua::LuaTable made = host->CreateLuaTable();
    ASSERT_TRUE(made);
    EXPECT_EQ(made.Get<bool>("made"), true);
    // The dotted name is walked table by table, from the global Garden to its field Storage.
    EXPECT_EQ(host->GetTable("Garden.Storage").Get<int>("coins"), 3);
    EXPECT_FALSE(log.HasErrorsOrExceptions()) << log.Errors().front();

    // A later module finds Lua running: false at once, and Main does not run again.
    std::optional<bool> again;
    // The callback runs inside StartLua, as the next check comes before any frame. The frames
    // after it give a wrongly queued second start time to show up in mainCalls.
    host->StartLua(2, "Match3", 0, [&again](bool started) { again = started; });
    EXPECT_EQ(again, false);
    RunFrames(3);
    EXPECT_EQ(Global<int>("return mainCalls"), 1);
}

TEST_F(LuaHost, PerFrameDriverTicksLuaInEachFramePhase) {
    Install(Packed(), "Garden");
    MakeHost();
    host->AddLuaBundle("Garden");
    ASSERT_EQ(StartAndWait(1, "Garden", 0), true);
    ASSERT_TRUE(host->GetLooper());
    EXPECT_TRUE(host->GetLooper()->IsBound());
    // Waiting for the last flag is enough, since the coroutine sets it after the other two.
    // Comparing with true inside Lua gives a real boolean even while the global is still nil.
    RunUntil([&] { return Global<bool>("return afterLateUpdate == true").value_or(false); }, 10, 0.02f);
    EXPECT_EQ(Global<bool>("return afterTwoFrames"), true);
    EXPECT_EQ(Global<bool>("return afterFixedUpdate"), true);
    EXPECT_EQ(Global<bool>("return afterLateUpdate"), true);
}

TEST_F(LuaHost, StartLuaBeforeTheWorkerIsDoneWaitsFrameByFrame) {
    // The promise holds the worker inside a binder until the test lets go, which makes "not ready
    // yet" a fixed state instead of a race. A shared_future is used because it can be copied into
    // the binder, whereas a plain future can only be moved.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    AddBinder("test.slow", [released](lua::LuaState&) { released.wait(); });
    Install(Packed(), "Garden");
    MakeHost();
    host->AddLuaBundle("Garden");

    std::optional<bool> answer;
    host->StartLua(1, "Garden", 0, [&answer](bool started) { answer = started; });
    // That these frames return at all shows that StartLua polls once per frame and does not block
    // the main thread on the worker.
    RunFrames(5);
    EXPECT_FALSE(answer.has_value());
    EXPECT_EQ(host->initState(), LuaManager::InitState::Running);
    EXPECT_FALSE(host->GetFunction("Main")) << "the state is the worker's until it is done";

    release.set_value();
    WaitForWorker();
    EXPECT_TRUE(RunUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer, true);
}

TEST_F(LuaHost, ClosingWhileStartingEndsTheStart) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    AddBinder("test.slow", [released](lua::LuaState&) { released.wait(); });
    MakeHost();
    std::optional<bool> answer;
    host->StartLua(1, "Garden", 0, [&answer](bool started) { answer = started; });
    RunFrames(2);
    // The worker is let go before Close, so the host does not shut down while a binder still holds
    // its worker thread.
    release.set_value();
    host->Close();
    RunFrames(5);
    // A start cut short by Close drops its callback: the caller gets neither true nor false.
    EXPECT_FALSE(answer.has_value());
    EXPECT_EQ(host->GetLuaStatePtr(), nullptr);
    EXPECT_EQ(host->GetLuaEnv(), nullptr);
}

TEST_F(LuaHost, FailedStartUpAnswersFalseInsteadOfWaitingForever) {
    // The exception is thrown on the worker thread. The host turns it into a logged error and the
    // state Failed, and the waiting start then answers false.
    AddBinder("test.broken", [](lua::LuaState&) { throw std::runtime_error("registration of Test broke"); });
    Install(Packed(), "Garden");
    MakeHost();
    host->AddLuaBundle("Garden");
    EXPECT_EQ(StartAndWait(1, "Garden", 0), false);
    EXPECT_EQ(host->initState(), LuaManager::InitState::Failed);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "[ERROR] registration of Test broke"));
    EXPECT_TRUE(log.HasContaining("scripts of module Garden cannot run"));
    EXPECT_FALSE(host->isStartLuaMain());
    EXPECT_FALSE(host->GetFunction("Main"));
    EXPECT_FALSE(host->GetTable("Garden.Storage"));
}

TEST_F(LuaHost, ScriptErrorsEndTheStartWithoutAnAnswer) {
    struct Case {
        const char* module;
        const char* logged;
    } cases[] = {
        {"Broken", "Main.lua:2: ')' expected"},
        {"Failing", "Main gave up"},
        {"NoMain", "defines no global function Main"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        Install(Packed(), c.module);
        MakeHost();
        host->AddLuaBundle(c.module);
        // No answer at all, unlike a failed start-up, which answers false. Code waiting for the
        // callback cannot tell a script error from a start that is still running.
        EXPECT_FALSE(StartAndWait(1, c.module, 0, 30).has_value());
        // The two flags part here: isStart is set once a start was begun, isStartLuaMain only once
        // Main has returned without an error.
        EXPECT_TRUE(host->isStart());
        EXPECT_FALSE(host->isStartLuaMain());
        EXPECT_FALSE(host->CreateLuaTable());
        EXPECT_TRUE(log.HasContaining(c.logged));
        // Each case needs a fresh host and an empty log, or the state and messages of one module
        // would carry over into the next.
        host->Close();
        engine::Object::DestroyImmediate(managersObject);
        log.Clear();
    }
}

TEST_F(LuaHost, MissingFunctionsAndTablesAnswerAbsent) {
    Install(Packed(), "Garden");
    MakeHost();
    host->AddLuaBundle("Garden");
    ASSERT_EQ(StartAndWait(1, "Garden", 0), true);
    // Garden exists but Garden.Texts does not, so the walk breaks off halfway. That answers an
    // empty function and a log line instead of a Lua error for indexing nil.
    EXPECT_FALSE(host->GetFunction("Garden.Texts.Get"));
    EXPECT_FALSE(host->GetTable("Garden.Nothing"));
    EXPECT_TRUE(log.HasContaining("Garden.Texts.Get"));
    EXPECT_TRUE(host->GetFunction("Main"));

    // A collection must leave the registry references held by native code as they are; only their
    // owners give them up.
    const int before = host->GetLuaEnv()->RegistryRefCount();
    host->LuaGC();
    EXPECT_EQ(host->GetLuaEnv()->RegistryRefCount(), before);
}

TEST_F(LuaHost, CreateLuaTableAnswersNothingWhenTheScriptsDefineNoCreateTable) {
    Install(Packed(), "Garden");
    MakeHost();
    host->AddLuaBundle("Garden");
    ASSERT_EQ(StartAndWait(1, "Garden", 0), true);
    // The function is fetched on first use, which has not happened yet.
    ASSERT_TRUE(host->GetLuaEnv()->DoString("createTable = nil"));
    // Main has returned, so the check that refuses tables before the start no longer applies. This
    // refusal comes from the failed lookup, which logs the name.
    EXPECT_FALSE(host->CreateLuaTable());
    EXPECT_TRUE(log.HasContaining("createTable"));
}

TEST_F(LuaHost, DeveloperModeStartsTheScriptsFromTheDeveloperFolder) {
    // Developer mode is global, and a failed ASSERT leaves the test early, so a destructor
    // switches it off on every way out.
    struct DeveloperModeGuard {
        ~DeveloperModeGuard() { Kestrune::Constants::SetDeveloperMode(false); }
    } developer;
    // The bundle is installed as well, to prove which source wins: with the bundled Garden.Util,
    // whose answer is 42, the developer Main would leave "Garden42" in started.
    Install(Packed(), "Garden");
    const fs::path folder = tempDir() / "dev-lua";
    WriteText(folder / "Main.lua", "local util = require('Garden.Util')\nfunction Main(id, name) started = name .. util.answer end\n");
    WriteText(folder / "Garden" / "Util.lua", "return { answer = ' from the developer folder' }\n");
    Kestrune::Constants::SetDeveloperMode(true, {folder.string()});
    MakeHost();
    host->AddLuaBundle("Garden");
    EXPECT_FALSE(host->GetLoader()->HasBundle("Garden")) << "bundles are left alone in developer mode";
    EXPECT_EQ(StartAndWait(1, "Garden", 0), true);
    EXPECT_EQ(Global<std::string>("return started"), "Garden from the developer folder");
    EXPECT_FALSE(log.HasErrorsOrExceptions()) << log.Errors().front();
}

TEST_F(LuaHost, LuaSeesTheHostThroughLuaHelperOnlyWhenManagersExist) {
    MakeHost();
    ASSERT_TRUE(WaitForWorker());
    // A host exists here, but LuaHelper finds it through Managers, which this test does not set.
    // Lua gets nil and a logged error, not a raised one.
    EXPECT_EQ(Global<bool>("return Kestrune.LuaHelper.GetLuaManager() == nil"), true);
    EXPECT_TRUE(log.HasContaining("[ERROR] LuaHelper.GetLuaManager: the Managers are not created yet"));
}

}  // namespace
