/*
 * Checks skeleton data parsing and the playback state built on it, without the engine's frame
 * loop. JSON text becomes a SkeletonData, an AnimationState plays its animations on numbered
 * tracks, and Apply copies the result into a Skeleton as a pose. Time moves only through Update,
 * so the tests choose step sizes that cross a duration or an event at a known point. A recorder
 * turns the state's callbacks into text lines, which makes their order part of what is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/skeleton/AnimationState.h"
#include "runtime/skeleton/SkeletonData.h"

using namespace skeleton;

namespace {

// The times are picked to fall apart from each other: the blink lies halfway through the idle
// turn, and the click (0.4 s) ends before a 0.5 s step does, leaving 0.1 s over.
const char* kFigure = R"({
  "skeleton": {"name": "bonus"},
  "animations": {
    "state_idle": {"duration": 1.0, "events": [{"name": "blink", "time": 0.5}]},
    "state_click": {"duration": 0.4},
    "item_01_05": {"duration": 0.6}
  }
})";

// Parses the shared figure. A failure is reported here with the parser's message but does not stop
// the test, so a caller that dereferences the result must assert it first.
std::shared_ptr<SkeletonData> Figure() {
    std::string error;
    auto data = SkeletonData::FromJson(kFigure, "Spine/bonus.json", &error);
    EXPECT_TRUE(data) << error;
    return data;
}

TEST(SkeletonData, ReadsAnimationsWithDurationsAndEvents) {
    auto data = Figure();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->name(), "bonus");
    ASSERT_EQ(data->animations().size(), 3u);
    const Animation* idle = data->FindAnimation("state_idle");
    ASSERT_TRUE(idle);
    EXPECT_FLOAT_EQ(idle->duration, 1.0f);
    ASSERT_EQ(idle->events.size(), 1u);
    EXPECT_EQ(idle->events[0].name, "blink");
    EXPECT_EQ(data->FindAnimation("missing"), nullptr);
}

// Animations may be an object keyed by name or an array whose items carry a name, and the path in
// the message follows that form: animations.a or animations[1].
TEST(SkeletonData, BrokenFilesNameTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"{", "skeleton file f.json: not valid JSON"},
        {"{}", "skeleton file f.json: animations is missing"},
        {R"({"animations": {"a": {}}})", "skeleton file f.json: animations.a: duration is missing"},
        {R"({"animations": {"a": {"duration": -1}}})",
         "skeleton file f.json: animations.a: duration is -1, expected a number of seconds >= 0"},
        {R"({"animations": {"a": {"duration": 1, "events": [{"name": "e", "time": 2}]}}})",
         "skeleton file f.json: animations.a.events[0]: time 2 lies after the duration 1"},
        {R"({"animations": [{"name": "a", "duration": 1}, {"name": "a", "duration": 2}]})",
         "skeleton file f.json: animations[1]: animation a is listed twice"},
        {R"({"animations": {"a": {"sheet": "s", "frameWidth": 2, "frameCount": 3, "frameRate": 10}}})",
         "skeleton file f.json: animations.a: frameHeight is missing"},
        {R"({"animations": {"a": {"sheet": "s", "frameWidth": 0, "frameHeight": 2, "frameCount": 3, "frameRate": 10}}})",
         "skeleton file f.json: animations.a: frameWidth must be a whole number of at least 1"},
        {R"({"animations": {"a": {"sheet": "s", "frameWidth": 2, "frameHeight": 2, "frameCount": 3, "frameRate": 0}}})",
         "skeleton file f.json: animations.a: frameRate must be above 0"},
        {R"({"animations": {"a": {"sheet": 4, "duration": 1}}})", "skeleton file f.json: animations.a: sheet must be a picture path"},
        {R"({"skeleton": {"pivot": [0.5]}, "animations": {}})", "skeleton file f.json: skeleton.pivot must be two numbers"},
        {R"({"skeleton": {"pixelsPerUnit": 0}, "animations": {}})",
         "skeleton file f.json: skeleton.pixelsPerUnit must be a number above 0"},
    };
    for (const auto& c : cases) {
        std::string error;
        // A failed parse returns null and fills error. The file name passed in becomes part of the
        // message, and the whole text is compared, so rewording a message breaks its case.
        EXPECT_EQ(SkeletonData::FromJson(c.text, "f.json", &error), nullptr) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(SkeletonData, FrameSheetsGiveDurationsAndTheFrameAtATime) {
    std::string error;
    auto data = SkeletonData::FromJson(R"({
      "skeleton": {"pixelsPerUnit": 2, "pivot": [0.25, 0.5]},
      "animations": {
        "walk": {"sheet": "Garden/walk", "frameWidth": 8, "frameHeight": 16, "frameCount": 4, "frameRate": 8,
                 "columns": 2},
        "still": {"sheet": "Garden/still", "frameWidth": 8, "frameHeight": 8, "frameCount": 1, "frameRate": 1,
                  "duration": 0}}})", "f.json", &error);
    ASSERT_TRUE(data) << error;
    EXPECT_FLOAT_EQ(data->pixelsPerUnit(), 2.0f);
    EXPECT_FLOAT_EQ(data->pivotX(), 0.25f);
    EXPECT_FLOAT_EQ(data->pivotY(), 0.5f);
    const Animation* walk = data->FindAnimation("walk");
    ASSERT_TRUE(walk);
    EXPECT_FLOAT_EQ(walk->duration, 0.5f);  // 4 frames at 8 a second
    EXPECT_EQ(walk->sheet.picture, "Garden/walk");
    EXPECT_EQ(walk->sheet.columns, 2);
    EXPECT_FLOAT_EQ(data->FindAnimation("still")->duration, 0.0f);  // an explicit duration stands
    // Frame k from k / rate seconds on; summed steps on a boundary count as reached; past the end the last.
    const std::vector<std::pair<float, int>> times = {
        {0.0f, 0}, {0.124f, 0}, {0.05f + 0.05f + 0.025f, 1}, {0.25f, 2}, {0.49f, 3}, {2.0f, 3}, {-1.0f, 0}};
    // At 8 frames a second a frame lasts 0.125 s: 0.124 is still frame 0, and 0.49 * 8 = 3.92
    // gives frame 3. FrameAt does not wrap, so 2.0 s gives the last frame and a negative time the
    // first; looping has to be resolved before the call.
    for (const auto& [time, frame] : times) EXPECT_EQ(walk->FrameAt(time), frame) << time;
    EXPECT_EQ(data->FindAnimation("still")->FrameAt(5.0f), 0);
}

// Logs callbacks as "kind name" lines in the order they arrive. The handlers hold this object's
// address, so it must not be moved once attached.
struct Recorder {
    std::vector<std::string> lines;
    // Call before the first SetAnimation, because the start line is raised by that call.
    void Attach(AnimationState& state) {
        state.Start += [this](TrackEntry& e) { lines.push_back("start " + e.animation().name); };
        state.Interrupt += [this](TrackEntry& e) { lines.push_back("interrupt " + e.animation().name); };
        state.End += [this](TrackEntry& e) { lines.push_back("end " + e.animation().name); };
        state.Complete += [this](TrackEntry& e) { lines.push_back("complete " + e.animation().name); };
        state.EventFired += [this](TrackEntry&, const EventData& d) { lines.push_back("event " + d.name); };
    }
};

TEST(AnimationState, LoopingEntryCompletesEveryTurnAndFiresItsEvents) {
    AnimationState state(Figure());
    Recorder rec;
    rec.Attach(state);
    ASSERT_TRUE(state.SetAnimation(0, "state_idle", true));
    for (int i = 0; i < 26; ++i) state.Update(0.1f);  // 2.6 s: two turns, three blinks
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"start state_idle", "event blink", "complete state_idle",
                                                   "event blink", "complete state_idle", "event blink"}));
    // The animation time wraps at the duration, 2.6 - 2 * 1.0 = 0.6. The tolerance allows for
    // rounding in 26 summed steps.
    EXPECT_NEAR(state.GetCurrent(0)->animationTime(), 0.6f, 1e-4f);
}

TEST(AnimationState, OnceEntryCompletesOnceAndHoldsItsLastPose) {
    AnimationState state(Figure());
    Recorder rec;
    rec.Attach(state);
    TrackEntry* click = state.SetAnimation(0, "state_click", false);
    ASSERT_TRUE(click);
    click->SetTimeScale(2);
    state.Update(0.1f);
    // 0.1 s at double speed is 0.2 s, short of the 0.4 s duration, so just the start line is
    // there.
    EXPECT_TRUE(rec.lines.size() == 1);
    state.Update(0.15f);  // 0.5 s of animation time at double speed: past 0.4
    state.Update(1.0f);
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"start state_click", "complete state_click"}));
    EXPECT_TRUE(click->IsComplete());
    Skeleton figure(state.data());
    // The entry has run (0.1 + 0.15 + 1.0) * 2 = 2.5 s by now, but the pose time is held at the
    // duration, 0.4.
    state.Apply(figure);
    EXPECT_EQ(figure.poseAnimation(), "state_click");
    EXPECT_FLOAT_EQ(figure.poseTime(), 0.4f);
}

TEST(AnimationState, ListenersMayReplaceTheEntryWhileTheyAreCalled) {
    // The presentation code returns to the idle loop when a once-played entry completes.
    AnimationState state(Figure());
    // Attached ahead of the replacing listener so that "complete" is logged before the interrupt,
    // end and start lines raised from inside that listener.
    Recorder rec;
    rec.Attach(state);
    state.Complete += [&](TrackEntry& e) {
        // The loop check keeps the idle entry from restarting itself each time it completes a
        // turn.
        if (!e.loop()) state.SetAnimation(0, "state_idle", true);
    };
    state.SetAnimation(0, "state_click", false);
    state.Update(0.5f);
    ASSERT_TRUE(state.GetCurrent(0));
    EXPECT_EQ(state.GetCurrent(0)->animation().name, "state_idle");
    // Replacing an entry interrupts and ends the old one before the new one starts, even in the
    // middle of a callback.
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"start state_click", "complete state_click",
                                                   "interrupt state_click", "end state_click", "start state_idle"}));
}

TEST(AnimationState, QueuedEntryFollowsAndUnknownNamesChangeNothing) {
    AnimationState state(Figure());
    Recorder rec;
    rec.Attach(state);
    state.SetAnimation(0, "state_click", false);
    // With a delay of 0 the queued entry takes over where the click ends, at 0.4 s.
    ASSERT_TRUE(state.AddAnimation(0, "item_01_05", false, 0));
    // An unknown name returns null and leaves both the playing entry and the queue as they were,
    // which the switch to item_01_05 below confirms.
    EXPECT_EQ(state.SetAnimation(0, "no_such", true), nullptr);
    EXPECT_EQ(state.GetCurrent(0)->animation().name, "state_click");
    state.Update(0.5f);
    ASSERT_TRUE(state.GetCurrent(0));
    EXPECT_EQ(state.GetCurrent(0)->animation().name, "item_01_05");
    EXPECT_NEAR(state.GetCurrent(0)->trackTime(), 0.1f, 1e-5f);  // the time past the switch carries over

    state.ClearTracks();
    // Clearing drops the current entry and still raises its end callback.
    EXPECT_EQ(state.GetCurrent(0), nullptr);
    EXPECT_EQ(rec.lines.back(), "end item_01_05");
    Skeleton figure(state.data());
    // A pose is set by hand first, so the check shows that Apply with no playing track returns the
    // figure to its setup pose rather than leaving it alone.
    figure.SetPose("x", 1);
    state.Apply(figure);
    EXPECT_TRUE(figure.atSetupPose());
}

TEST(AnimationState, StateTimeScaleZeroFreezesEveryTrack) {
    AnimationState state(Figure());
    state.SetAnimation(0, "state_idle", true);
    state.SetAnimation(1, "state_click", false);
    state.SetTimeScale(0);
    // One second would carry the click past its 0.4 s end, but the state's scale multiplies the
    // step to 0 for both tracks.
    state.Update(1);
    EXPECT_FLOAT_EQ(state.GetCurrent(0)->trackTime(), 0);
    EXPECT_FLOAT_EQ(state.GetCurrent(1)->trackTime(), 0);
}

}  // namespace
