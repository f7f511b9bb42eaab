/*
 * Drives Lua timers, coroutines and phase handlers by hand and checks when they fire. Frames
 * stands in for an engine loop, sending fixed update, update and late update in that order for
 * each frame; the scripts count in Lua globals, which the tests read between frames. The last two
 * tests concern the support scripts: their built-in copies must equal the source files, and a
 * state loads them through its file loader on Start, without which the driver has nothing to bind
 * to.
 */
#include <gtest/gtest.h>
#include "support/SourceTree.h"

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "runtime/lua/LuaTestFixture.h"

namespace {

using lua::FramePhase;
using lua_test::LuaTest;

// The source tree's support folder. (This file's own path may be relative to
// the build folder when the compile cache rewrites paths, so it is not used.)
const std::string kSupportFolder =
    (std::filesystem::path(testing_support::ContentDir()).parent_path() / "src/runtime/lua/support").string();

class FrameDriver : public LuaTest {
protected:
    void SetUp() override {
        driver = std::make_unique<lua::LuaFrameDriver>(lua);
        ASSERT_TRUE(driver->IsBound()) << LastError();
    }
    // Frames of `dt` seconds (real time runs at half speed when scale is 2).
    void Frames(int count, float dt = 0.1f, float unscaled = 0.1f) {
        for (int i = 0; i < count; ++i) {
            testing_support::LuaStackGuard check(lua.L());
            driver->Update(FramePhase::FixedUpdate, dt, unscaled);
            driver->Update(FramePhase::Update, dt, unscaled);
            driver->Update(FramePhase::LateUpdate, dt, unscaled);
        }
    }
    std::unique_ptr<lua::LuaFrameDriver> driver;
};

// The first timer is due at 0.25, 0.5 and 0.75 s. Three frames reach 0.3 s and fire it once; the
// 0.5 s frame takes it to 0.8 s and fires it twice more, which uses up its loops. The unscaled
// timer has passed 0.25 s after the same three frames and, given no loops, runs once.
TEST_F(FrameDriver, SecondsTimersCountTheirPhasesTime) {
    Run("calls, real = 0, 0 "
        "t = Timer.New{ seconds = 0.25, loops = 3, fn = function() calls = calls + 1 end }:Start() "
        "Timer.New{ seconds = 0.25, unscaled = true, fn = function() real = real + 1 end }:Start()");
    Frames(2);  // 0.2 s
    EXPECT_EQ(Eval<int>("return calls"), 0);
    Frames(1);  // 0.3 s
    EXPECT_EQ(Eval<int>("return calls"), 1);
    Frames(1, 0.5f, 0.05f);  // one long frame covers two intervals; real time barely moves
    EXPECT_EQ(Eval<int>("return calls"), 3);
    EXPECT_FALSE(Eval<bool>("return t:IsRunning()"));
    Frames(10);
    EXPECT_EQ(Eval<int>("return calls"), 3);  // three loops, then it stops
    EXPECT_EQ(Eval<int>("return real"), 1);
}

// Six frames give the two-frame timer 6 / 2 = 3 calls, and loops = -1 lets it go on without end,
// while the other stops after 2. Its self table is handed to owner.Tick as the first argument.
TEST_F(FrameDriver, FrameTimersCountTicksOfTheirPhase) {
    Run("late, every = 0, 0 "
        "Timer.New{ frames = 2, loops = -1, phase = 'LateUpdate', fn = function() late = late + 1 end }:Start() "
        "owner = { n = 0 } function owner.Tick(self) self.n = self.n + 1 end "
        "Timer.New{ frames = 1, loops = 2, fn = owner.Tick, self = owner }:Start()");
    Frames(6);
    EXPECT_EQ(Eval<int>("return late"), 3);
    EXPECT_EQ(Eval<int>("return owner.n"), 2);
}

// If the inner timer counted the tick that created it, both words would already be there after one
// frame.
TEST_F(FrameDriver, TimerStartedDuringATickStartsCountingOnTheNextOne) {
    Run("order = {} "
        "Timer.AfterFrames(1, function() "
        "  order[#order + 1] = 'first' "
        "  Timer.AfterFrames(1, function() order[#order + 1] = 'second' end) "
        "end)");
    Frames(1);
    EXPECT_EQ(Eval<std::string>("return table.concat(order, ',')"), "first");
    Frames(1);
    EXPECT_EQ(Eval<std::string>("return table.concat(order, ',')"), "first,second");
}

TEST_F(FrameDriver, FailingTimerIsLoggedAndKeepsRunning) {
    Run("n = 0 Timer.New{ frames = 1, loops = -1, fn = function() n = n + 1 error('tick failed') end }:Start() "
        "Timer.New{ frames = 1, loops = -1, fn = function() ok = (ok or 0) + 1 end }:Start()");
    Frames(2);
    EXPECT_EQ(Eval<int>("return n"), 2);
    EXPECT_EQ(Eval<int>("return ok"), 2);
    ASSERT_EQ(log.Errors().size(), 2u);
    EXPECT_NE(LastError().find("tick failed"), std::string::npos);
    EXPECT_NE(LastError().find("stack traceback"), std::string::npos);
    EXPECT_NE(ErrorOf("Timer.New{ fn = print }").find("exactly one of options.seconds and options.frames"),
              std::string::npos);
}

// Start runs the body at once up to its first wait, so the tag is there before a frame has run.
// The 0.3 s wait ends on the third 0.1 s frame, the two-frame wait two frames later. WaitUntil
// goes on waiting while go is nil. Fixed update comes first in a frame, so a wait for it begun
// after that point ends in the next frame, and the coroutine with it.
TEST_F(FrameDriver, CoroutinesRunToTheirFirstWaitAndResumeWhenItEnds) {
    Run("steps = {} "
        "co = Coroutine.Start(function(tag) "
        "  steps[#steps + 1] = tag "
        "  Coroutine.WaitSeconds(0.3) steps[#steps + 1] = 'seconds' "
        "  Coroutine.WaitFrames(2) steps[#steps + 1] = 'frames' "
        "  Coroutine.WaitUntil(function() return go end) steps[#steps + 1] = 'until' "
        "  Coroutine.WaitForFixedUpdate() steps[#steps + 1] = 'fixed' "
        "end, 'start')");
    auto steps = [&] { return Eval<std::string>("return table.concat(steps, ',')"); };
    EXPECT_EQ(steps(), "start");
    Frames(2);
    EXPECT_EQ(steps(), "start");
    Frames(1);
    EXPECT_EQ(steps(), "start,seconds");
    Frames(1);
    EXPECT_EQ(steps(), "start,seconds");
    Frames(1);
    EXPECT_EQ(steps(), "start,seconds,frames");
    Frames(3);
    EXPECT_EQ(steps(), "start,seconds,frames");
    Run("go = true");
    Frames(1);
    EXPECT_EQ(steps(), "start,seconds,frames,until");
    EXPECT_TRUE(Eval<bool>("return Coroutine.IsRunning(co)"));
    Frames(1);
    EXPECT_EQ(steps(), "start,seconds,frames,until,fixed");
    EXPECT_FALSE(Eval<bool>("return Coroutine.IsRunning(co)"));
}

TEST_F(FrameDriver, FailingCoroutineEndsAloneWithItsTraceback) {
    Run("after = 0 "
        "Coroutine.Start(function() Coroutine.WaitFrames(1) error('routine failed') end) "
        "stopped = Coroutine.Start(function() Coroutine.WaitFrames(1) after = -1 end) "
        "Coroutine.Stop(stopped) "
        "Coroutine.Start(function() Coroutine.WaitFrames(2) after = 1 end)");
    Frames(2);
    EXPECT_EQ(Eval<int>("return after"), 1);
    // Only the failing coroutine logs an error; the one waiting two frames still runs to its end
    // and sets after to 1.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(LastError().find("routine failed"), std::string::npos);
    EXPECT_NE(LastError().find("stack traceback"), std::string::npos);
    EXPECT_NE(ErrorOf("Coroutine.WaitFrames(1)").find("must run inside Coroutine.Start"), std::string::npos);
}

TEST_F(FrameDriver, PhaseHandlersTakeTheirSelfAndCanBeRemoved) {
    Run("h = { n = 0, dt = 0 } function h.OnLate(self, dt) self.n = self.n + 1 self.dt = dt end "
        "Frame.Add('LateUpdate', h.OnLate, h)");
    Frames(2, 0.5f);
    EXPECT_EQ(Eval<int>("return h.n"), 2);
    EXPECT_EQ(Eval<double>("return h.dt"), 0.5);
    // Frame.time grows once per frame and not once per phase: two frames of 0.5 s give 1.0.
    EXPECT_EQ(Eval<double>("return Frame.time"), 1.0);
    Run("assert(Frame.Remove('LateUpdate', h.OnLate, h))");
    Frames(2);
    EXPECT_EQ(Eval<int>("return h.n"), 2);
}

// The reset on the other thread only queues the release, hence before + 1. No Collect is called
// here: the frame's updates have to do the releasing.
TEST_F(FrameDriver, EachTickReleasesReferencesDroppedOnOtherThreads) {
    const int before = lua.RegistryRefCount();
    std::thread([table = lua.CreateTable()]() mutable { table.Reset(); }).join();
    EXPECT_EQ(lua.RegistryRefCount(), before + 1);
    Frames(1);
    EXPECT_EQ(lua.RegistryRefCount(), before);
}

// A support script changed in the source folder without renewing its built-in copy stops matching
// here.
TEST(SupportScripts, BuiltInCopiesMatchTheSources) {
    auto folder = lua::SupportFolderLoader(kSupportFolder);
    for (const lua::SupportScript& script : lua::SupportScripts()) {
        auto source = folder(std::string(script.name));
        ASSERT_TRUE(source) << script.name << " not found under " << kSupportFolder;
        EXPECT_EQ(*source, script.source) << script.name << " differs from its built-in copy";
    }
}

TEST(SupportScripts, StateStartsThemThroughItsLoader) {
    testing_support::CapturedLog log;
    lua::LuaState lua;
    std::vector<std::string> asked;
    auto support = lua::SupportFolderLoader(kSupportFolder);
    lua.SetFileLoader([&](const std::string& name) {
        asked.push_back(name);
        return support(name);
    });
    ASSERT_TRUE(lua.Start()) << (log.Errors().empty() ? "" : log.Errors().back());
    EXPECT_EQ(asked, (std::vector<std::string>{"support/init", "support/frame", "support/timer", "support/coroutine"}));

    lua::LuaState bare;
    // This loader finds nothing, and the built-in copies do not fill in for it, so Start answers
    // false.
    bare.SetFileLoader([](const std::string&) { return std::nullopt; });
    EXPECT_FALSE(bare.Start());
    lua::LuaFrameDriver driver(bare);
    EXPECT_FALSE(driver.IsBound());
    driver.Update(FramePhase::Update, 0.1f, 0.1f);  // does nothing
}

}  // namespace
