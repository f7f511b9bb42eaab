/*
 * Runs coroutines on a behaviour and checks where in the frame each wait resumes, what ends a
 * routine and what its waiters see. The fixture's Host notes its update calls in a list, and most
 * ordering tests let their routines write to the same list, so one comparison shows both in
 * sequence. Frame() advances the player by one step, and Take() hands over the list and empties
 * it, so a comparison covers what happened since the last Take(). Time moves by these steps, which
 * turns waits in seconds into exact frame counts.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Time.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

using Calls = std::vector<std::string>;

// Notes its Update, LateUpdate and FixedUpdate so routine steps can be placed in the frame.
class Host : public Behaviour {
public:
    explicit Host(Calls* out_) : out(out_) {}
    Calls* out;

private:
    void FixedUpdate() override { out->push_back("FixedUpdate"); }
    void Update() override { out->push_back("Update"); }
    void LateUpdate() override { out->push_back("LateUpdate"); }
};

// Sets a flag when the coroutine frame holding it is destroyed.
struct FrameGuard {
    bool* destroyed;
    ~FrameGuard() { *destroyed = true; }
};

// Can be awaited because it has keepWaiting(). It counts down before comparing, so 3 answers true,
// true, false: the wait ends at the third poll.
struct Countdown {
    int left;
    bool keepWaiting() { return --left > 0; }
};

// The name is taken by value, so the coroutine keeps its own copy; a reference to the caller's
// temporary would dangle after the first wait.
Routine Steps(Calls* out, std::string name, int count) {
    for (int i = 0; i < count; ++i) {
        out->push_back(name + " " + std::to_string(i));
        co_await NextFrame();
    }
    out->push_back(name + " done");
}

class Routines : public testing_support::EngineTest {
public:
    // Declared before the object and the host because the host is built with its address. Members
    // are destroyed in reverse order, so the list also outlives these two pointers.
    Calls calls;
    std::shared_ptr<GameObject> object = GameObject::Create("Host");
    std::shared_ptr<Host> host = object->AddComponent<Host>(&calls);
    // One fixed step per frame.
    void Frame() { player().Step(0.02f); }
    // Moves the contents out but leaves the list itself in place, so the pointers held by the host
    // and by running routines stay valid.
    Calls Take() { return std::exchange(calls, {}); }
};

}  // namespace

TEST_F(Routines, RunAtOnceUntilTheFirstWaitThenAfterUpdateOfEachFrame) {
    // The first step runs inside StartCoroutine itself, so "r 0" is there before any frame.
    auto handle = host->StartCoroutine(Steps(&calls, "r", 2));
    EXPECT_EQ(Take(), (Calls{"r 0"}));
    EXPECT_TRUE(handle.running());
    Frame();
    EXPECT_EQ(Take(), (Calls{"FixedUpdate", "Update", "r 1", "LateUpdate"}));
    Frame();
    EXPECT_EQ(Take(), (Calls{"FixedUpdate", "Update", "r done", "LateUpdate"}));
    EXPECT_FALSE(handle.running());
}

TEST_F(Routines, EachWaitResumesAtItsPlaceInTheFrame) {
    struct Case {
        const char* name;
        // A plain function pointer, so these lambdas cannot capture. What a routine needs comes in
        // as a parameter, which is copied into the coroutine and stays valid after the lambda
        // object is gone; captures would not.
        Routine (*make)(Calls*);
        Calls frame1;
    };
    static const Case cases[] = {
        {"next frame",
         [](Calls* out) -> Routine {
             co_await NextFrame();
             out->push_back("resumed");
         },
         {"FixedUpdate", "Update", "resumed", "LateUpdate", "end"}},
        {"end of frame",
         [](Calls* out) -> Routine {
             co_await WaitForEndOfFrame();
             out->push_back("resumed");
         },
         {"FixedUpdate", "Update", "LateUpdate", "end", "resumed"}},
        {"fixed update",
         [](Calls* out) -> Routine {
             co_await WaitForFixedUpdate();
             out->push_back("resumed");
         },
         {"FixedUpdate", "resumed", "Update", "LateUpdate", "end"}},
    };
    // Marks the render stage in each frame. It is added once and serves all the cases, and it
    // shows that an end-of-frame wait resumes after rendering.
    player().AddHook(PlayerHook::Render, [this] { calls.push_back("end"); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->StartCoroutine(c.make(&calls));
        Frame();
        EXPECT_EQ(Take(), c.frame1);
    }
}

TEST_F(Routines, StartedDuringUpdateWaitsForTheNextFrame) {
    class Starter : public Behaviour {
    public:
        explicit Starter(Calls* out_) : out(out_) {}
        Calls* out;

    private:
        void Update() override {
            // The check on the frame count starts the routine in the first frame alone, not again
            // at each Update.
            if (Time::frameCount() == 1) StartCoroutine(Steps(out, "s", 1));
        }
    };
    object->AddComponent<Starter>(&calls);
    Frame();
    // "s 0" is written during Update, but the wait must not end in the pass that follows Update in
    // this same frame; otherwise "s done" would appear here too.
    EXPECT_EQ(Take(), (Calls{"FixedUpdate", "Update", "s 0", "LateUpdate"}));
    Frame();
    EXPECT_EQ(Take(), (Calls{"FixedUpdate", "Update", "s done", "LateUpdate"}));
}

TEST_F(Routines, ScaledSecondsStopWithTimeScaleZeroWhileRealSecondsGoOn) {
    bool scaledDone = false, realDone = false;
    auto scaled = [](bool* done) -> Routine {
        co_await WaitForSeconds(0.1f);
        *done = true;
    };
    auto real = [](bool* done) -> Routine {
        co_await WaitForSecondsRealtime(0.1f);
        *done = true;
    };
    host->StartCoroutine(scaled(&scaledDone));
    host->StartCoroutine(real(&realDone));
    // Four frames make 0.08 s, still short of the 0.1 s both routines wait for.
    RunFrames(4, 0.02f);
    EXPECT_FALSE(scaledDone);
    EXPECT_FALSE(realDone);
    RunFrames(1, 0.02f);  // 0.1 s of both clocks
    EXPECT_TRUE(scaledDone);
    EXPECT_TRUE(realDone);

    scaledDone = realDone = false;
    Time::SetTimeScale(0);
    host->StartCoroutine(scaled(&scaledDone));
    host->StartCoroutine(real(&realDone));
    RunFrames(10, 0.02f);
    EXPECT_FALSE(scaledDone);
    EXPECT_TRUE(realDone);
    Time::SetTimeScale(1);
    // The ten frames at scale zero added nothing to the scaled wait, so it still needs its full
    // five frames of 0.02 s.
    RunFrames(5, 0.02f);
    EXPECT_TRUE(scaledDone);
}

TEST_F(Routines, ZeroSecondsStillWaitsOneFrame) {
    bool done = false;
    host->StartCoroutine([](bool* flag) -> Routine {
        // Zero seconds have already passed, yet the routine gives up the rest of this frame,
        // unlike a WaitUntil whose condition already holds.
        co_await WaitForSeconds(0);
        *flag = true;
    }(&done));
    EXPECT_FALSE(done);
    Frame();
    EXPECT_TRUE(done);
}

TEST_F(Routines, ConditionsAndCustomWaitsArePolledOncePerFrame) {
    int polls = 0;
    bool open = false;
    bool untilDone = false, whileDone = false, customDone = false;
    host->StartCoroutine([](int* p, bool* gate, bool* done) -> Routine {
        // Counts its own calls, so the test can tell one poll per frame from several.
        co_await WaitUntil([p, gate] {
            ++*p;
            return *gate;
        });
        *done = true;
    }(&polls, &open, &untilDone));
    host->StartCoroutine([](bool* gate, bool* done) -> Routine {
        // The same gate with the sense reversed, so both waits must end in the same frame.
        co_await WaitWhile([gate] { return !*gate; });
        *done = true;
    }(&open, &whileDone));
    host->StartCoroutine([](bool* done) -> Routine {
        Countdown countdown{3};
        co_await countdown;
        *done = true;
    }(&customDone));
    EXPECT_EQ(polls, 1);  // checked when the wait begins
    RunFrames(3, 0.02f);
    // One poll when the wait began plus one in each of three frames.
    EXPECT_EQ(polls, 4);
    EXPECT_FALSE(untilDone);
    EXPECT_FALSE(whileDone);
    EXPECT_TRUE(customDone);  // false on the third poll: at once, then two frames
    open = true;
    Frame();
    EXPECT_TRUE(untilDone);
    EXPECT_TRUE(whileDone);
}

TEST_F(Routines, AlreadyTrueConditionDoesNotWait) {
    bool done = false;
    host->StartCoroutine([](bool* flag) -> Routine {
        co_await WaitUntil([] { return true; });
        *flag = true;
    }(&done));
    EXPECT_TRUE(done);
}

TEST_F(Routines, SharedPointerToACustomWaitIsPolled) {
    // Starting at 2, the poll at the start leaves 1 and waits; the poll in the next frame reaches
    // 0 and ends the wait.
    auto countdown = std::make_shared<Countdown>(Countdown{2});
    bool done = false;
    host->StartCoroutine([](std::shared_ptr<Countdown> wait, bool* flag) -> Routine {
        co_await wait;
        *flag = true;
    }(countdown, &done));
    EXPECT_FALSE(done);
    Frame();
    EXPECT_TRUE(done);
}

namespace {
Routine Child(Calls* out, bool fail) {
    out->push_back("child start");
    co_await NextFrame();
    if (fail) throw std::runtime_error("child failed");
    out->push_back("child end");
}
Routine Parent(Calls* out, bool fail) {
    out->push_back("parent start");
    try {
        // An exception that leaves the child is thrown again at this co_await, so an ordinary try
        // block in the parent can catch it.
        co_await Child(out, fail);
    } catch (const std::exception& e) {
        out->push_back(std::string("parent caught ") + e.what());
    }
    out->push_back("parent end");
}
}  // namespace

TEST_F(Routines, NestedRoutineRunsLikeACall) {
    host->StartCoroutine(Parent(&calls, false));
    EXPECT_EQ(Take(), (Calls{"parent start", "child start"}));
    Frame();
    // The parent goes on as soon as the child ends, in the same frame; nesting costs no extra
    // frame.
    EXPECT_EQ(Take(), (Calls{"FixedUpdate", "Update", "child end", "parent end", "LateUpdate"}));
}

TEST_F(Routines, NestedRoutineExceptionReachesTheParent) {
    host->StartCoroutine(Parent(&calls, true));
    Frame();
    EXPECT_EQ(Take(), (Calls{"parent start", "child start", "FixedUpdate", "Update", "parent caught child failed",
                             "parent end", "LateUpdate"}));
    // The parent handled the exception, so it must not be logged as one that ended a routine.
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

TEST_F(Routines, AwaitingAHandleResumesWhenThatRoutineEnds) {
    auto worker = host->StartCoroutine(Steps(&calls, "w", 2));
    host->StartCoroutine([](RoutineHandle other, Calls* out) -> Routine {
        co_await other;
        out->push_back("waiter resumed");
    }(worker, &calls));
    RunFrames(2, 0.02f);
    Calls frames = Take();
    auto done = std::find(frames.begin(), frames.end(), "w done");
    ASSERT_NE(done, frames.end());
    // The waiter resumes directly after the awaited routine ends, before LateUpdate of that frame.
    EXPECT_EQ(*(done + 1), "waiter resumed");

    // A stopped routine also releases its waiters.
    auto forever = host->StartCoroutine([]() -> Routine {
        for (;;) co_await NextFrame();
    }());
    bool released = false;
    host->StartCoroutine([](RoutineHandle other, bool* flag) -> Routine {
        co_await other;
        *flag = true;
    }(forever, &released));
    host->StopCoroutine(forever);
    // No frame runs after StopCoroutine, so the waiter was released within that call.
    EXPECT_TRUE(released);
}

TEST_F(Routines, EndWhenStoppedDisabledDeactivatedOrDestroyed) {
    struct Case {
        const char* name;
        void (*end)(Routines&, const RoutineHandle&);
        // The routine counts one step when it starts and one in the single frame before the end
        // action, which makes 2. A 3 means it still ran once after the action.
        int stepsInTheEnd;
    };
    static const Case cases[] = {
        {"StopCoroutine", [](Routines& t, const RoutineHandle& h) { t.host->StopCoroutine(h); }, 2},
        {"StopAllCoroutines", [](Routines& t, const RoutineHandle&) { t.host->StopAllCoroutines(); }, 2},
        {"behaviour disabled", [](Routines& t, const RoutineHandle&) { t.host->SetEnabled(false); }, 2},
        {"object deactivated", [](Routines& t, const RoutineHandle&) { t.object->SetActive(false); }, 2},
        // Destroy takes effect at the end of the frame: the routine still runs in that frame.
        {"object destroyed", [](Routines& t, const RoutineHandle&) { Object::Destroy(t.object); }, 3},
        {"object destroyed at once", [](Routines& t, const RoutineHandle&) { Object::DestroyImmediate(t.object); },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins with a cleared player and a new object and host. The end actions reach
        // these through the fixture, so they act on the current pair.
        player().Reset();
        calls.clear();
        object = GameObject::Create("Host");
        host = object->AddComponent<Host>(&calls);
        bool frameDestroyed = false;
        int steps = 0;
        auto handle = host->StartCoroutine([](bool* destroyed, int* count) -> Routine {
            // The loop below never ends by itself, so the guard's flag can be set just by
            // destroying the suspended coroutine.
            FrameGuard guard{destroyed};
            for (;;) {
                ++*count;
                co_await NextFrame();
            }
        }(&frameDestroyed, &steps));
        Frame();
        EXPECT_EQ(steps, 2);
        c.end(*this, handle);
        RunFrames(2, 0.02f);
        EXPECT_EQ(steps, c.stepsInTheEnd);
        EXPECT_TRUE(frameDestroyed);
        EXPECT_FALSE(handle.running());
    }
}

TEST_F(Routines, RoutineThatStopsItselfEndsAtItsNextWait) {
    RoutineHandle self;
    bool afterStop = false, afterWait = false;
    self = host->StartCoroutine([](Host* owner, RoutineHandle* me, bool* a, bool* b) -> Routine {
        // The handle is assigned after StartCoroutine returns, while the code up to the first wait
        // runs inside that call. Waiting once makes sure that *me refers to this routine.
        co_await NextFrame();
        // The routine is running its own code here, so the stop takes hold at the next wait: the
        // line after this still runs, the one after the wait does not.
        owner->StopCoroutine(*me);
        *a = true;
        co_await NextFrame();
        *b = true;
    }(host.get(), &self, &afterStop, &afterWait));
    RunFrames(3, 0.02f);
    EXPECT_TRUE(afterStop);
    EXPECT_FALSE(afterWait);
    EXPECT_FALSE(self.running());
}

TEST_F(Routines, ThrowingRoutineIsLoggedAndEndsWhileOthersGoOn) {
    host->StartCoroutine([]() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("routine failed");
    }());
    // Started after the routine that throws, with three steps that need all three frames, so it
    // has to survive the exception to write "o done".
    auto other = host->StartCoroutine(Steps(&calls, "o", 3));
    RunFrames(3, 0.02f);
    EXPECT_EQ(log.Messages(LogType::Exception), (std::vector<std::string>{"routine failed"}));
    EXPECT_NE(std::find(calls.begin(), calls.end(), "o done"), calls.end());
}

TEST_F(Routines, CannotStartOnAnInactiveObject) {
    object->SetActive(false);
    bool ran = false;
    auto handle = host->StartCoroutine([](bool* flag) -> Routine {
        *flag = true;
        co_return;
    }(&ran));
    // Creating the Routine runs none of its body; that is left to StartCoroutine, which refuses
    // here.
    EXPECT_FALSE(ran);
    EXPECT_FALSE(handle.running());
    EXPECT_TRUE(log.Has(LogType::Error,
                        "StartCoroutine on \"Host\": the object is inactive or the behaviour is disabled or "
                        "destroyed, so the routine does not run"));
}

TEST_F(Routines, AwaitingAScaledWaitOfOneSecondTakesFiftyFixedFrames) {
    bool done = false;
    int frames = 0;
    host->StartCoroutine([](bool* flag) -> Routine {
        co_await WaitForSeconds(1.0f);
        *flag = true;
    }(&done));
    // Each check that finds the wait unfinished adds one to frames and answers false through the
    // comma. 1.0 s in steps of 0.02 s gives 50; a rounded sum that fell just short of 1 would show
    // up as 51.
    EXPECT_TRUE(RunUntil([&] { return done || (++frames, false); }, 100, 0.02f));
    EXPECT_EQ(frames, 50);
}
