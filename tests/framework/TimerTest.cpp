/*
 * Drives the timer by hand, one frame and one pass at a time, and records in which passes the
 * actions run. A handler counts down in updates or in seconds, fires at zero or below, and leaves
 * its owner's list once its loops are used up. Handlers are grouped by owner and run in the order
 * they were registered. The later tests change the timer from inside a running action, where the
 * rules for the current pass and the next one matter. Time is global, so the fixture resets it
 * before and after each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "framework/Timer.h"
#include "runtime/engine/Time.h"

using Pellorin::TimeHandler;
using Pellorin::TimeLoopType;
using Pellorin::Timer;
using Pellorin::TimerAction;
using Pellorin::UpdateType;
using engine::Time;

namespace {

struct Counter {
    int count = 0;
    void Hit() { ++count; }
};

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override { Time::Driver::Reset(); }
    void TearDown() override { Time::Driver::Reset(); }

    // One frame of the given real length, then one pass of the timer.
    void Frame(float seconds = 1.0f / 60.0f) {
        // The frame must begin first, because the pass takes its step from the time set here.
        Time::Driver::BeginFrame(seconds);
        timer.Update();
    }
    // Updates (1-based) in which `counter` went up, over `frames` frames.
    std::vector<int> FiringFrames(const Counter& counter, int frames, float seconds) {
        std::vector<int> fired;
        for (int frame = 1; frame <= frames; ++frame) {
            const int before = counter.count;
            Frame(seconds);
            // Notes a frame once even if the counter rose by more than one, so tests that care
            // about the number also look at the count.
            if (counter.count != before) fired.push_back(frame);
        }
        return fired;
    }

    Timer timer{UpdateType::Update};
    // Only the addresses of these two matter; they serve as distinct owners and their values are
    // not used.
    int owner = 0;
    int otherOwner = 0;
};

TEST_F(TimerTest, FrameLoopsFireOnTheirPeriod) {
    struct Case {
        float duration;
        int loop;
        std::vector<int> frames;
    };
    // A loop count of -1 repeats for ever, and 0 fires once like 1. Period 2 with 2 loops fires in
    // updates 2 and 4 and then stops, while period 0 fires in every update.
    const Case cases[] = {
        {1, -1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {3, -1, {3, 6, 9}},
        {2, 2, {2, 4}},
        {4, 0, {4}},
        {0, -1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        // A timer per case, because its handler points to the counter of this round and must not
        // run after that is gone.
        Timer fresh(UpdateType::Update);
        Counter counter;
        auto handler = fresh.FrameLoop(&owner, TimerAction(&counter, &Counter::Hit), c.duration, c.loop);
        EXPECT_EQ(handler->loopType, TimeLoopType::Frame);
        std::vector<int> fired;
        for (int frame = 1; frame <= 9; ++frame) {
            const int before = counter.count;
            // Half a second per frame has no influence on the expected updates, since these loops
            // count passes and not time.
            Time::Driver::BeginFrame(0.5f);
            fresh.Update();
            if (counter.count != before) fired.push_back(frame);
        }
        EXPECT_EQ(fired, c.frames) << "duration " << c.duration << " loop " << c.loop;
        EXPECT_EQ(handler->IsScheduled(), c.loop < 0);
    }
}

TEST_F(TimerTest, DefaultFrameLoopFiresEveryUpdate) {
    Counter counter;
    timer.FrameLoop(&owner, TimerAction(&counter, &Counter::Hit));
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(counter.count, 5);
}

TEST_F(TimerTest, InvokeFiresOnceAfterItsScaledDelayThenLeaves) {
    Counter counter;
    auto handler = timer.Invoke(&owner, TimerAction(&counter, &Counter::Hit), 0.5f);
    // The delay of 0.5 is used up in the third frame: 0.2, 0.4, 0.6.
    EXPECT_EQ(FiringFrames(counter, 6, 0.2f), std::vector<int>{3});
    EXPECT_FALSE(handler->IsScheduled());
    EXPECT_TRUE(timer.Handlers(&owner).empty());
    EXPECT_TRUE(timer.HasOwner(&owner));  // the owner's list stays until the owner is cleared
    EXPECT_FLOAT_EQ(handler->deltaTime, 0.2f);
}

TEST_F(TimerTest, InvokeWithLoopsFiresThatManyTimesAPeriodApart) {
    Counter counter;
    timer.Invoke(&owner, TimerAction(&counter, &Counter::Hit), 1.0f, 3);
    // Four steps of 0.25 add up to exactly 1.0, and reaching zero is enough to fire. Update 16
    // would be a fourth firing, but the three loops are used up.
    EXPECT_EQ(FiringFrames(counter, 16, 0.25f), (std::vector<int>{4, 8, 12}));
    EXPECT_TRUE(timer.Handlers(&owner).empty());
}

TEST_F(TimerTest, SameActionForSameOwnerAnswersTheExistingHandler) {
    Counter counter;
    auto first = timer.FrameLoop(&owner, TimerAction(&counter, &Counter::Hit), 2, -1);
    // The action equals the registered one, so the existing handler comes back and the new delay,
    // loop count and kind are ignored. The same action under another owner gets its own handler.
    auto second = timer.Invoke(&owner, TimerAction(&counter, &Counter::Hit), 9.0f, 5);
    auto elsewhere = timer.FrameLoop(&otherOwner, TimerAction(&counter, &Counter::Hit), 2, -1);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, elsewhere);
    EXPECT_EQ(second->duration, 2.0f);
    EXPECT_EQ(second->loop, -1);
    EXPECT_EQ(second->loopType, TimeLoopType::Frame);
    EXPECT_EQ(timer.Handlers(&owner).size(), 1u);
}

TEST_F(TimerTest, LongFrameCarriesTheLostPeriods) {
    // Raises the limit on a frame's length, so that the 3.5 seconds below reach the timer in full.
    Time::SetMaximumDeltaTime(10.0f);
    Counter counter;
    auto handler = timer.Invoke(&owner, TimerAction(&counter, &Counter::Hit), 1.0f, -1);
    Frame(3.5f);
    EXPECT_EQ(counter.count, 1);
    // A pass fires a handler at most once: 1.0 - 3.5 + 1.0 = -1.5. The next two short frames bring
    // it to about -0.51 and 0.48, firing each time, and the third only counts down.
    EXPECT_FLOAT_EQ(handler->time, -1.5f);
    Frame(0.01f);
    Frame(0.01f);
    EXPECT_EQ(counter.count, 3);
    Frame(0.01f);
    EXPECT_EQ(counter.count, 3);
    EXPECT_GT(handler->time, 0.0f);
}

TEST_F(TimerTest, TimeScaleZeroStopsOnlyScaledSeconds) {
    Counter scaled, unscaled, frames;
    timer.Invoke(&owner, TimerAction(&scaled, &Counter::Hit), 0.1f, -1);
    // The last argument selects unscaled time, which goes on while the time scale is 0. A period
    // of 0.1 with frames of 0.1 reaches zero in every frame.
    timer.Invoke(&owner, TimerAction(&unscaled, &Counter::Hit), 0.1f, -1, true);
    timer.FrameLoop(&owner, TimerAction(&frames, &Counter::Hit));
    Time::SetTimeScale(0.0f);
    for (int i = 0; i < 4; ++i) Frame(0.1f);
    EXPECT_EQ(scaled.count, 0);
    EXPECT_EQ(unscaled.count, 4);
    EXPECT_EQ(frames.count, 4);
}

TEST_F(TimerTest, FixedUpdateTimerCountsThePhysicsStep) {
    Timer fixed(UpdateType::FixedUpdate);
    Counter counter;
    auto handler = fixed.Invoke(&owner, TimerAction(&counter, &Counter::Hit), 0.05f);
    EXPECT_EQ(handler->handlerType, UpdateType::FixedUpdate);
    // Counting this 0.3 second frame would finish the 0.05 delay in the very first step.
    Time::Driver::BeginFrame(0.3f);  // the frame step must not be what the handler counts
    for (int step = 1; step <= 2; ++step) {
        Time::Driver::BeginFixedStep();
        fixed.Update();
        Time::Driver::EndFixedStep();
    }
    EXPECT_EQ(counter.count, 0);
    Time::Driver::BeginFixedStep();
    fixed.Update();
    Time::Driver::EndFixedStep();
    // Two steps do not use up the delay and the third does, so the test relies on a fixed step
    // from about 0.017 to just under 0.025 seconds.
    EXPECT_EQ(counter.count, 1);
    EXPECT_FLOAT_EQ(handler->deltaTime, Time::fixedDeltaTime());
}

TEST_F(TimerTest, ClearingWhatIsNotRegisteredChangesNothing) {
    Counter counter, other;
    timer.FrameLoop(&owner, TimerAction(&counter, &Counter::Hit));
    timer.Clear(&otherOwner);
    timer.Clear(&owner, TimerAction(&other, &Counter::Hit));
    // Equal in owner and action but never registered: clearing by handler goes by identity, so the
    // registered one stays.
    timer.Clear(&owner, std::make_shared<TimeHandler>(&owner, TimerAction(&counter, &Counter::Hit)));
    Frame();
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(timer.OwnerCount(), 1u);
}

TEST_F(TimerTest, ClearRemovesByOwnerActionOrHandler) {
    Counter a, b, c;
    timer.FrameLoop(&owner, TimerAction(&a, &Counter::Hit));
    auto hb = timer.FrameLoop(&owner, TimerAction(&b, &Counter::Hit));
    timer.FrameLoop(&otherOwner, TimerAction(&c, &Counter::Hit));
    timer.Clear(&owner, TimerAction(&a, &Counter::Hit));  // an equal delegate, not the same object
    Frame();
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(b.count, 1);
    timer.Clear(&owner, hb);
    // Handlers kept by the caller outlive their removal and report that they are no longer
    // scheduled.
    EXPECT_FALSE(hb->IsScheduled());
    timer.Clear(&otherOwner);
    EXPECT_FALSE(timer.HasOwner(&otherOwner));
    Frame();
    EXPECT_EQ(b.count, 1);
    EXPECT_EQ(c.count, 1);
}

TEST_F(TimerTest, ResetRevivesAFinishedHandlerAtTheEndOfItsList) {
    Counter once, steady;
    auto finished = timer.FrameLoop(&owner, TimerAction(&once, &Counter::Hit), 1, 2);
    auto endless = timer.FrameLoop(&owner, TimerAction(&steady, &Counter::Hit), 1, -1);
    Frame();
    Frame();
    EXPECT_FALSE(finished->IsScheduled());
    finished->duration = 2;  // a reset restarts from the current period and loop count
    EXPECT_EQ(timer.Reset(finished), finished);
    // The revived handler does not return to its old place in front but is appended behind the
    // endless one.
    EXPECT_EQ(timer.Handlers(&owner), (std::vector<Timer::Handler>{endless, finished}));
    EXPECT_EQ(finished->time, 2.0f);
    EXPECT_EQ(finished->cycle, 2);
    // Period 2 and two loops, counted from the reset, give updates 2 and 4.
    EXPECT_EQ(FiringFrames(once, 6, 0.1f), (std::vector<int>{2, 4}));
    EXPECT_EQ(timer.Reset(nullptr), nullptr);
}

TEST_F(TimerTest, HandlerResetAfterFinishingInTheSamePassMovesToTheEndOfItsList) {
    std::vector<char> order;
    auto once = timer.FrameLoop(&owner, TimerAction([&] { order.push_back('A'); }), 1, 1);
    timer.FrameLoop(&owner, TimerAction([&] {
                        order.push_back('B');
                        // The first action has finished earlier in this pass but may still stand
                        // in the list. The reset must move it and not list it twice, and it must
                        // not run again before the next pass.
                        if (!once->IsScheduled()) timer.Reset(once);
                    }));
    auto last = timer.FrameLoop(&owner, TimerAction([&] { order.push_back('C'); }));
    Frame();
    EXPECT_EQ(order, (std::vector<char>{'A', 'B', 'C'}));
    EXPECT_TRUE(once->IsScheduled());
    auto listed = timer.Handlers(&owner);
    ASSERT_EQ(listed.size(), 3u) << "listed once, at its new place";
    EXPECT_EQ(listed.back(), once);
    order.clear();
    Frame();
    EXPECT_EQ(order, (std::vector<char>{'B', 'C', 'A'})) << "the revived handler runs after the others";
    // The revived handler had one loop, so it finished again in the second pass and left, which
    // makes this one the last.
    EXPECT_EQ(timer.Handlers(&owner).back(), last);
}

TEST_F(TimerTest, EmptyActionIsRefused) {
    EXPECT_THROW(timer.FrameLoop(&owner, TimerAction()), std::invalid_argument);
    // The refusal comes before the owner is entered, so no empty list stays behind.
    EXPECT_FALSE(timer.HasOwner(&owner));
}

// Changes made by actions during a pass.

TEST_F(TimerTest, ActionClearingItsOwnOwnerStopsItAndTheOwnersOtherHandlers) {
    Counter later, elsewhere;
    int selfRuns = 0;
    timer.FrameLoop(&owner, TimerAction([&] {
                        ++selfRuns;
                        // Removes the handler whose action is running right now, together with one
                        // that is still due in this pass; the pass must survive both and go on to
                        // the other owner.
                        timer.Clear(&owner);
                    }));
    timer.FrameLoop(&owner, TimerAction(&later, &Counter::Hit));
    timer.FrameLoop(&otherOwner, TimerAction(&elsewhere, &Counter::Hit));
    Frame();
    Frame();
    EXPECT_EQ(selfRuns, 1);
    EXPECT_EQ(later.count, 0);
    EXPECT_EQ(elsewhere.count, 2);
    EXPECT_FALSE(timer.HasOwner(&owner));
}

TEST_F(TimerTest, ActionClearingAnotherOwnerStopsItInTheSamePass) {
    Counter victim;
    // Limited to one run, since an endless loop would clear the other owner again and undo the
    // reset below. This owner is registered first, so its action runs before the victim's turn.
    timer.FrameLoop(&owner, TimerAction([&] { timer.Clear(&otherOwner); }), 1, 1);
    auto handler = timer.FrameLoop(&otherOwner, TimerAction(&victim, &Counter::Hit));
    Frame();
    EXPECT_EQ(victim.count, 0);
    EXPECT_FALSE(handler->IsScheduled());
    // A handler kept by the caller stays usable and can be put back.
    timer.Reset(handler);
    Frame();
    EXPECT_EQ(victim.count, 1);
}

TEST_F(TimerTest, HandlersCreatedDuringAPassStartCountingInTheNextPass) {
    Counter sameOwner, newOwner;
    int third = 0;
    bool created = false;
    timer.FrameLoop(&owner, TimerAction([&] {
                        if (created) return;
                        created = true;
                        timer.FrameLoop(&owner, TimerAction(&sameOwner, &Counter::Hit));
                        // Registered in the first pass, it counts only the second and third, so
                        // its period of 2 ends in the third.
                        timer.FrameLoop(&third, TimerAction(&newOwner, &Counter::Hit), 2);
                    }));
    Frame();
    EXPECT_EQ(sameOwner.count + newOwner.count, 0);
    Frame();
    EXPECT_EQ(sameOwner.count, 1);
    EXPECT_EQ(newOwner.count, 0);
    Frame();
    EXPECT_EQ(newOwner.count, 1);
}

TEST_F(TimerTest, HandlerAddedToAnOwnerNotYetWalkedWaitsForTheNextPass) {
    Counter added;
    // This runs in every pass, but after the first it only gets the existing handler back, so a
    // single one is added.
    timer.FrameLoop(&owner, TimerAction([&] { timer.FrameLoop(&otherOwner, TimerAction(&added, &Counter::Hit)); }));
    timer.FrameLoop(&otherOwner, TimerAction([] {}));  // registers the owner after the first
    Frame();
    EXPECT_EQ(added.count, 0);
    Frame();
    EXPECT_EQ(added.count, 1);
}

TEST_F(TimerTest, FinishedHandlerIsNotOfferedAgainInThePass) {
    Counter counter;
    TimerAction hit(&counter, &Counter::Hit);
    auto once = timer.FrameLoop(&owner, hit, 1, 1);
    Timer::Handler again;
    // Runs after `once` finished in the same pass and registers the same action again.
    timer.FrameLoop(&owner, TimerAction([&] {
                        if (!again) again = timer.FrameLoop(&owner, hit, 1, 1);
                    }));
    Frame();
    EXPECT_EQ(counter.count, 1);
    ASSERT_NE(again, nullptr);
    // A finished handler no longer answers for its action, so registering the same action again
    // makes a new one. That one fires in the second pass and is gone by the third.
    EXPECT_NE(again, once);
    EXPECT_FALSE(once->IsScheduled());
    Frame();
    EXPECT_EQ(counter.count, 2);  // the new handler, and not the finished one as well
    Frame();
    EXPECT_EQ(counter.count, 2);
}

TEST_F(TimerTest, ActionResettingItsOwnHandlerRestartsIt) {
    Counter counter;
    Timer::Handler self;
    // The handler is declared beforehand so that the action can refer to it; it is assigned long
    // before the first pass runs the action.
    self = timer.FrameLoop(&owner, TimerAction([&] {
                               counter.Hit();
                               // The single loop is used up at each firing, and the reset grants
                               // another one. That happens after the first and second hit, so
                               // updates 2, 4 and 6 fire and the third hit ends it.
                               if (counter.count < 3) timer.Reset(self);
                           }),
                           2, 1);
    EXPECT_EQ(FiringFrames(counter, 10, 0.1f), (std::vector<int>{2, 4, 6}));
    EXPECT_FALSE(self->IsScheduled());
}

TEST_F(TimerTest, ThrowingActionLeavesTheTimerUsable) {
    Counter after;
    int throws = 0;
    timer.FrameLoop(&owner, TimerAction([&] {
                        ++throws;
                        throw std::runtime_error("step failed");
                    }));
    timer.FrameLoop(&otherOwner, TimerAction(&after, &Counter::Hit));
    // The exception passes through Update to the caller. The pass must still count as ended, or
    // the next Frame would be refused as a nested one.
    EXPECT_THROW(Frame(), std::runtime_error);
    EXPECT_EQ(after.count, 0);  // the rest of the pass is skipped
    // The throwing handler is still registered and would break the next pass too, so it is cleared
    // first.
    timer.Clear(&owner);
    Frame();
    EXPECT_EQ(throws, 1);
    EXPECT_EQ(after.count, 1);
}

TEST_F(TimerTest, NestedUpdateIsRefused) {
    bool refused = false;
    timer.FrameLoop(&owner, TimerAction([&] {
                        // Caught inside the action so that the outer pass can end normally.
                        try {
                            timer.Update();
                        } catch (const std::logic_error&) {
                            refused = true;
                        }
                    }));
    Frame();
    EXPECT_TRUE(refused);
}

TEST(TimeHandler, FrameLoopCountsDownAndReportsTheEnd) {
    int fired = 0;
    // Worked through: 2.0 - 1.5 leaves 0.5 and nothing fires; 0.5 - 1.0 is -0.5, which fires and
    // adds the period to give 1.5; 1.5 - 2.0 fires the second and last time, so the call returns
    // false.
    TimeHandler handler(nullptr, TimerAction([&] { ++fired; }), 2.0f, 2, TimeLoopType::Duration);
    EXPECT_TRUE(handler.FrameLoop(1.5f));
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(handler.FrameLoop(1.0f));
    EXPECT_EQ(fired, 1);
    EXPECT_FLOAT_EQ(handler.time, 1.5f);
    EXPECT_FALSE(handler.FrameLoop(2.0f));
    EXPECT_EQ(fired, 2);
    // Brings back the full period and loop count, without the remainder of the last countdown.
    handler.Reset();
    EXPECT_EQ(handler.time, 2.0f);
    EXPECT_EQ(handler.cycle, 2);
}

}  // namespace
