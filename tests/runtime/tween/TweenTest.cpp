/*
 * Checks the easing curves, single value tweens, delayed calls and sequences without an engine
 * frame loop: the tests feed time steps straight into the manager and compare plain local
 * variables. A tween reads and writes its local through a getter and a setter that hold a
 * reference to it, and callbacks record what happened in counters or lists. The manager is static,
 * so the fixture empties it around each test to keep one test's tweens out of the next. Most
 * expected numbers are the frame count times 0.02 s, put through a linear ease.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/tween/Ease.h"
#include "runtime/tween/Sequence.h"
#include "runtime/tween/TweenManager.h"
#include "runtime/tween/Tweener.h"
#include "support/CapturedLog.h"

namespace {

using tween::Ease;
using tween::LoopType;
using tween::TweenManager;

constexpr float kStep = 0.02f;

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { TweenManager::Reset(); }
    void TearDown() override { TweenManager::Reset(); }

    // Fixed steps of 0.02 s, like the test frame driver.
    void Run(int frames, float step = kStep) {
        // The first argument is scaled game time and the second unscaled time. Both get the same
        // step here; tests that need stopped game time call Update themselves with 0 first.
        for (int i = 0; i < frames; ++i) TweenManager::Update(step, step);
    }

    // The tween keeps a reference to value, so the variable has to outlive the last update that
    // writes it. The returned pointer may be dropped, as the manager goes on running the tween.
    std::shared_ptr<tween::Tweener<float>> FloatTo(float& value, float end, float duration) {
        return tween::To([&value] { return value; }, [&value](const float& v) { value = v; }, end, duration);
    }
};

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walks the enum by its number from 0, so InOutBounce has to stay the last entry; a curve
    // declared after it would not be tested.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const auto ease = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(tween::EaseName(ease)));
        EXPECT_NEAR(tween::Evaluate(ease, 0.0f), 0.0f, 1e-5f);
        EXPECT_NEAR(tween::Evaluate(ease, 1.0f), 1.0f, 1e-5f);
        // The name has to lead back to the same curve, which also catches two curves sharing one
        // name.
        EXPECT_EQ(tween::EaseFromName(tween::EaseName(ease)), ease);
    }
}

TEST(Ease, KnownValuesAndShapes) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},       {Ease::InQuad, 0.5f, 0.25f},    {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InCubic, 0.5f, 0.125f},  {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},   {Ease::InQuint, 0.5f, 0.03125f}, {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutSine, 1.0f / 3, 0.5f},  {Ease::InExpo, 0.9f, 0.5f},     {Ease::OutBounce, 1 / 2.75f, 1.0f},
        {Ease::InOutBounce, 0.5f, 0.5f},  {Ease::InOutElastic, 0.5f, 0.5f}, {Ease::OutCirc, 1.0f, 1.0f},
    };
    // The expected values can be worked out by hand from the usual formulas: OutSine at 1/3 is
    // sin(30 degrees) = 0.5, InExpo at 0.9 is 2^(10 * (0.9 - 1)) = 0.5, and OutBounce first
    // touches 1 at 1/2.75.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(tween::EaseName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(tween::Evaluate(c.ease, c.t), c.expected, 1e-4f);
    }
    // Back swings past its ends; elastic rings around the end.
    EXPECT_LT(tween::Evaluate(Ease::InBack, 0.3f), 0.0f);
    EXPECT_GT(tween::Evaluate(Ease::OutBack, 0.7f), 1.0f);
    EXPECT_GT(tween::Evaluate(Ease::OutElastic, 0.1f), 1.0f);
    // A larger overshoot swings further.
    EXPECT_GT(tween::Evaluate(Ease::OutBack, 0.7f, 3.0f), tween::Evaluate(Ease::OutBack, 0.7f));
    // The lookup is case sensitive, and an unknown name gives an empty optional rather than some
    // default curve.
    EXPECT_FALSE(tween::EaseFromName("outsine").has_value());
    EXPECT_FALSE(tween::EaseFromName("").has_value());
}

TEST_F(TweenTest, LinearFloatTweenFollowsFixedSteps) {
    float value = 0;
    int completions = 0;
    int completedAtFrame = -1;
    int frame = 0;
    FloatTo(value, 10.0f, 1.0f)->SetEase(Ease::Linear).OnComplete([&] {
        ++completions;
        completedAtFrame = frame;
    });
    // The callback reads frame by reference while Run(1) is under way, so it records the frame
    // being run, counted from 1. The second loop carries on from the same counter.
    for (frame = 1; frame <= 25; ++frame) Run(1);
    EXPECT_NEAR(value, 5.0f, 1e-4f);
    for (; frame <= 60; ++frame) Run(1);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(completedAtFrame, 50);  // 50 x 0.02 s is exactly one second, despite float sums
    EXPECT_EQ(TweenManager::TotalActive(), 0);
}

TEST_F(TweenTest, DelayTakesStartValueWhenItEnds) {
    float value = 0;
    auto t = FloatTo(value, 10.0f, 0.5f);
    t->SetEase(Ease::Linear).SetDelay(0.5f);
    // The start value must not be read before the delay is over, otherwise the change to 4 below
    // would be lost.
    Run(10);  // 0.2 s of the delay
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_FALSE(t->IsInitialized());
    value = 4.0f;  // changed during the delay: the tween starts from here
    Run(15);       // delay over
    EXPECT_TRUE(t->IsInitialized());
    EXPECT_FLOAT_EQ(t->startValue(), 4.0f);
    Run(13);       // 0.26 s into the tween
    // Linear from 4 to 10: 4 + 6 * 0.26 / 0.5 = 7.12.
    EXPECT_NEAR(value, 4.0f + 6.0f * 0.26f / 0.5f, 1e-3f);
    Run(12);
    EXPECT_FLOAT_EQ(value, 10.0f);
    // The finished tween still answers through the pointer held here.
    EXPECT_TRUE(t->IsComplete());
}

TEST_F(TweenTest, LoopTypes) {
    struct Case {
        LoopType type;
        int loops;
        float valueAfterHalfOfSecondLoop;
        float valueAtEnd;
    } cases[] = {
        {LoopType::Restart, 2, 5.0f, 10.0f},
        {LoopType::Yoyo, 2, 5.0f, 0.0f},
        {LoopType::Incremental, 2, 15.0f, 20.0f},
        {LoopType::Yoyo, 3, 5.0f, 10.0f},
    };
    for (const auto& c : cases) {
        TweenManager::Reset();
        // Packs type and loop count into one number for the failure message: type 1 with 3 loops
        // shows as 13.
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.loops);
        float value = 0;
        int steps = 0;
        auto t = FloatTo(value, 10.0f, 1.0f);
        t->SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; });
        // 1.5 s is halfway through the second loop. Restart is at 5 again, Yoyo is at 5 on its way
        // back, and Incremental has added the first loop's 10 to reach 15.
        Run(75);
        EXPECT_NEAR(value, c.valueAfterHalfOfSecondLoop, 1e-3f);
        EXPECT_EQ(steps, 1);
        Run(50 * c.loops);
        // A yoyo ends where its last loop leads: back at 0 after two loops, at 10 after three.
        EXPECT_NEAR(value, c.valueAtEnd, 1e-3f);
        // The step callback counts the last loop too, not just the turns between loops.
        EXPECT_EQ(steps, c.loops);
        EXPECT_FALSE(t->IsActive());
    }
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilled) {
    float value = 0;
    int steps = 0;
    bool completed = false;
    auto t = FloatTo(value, 1.0f, 0.5f);
    t->SetLoops(-1, LoopType::Yoyo).OnStepComplete([&] { ++steps; }).OnComplete([&] { completed = true; });
    Run(5000);  // 100 s
    EXPECT_TRUE(t->IsActive());
    // 100 s in loops of 0.5 s. Each pass counts as a step, there and back separately.
    EXPECT_EQ(steps, 200);
    EXPECT_FALSE(completed);
    // Duration() includes the loops, so it has no finite value here.
    EXPECT_TRUE(std::isinf(t->Duration()));
    t->Kill();
    Run(1);
    EXPECT_EQ(TweenManager::TotalActive(), 0);
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
    std::vector<std::string> calls;
    float a = 0, b = 0;
    auto ta = FloatTo(a, 10.0f, 1.0f);
    ta->OnComplete([&] { calls.push_back("a complete"); }).OnKill([&] { calls.push_back("a kill"); });
    auto tb = FloatTo(b, 10.0f, 1.0f);
    tb->OnComplete([&] { calls.push_back("b complete"); }).OnKill([&] { calls.push_back("b kill"); });
    Run(10);
    const float aBefore = a;
    // A plain kill leaves the value where it stands and calls only OnKill. Kill(true) first jumps
    // to the end value and calls OnComplete, then OnKill.
    ta->Kill();
    tb->Kill(true);
    Run(10);
    EXPECT_FLOAT_EQ(a, aBefore);
    EXPECT_FLOAT_EQ(b, 10.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a kill", "b complete", "b kill"}));
    ta->Kill();  // a second kill does nothing
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(TweenTest, CallbackOrderOverALife) {
    std::vector<std::string> calls;
    float value = 0;
    FloatTo(value, 1.0f, 0.04f)
        ->OnStart([&] { calls.push_back("start"); })
        .OnPlay([&] { calls.push_back("play"); })
        .OnUpdate([&] { calls.push_back("update"); })
        .OnStepComplete([&] { calls.push_back("step"); })
        .OnComplete([&] { calls.push_back("complete"); })
        .OnKill([&] { calls.push_back("kill"); });
    // The tween lasts two frames. Play and start come once before the first update; the second
    // frame brings update, step, complete and kill in that order, and the third frame must add
    // nothing.
    Run(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"play", "start", "update", "update", "step", "complete", "kill"}));
}

TEST_F(TweenTest, PausePlayAndUnscaledUpdate) {
    float scaled = 0, unscaled = 0;
    auto ts = FloatTo(scaled, 1.0f, 1.0f);
    ts->SetEase(Ease::Linear);
    auto tu = FloatTo(unscaled, 1.0f, 1.0f);
    tu->SetEase(Ease::Linear).SetUpdate(true);
    // Only the tween set to unscaled time may move: 25 steps of 0.02 s take it to 0.5 while the
    // other stays at 0.
    for (int i = 0; i < 25; ++i) TweenManager::Update(0.0f, kStep);  // game time stopped
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    EXPECT_NEAR(unscaled, 0.5f, 1e-4f);
    tu->Pause();
    Run(10);
    EXPECT_NEAR(unscaled, 0.5f, 1e-4f);
    EXPECT_NEAR(scaled, 0.2f, 1e-4f);
    EXPECT_FALSE(tu->IsPlaying());
    tu->Play();
    // The pause cost no progress, so the remaining 0.5 s is just these 25 frames.
    Run(25);
    EXPECT_FLOAT_EQ(unscaled, 1.0f);
}

TEST_F(TweenTest, TimeScalesMultiply) {
    float value = 0;
    auto t = FloatTo(value, 1.0f, 1.0f);
    t->SetEase(Ease::Linear).SetTimeScale(2.0f);
    TweenManager::SetTimeScale(0.5f);
    // 2.0 * 0.5 gives normal speed, hence 0.5 after 0.5 s. The tween's scale alone would have
    // finished it, the manager's alone would give 0.25.
    Run(25);
    EXPECT_NEAR(value, 0.5f, 1e-4f);
}

TEST_F(TweenTest, KillAndPauseByIdAndTarget) {
    float a = 0, b = 0, c = 0;
    int targetA = 0, targetB = 0;
    FloatTo(a, 1, 1)->SetId("fade").SetTarget(&targetA);
    FloatTo(b, 1, 1)->SetId("fade").SetTarget(&targetB);
    FloatTo(c, 1, 1)->SetId("move").SetTarget(&targetB);
    Run(5);
    EXPECT_TRUE(TweenManager::IsTweening("fade"));
    EXPECT_EQ(TweenManager::Pause("move"), 1);
    // A paused tween does not count as tweening, yet it is still held: the kill by target below
    // finds it and returns 2.
    EXPECT_FALSE(TweenManager::IsTweening("move"));
    EXPECT_EQ(TweenManager::KillTarget(&targetB), 2);
    EXPECT_EQ(TweenManager::TweensById("fade").size(), 1u);
    // Only a is left under this id, and completing it puts it on its end value.
    EXPECT_EQ(TweenManager::Kill("fade", true), 1);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_EQ(TweenManager::TotalActive(), 0);
    EXPECT_EQ(TweenManager::Kill("nothing"), 0);
}

TEST_F(TweenTest, DeadTargetIsNeverTouched) {
    bool alive = true;
    int writes = 0;
    bool anyCallback = false;
    int owner = 0;
    auto t = tween::To([] { return 0.0f; }, [&](const float&) { ++writes; }, 1.0f, 1.0f);
    // The second argument is asked whether the target still lives. Once it says no, the tween has
    // to end without a write and without a callback, OnKill included.
    t->SetTarget(&owner, [&alive] { return alive; })
        .OnComplete([&] { anyCallback = true; })
        .OnKill([&] { anyCallback = true; })
        .OnUpdate([&] {
            // Updates before the target's death are expected, so only a later one sets the flag.
            if (!alive) anyCallback = true;
        });
    Run(5);
    const int writesBefore = writes;
    alive = false;
    Run(100);
    EXPECT_EQ(writes, writesBefore);
    EXPECT_FALSE(anyCallback);
    EXPECT_FALSE(t->IsActive());
    t->Kill(true);  // and a late kill with completion does not touch it either
    EXPECT_EQ(writes, writesBefore);
}

TEST_F(TweenTest, DelayedCallFiresOnceAfterItsTime) {
    int calls = 0, frame = 0, firedAt = -1;
    tween::DelayedCall(1.0f, [&] {
        ++calls;
        firedAt = frame;
    });
    // Adds 100 rather than 1, so a cancelled call that fired anyway could not be mistaken for the
    // other one.
    auto cancelled = tween::DelayedCall(0.5f, [&] { calls += 100; });
    for (frame = 1; frame <= 20; ++frame) Run(1);
    // 20 frames are 0.4 s, still before the 0.5 s at which this call was due.
    cancelled->Kill();
    for (; frame <= 100; ++frame) Run(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(firedAt, 50);
}

TEST_F(TweenTest, DelayedCallFollowsScaledTimeWhenAsked) {
    int calls = 0;
    // With false the call waits in scaled time, so the 20 updates with a scaled step of 0 bring it
    // no nearer; the 5 normal frames then make up its 0.1 s.
    tween::DelayedCall(0.1f, [&] { ++calls; }, false);
    for (int i = 0; i < 20; ++i) TweenManager::Update(0.0f, kStep);
    EXPECT_EQ(calls, 0);
    Run(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, SpeedBasedSnappingRelativeAndFrom) {
    float moved = 10;
    // Relative makes the end 10 + 50 = 60, and speed based turns the 80 from seconds into units
    // per second: 50 / 80 = 0.625 s.
    FloatTo(moved, 50.0f, 80.0f)->SetRelative().SetSpeedBased().SetEase(Ease::Linear);  // 50 units at 80/s
    float snapped = 750;
    FloatTo(snapped, 850.0f, 0.2f)->SetSnapping().SetEase(Ease::Linear);
    float from = 3;
    auto tf = FloatTo(from, 0.0f, 1.0f);
    // From() swaps the ends: the value given as the end becomes the start, and the tween runs back
    // to the 3 the variable held.
    tf->From().SetEase(Ease::Linear);
    EXPECT_FLOAT_EQ(from, 0.0f);  // jumps to the "from" value at once
    Run(3);
    EXPECT_FLOAT_EQ(snapped, std::round(snapped));
    Run(28);  // 0.62 s
    EXPECT_NEAR(moved, 10.0f + 80.0f * 0.62f, 1e-3f);
    EXPECT_FLOAT_EQ(snapped, 850.0f);
    Run(1);  // 0.64 s: 50 units took 0.625 s
    EXPECT_FLOAT_EQ(moved, 60.0f);
    Run(50);
    EXPECT_FLOAT_EQ(from, 3.0f);
}

TEST_F(TweenTest, GotoRestartAndKeptTweens) {
    float value = 0;
    auto t = FloatTo(value, 10.0f, 1.0f);
    // Without this the tween would be killed on completion, and Goto, Restart and Rewind need one
    // that is still alive.
    t->SetEase(Ease::Linear).SetAutoKill(false);
    Run(60);
    EXPECT_TRUE(t->IsComplete());
    EXPECT_TRUE(t->IsActive());
    // Goto without a second argument moves the tween to 0.25 s and leaves it standing there.
    t->Goto(0.25f);
    EXPECT_NEAR(value, 2.5f, 1e-4f);
    EXPECT_FALSE(t->IsPlaying());
    EXPECT_NEAR(t->ElapsedPercentage(), 0.25f, 1e-4f);
    t->Restart();
    Run(25);
    EXPECT_NEAR(value, 5.0f, 1e-3f);
    t->Rewind();
    EXPECT_FLOAT_EQ(value, 0.0f);
}

TEST_F(TweenTest, ThrowingCallbackKillsOnlyItsTween) {
    testing_support::CapturedLog log;
    float a = 0, b = 0;
    // Created before b, so an exception that escaped the update could also stop b from being
    // stepped. It has to be caught and logged, and end this tween alone.
    FloatTo(a, 1.0f, 1.0f)->OnUpdate([] { throw std::runtime_error("tween callback failed"); });
    FloatTo(b, 1.0f, 0.1f);
    Run(10);
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_TRUE(log.Has(engine::LogType::Exception, "tween callback failed"));
    EXPECT_EQ(TweenManager::TotalActive(), 0);
}

TEST_F(TweenTest, MissingSetterIsLoggedAndKilled) {
    testing_support::CapturedLog log;
    // Both functions are empty, and calling an empty std::function throws. The tween must be ended
    // with one logged error instead.
    auto t = tween::To<float>(std::function<float()>{}, std::function<void(const float&)>{}, 1.0f, 1.0f);
    Run(1);
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"[ERROR] Tween has no getter or setter, it is killed."}));
}

// --- sequences -------------------------------------------------------------------

TEST_F(TweenTest, SequenceAppendJoinIntervalTiming) {
    float y = 0, alpha = 1;
    int completeAt = -1, frame = 0;
    auto seq = tween::CreateSequence();
    // The setters return a reference to the tween while Append takes a shared pointer, hence
    // shared_from_this(). Join starts its tween together with the one appended before it: first
    // pair 0 to 0.5 s, pause to 1.5 s, second pair to 2 s.
    seq->Append(FloatTo(y, 50.0f, 0.5f)->SetEase(Ease::Linear).shared_from_this())
        .Join(FloatTo(alpha, 1.0f, 0.5f)->SetEase(Ease::Linear).shared_from_this())
        .AppendInterval(1.0f)
        .Append(FloatTo(y, 100.0f, 0.5f)->SetEase(Ease::Linear).shared_from_this())
        .Join(FloatTo(alpha, 0.0f, 0.5f)->SetEase(Ease::Linear).shared_from_this());
    seq->OnComplete([&] { completeAt = frame; });
    EXPECT_FLOAT_EQ(seq->Duration(), 2.0f);
    EXPECT_EQ(TweenManager::TotalActive(), 1);  // the children are driven by the sequence
    for (frame = 1; frame <= 25; ++frame) Run(1);
    EXPECT_NEAR(y, 50.0f, 1e-3f);
    for (; frame <= 75; ++frame) Run(1);
    EXPECT_NEAR(y, 50.0f, 1e-3f);
    EXPECT_NEAR(alpha, 1.0f, 1e-5f);
    for (; frame <= 90; ++frame) Run(1);  // 1.8 s: 0.3 s into the last move
    // The last move takes its start value when its turn comes: 50 + 50 * 0.3 / 0.5 = 80. Had it
    // kept the 0 from its creation, y would be 60.
    EXPECT_NEAR(y, 80.0f, 1e-2f);
    EXPECT_NEAR(alpha, 0.4f, 1e-3f);
    for (; frame <= 120; ++frame) Run(1);
    EXPECT_NEAR(y, 100.0f, 1e-4f);
    EXPECT_NEAR(alpha, 0.0f, 1e-5f);
    EXPECT_EQ(completeAt, 100);
}

TEST_F(TweenTest, SequenceStartDelayAndKillWithoutCompleting) {
    float value = 0;
    bool completed = false;
    auto seq = tween::CreateSequence();
    seq->Append(FloatTo(value, 1.0f, 1.0f)->SetEase(Ease::Linear).shared_from_this());
    seq->SetDelay(0.5f);
    seq->OnComplete([&] { completed = true; });
    // 25 frames use up the delay, so the child has not moved; the next 25 are its first half
    // second.
    Run(25);
    EXPECT_FLOAT_EQ(value, 0.0f);
    Run(25);
    EXPECT_NEAR(value, 0.5f, 1e-3f);
    seq->Kill();
    Run(100);
    EXPECT_NEAR(value, 0.5f, 1e-3f);
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, SequenceInsertPrependAndCallbacks) {
    std::vector<std::string> events;
    float a = 0, b = 0;
    auto seq = tween::CreateSequence();
    // Before the shift a runs from 0 to 0.2 s, b from 0.1 to 0.3 s, and "end" sits at 0.3 s.
    // PrependInterval moves all of it back by 0.1 s, which makes the duration 0.4 s.
    seq->Append(FloatTo(a, 1.0f, 0.2f)->SetEase(Ease::Linear).OnComplete([&] { events.push_back("a"); }).shared_from_this())
        .Insert(0.1f, FloatTo(b, 1.0f, 0.2f)->SetEase(Ease::Linear).OnComplete([&] { events.push_back("b"); }).shared_from_this())
        .InsertCallback(0.0f, [&] { events.push_back("at 0"); })
        .AppendCallback([&] { events.push_back("end"); })
        .PrependInterval(0.1f);
    EXPECT_NEAR(seq->Duration(), 0.4f, 1e-6f);
    Run(4);  // 0.08 s: inside the prepended interval
    EXPECT_EQ(events, (std::vector<std::string>{}));
    Run(1);  // 0.1 s: the callback moved there with everything else
    EXPECT_EQ(events, (std::vector<std::string>{"at 0"}));
    EXPECT_FLOAT_EQ(a, 0.0f);
    Run(1);
    EXPECT_GT(a, 0.0f);
    Run(20);
    // b finishes at the same moment as the "end" callback is due, and b has to come first.
    EXPECT_EQ(events, (std::vector<std::string>{"at 0", "a", "b", "end"}));
}

TEST_F(TweenTest, SequenceRestartLoopsPutChildrenBack) {
    float value = 0;
    int starts = 0;
    auto seq = tween::CreateSequence();
    seq->Append(FloatTo(value, 10.0f, 0.5f)->SetEase(Ease::Linear).OnStart([&] { ++starts; }).shared_from_this())
        .AppendInterval(0.5f);
    seq->SetLoops(3);
    Run(60);  // 1.2 s: 0.2 s into the second loop
    // A loop lasts 1 s with its interval. The second one starts the child from 0 again, so 0.2 s
    // in gives 10 * 0.2 / 0.5 = 4.
    EXPECT_NEAR(value, 4.0f, 1e-3f);
    Run(100);
    EXPECT_FLOAT_EQ(value, 10.0f);
    // OnStart belongs to the child's whole life and is not called again for later loops.
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(seq->IsActive());
}

TEST_F(TweenTest, SequenceYoyoRunsBack) {
    float value = 0;
    auto seq = tween::CreateSequence();
    seq->Append(FloatTo(value, 10.0f, 1.0f)->SetEase(Ease::Linear).shared_from_this());
    seq->SetLoops(2, LoopType::Yoyo);
    // 1.5 s is halfway through the way back, so the child has to be driven in reverse from 10 to
    // 5.
    Run(75);
    EXPECT_NEAR(value, 5.0f, 1e-3f);
    Run(25);
    EXPECT_NEAR(value, 0.0f, 1e-4f);
}

TEST_F(TweenTest, SequenceSkipsChildWhoseTargetDied) {
    bool alive = true;
    int deadWrites = 0;
    float other = 0;
    auto seq = tween::CreateSequence();
    auto dying = tween::To([] { return 0.0f; }, [&](const float&) { ++deadWrites; }, 1.0f, 1.0f);
    dying->SetTarget(&alive, [&] { return alive; });
    seq->Append(dying).Join(FloatTo(other, 1.0f, 1.0f)->SetEase(Ease::Linear).shared_from_this());
    Run(10);
    const int before = deadWrites;
    alive = false;
    // The sequence outlives its dead child: the joined tween must still reach its end.
    Run(50);
    EXPECT_EQ(deadWrites, before);
    EXPECT_FLOAT_EQ(other, 1.0f);
}

TEST_F(TweenTest, SequenceRefusesStartedAndNestedTweens) {
    testing_support::CapturedLog log;
    float v = 0;
    auto child = FloatTo(v, 1.0f, 1.0f);
    auto first = tween::CreateSequence();
    first->Append(child);
    auto second = tween::CreateSequence();
    // The child already belongs to the first sequence, so the second one refuses it and stays
    // empty. Being driven by two parents would advance it twice.
    second->Append(child);
    EXPECT_EQ(second->entryCount(), 0u);
    Run(1);
    first->Append(FloatTo(v, 2.0f, 1.0f));  // after it started
    EXPECT_EQ(first->entryCount(), 1u);
    // One error for the child that already had a parent and one for the append after the start.
    EXPECT_EQ(log.Errors().size(), 2u);
}

TEST_F(TweenTest, NestedSequenceRunsInsideParent) {
    float a = 0, b = 0;
    auto inner = tween::CreateSequence();
    inner->Append(FloatTo(a, 1.0f, 0.2f)->SetEase(Ease::Linear).shared_from_this());
    auto outer = tween::CreateSequence();
    outer->AppendInterval(0.2f).Append(inner).Append(FloatTo(b, 1.0f, 0.2f)->SetEase(Ease::Linear).shared_from_this());
    // The inner sequence occupies 0.2 to 0.4 s of the outer one, so 0.3 s is half of a; b does not
    // begin before 0.4 s.
    Run(15);  // 0.3 s
    EXPECT_NEAR(a, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(b, 0.0f);
    Run(15);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 1.0f);
}

}  // namespace
