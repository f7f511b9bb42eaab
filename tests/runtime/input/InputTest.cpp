/*
 * Checks pointer input from raw events to what game code reads, along with recorded scripts and
 * picking through a camera. Events wait in a queue and are applied when a frame starts; a press or
 * release gets a frame to itself, while neighbouring moves merge. Scripts feed the same queue at
 * set times, which is why a recording can be compared frame by frame with its playback. Input
 * state belongs to the process, so the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include "runtime/engine/Application.h"
#include "runtime/engine/GameObject.h"
#include "runtime/input/Input.h"
#include "runtime/input/InputScript.h"
#include "runtime/physics2d/Collider2D.h"
#include "runtime/physics2d/Physics2D.h"
#include "runtime/ui/Camera.h"
#include "support/EngineTest.h"

#include <fmt/format.h>

#include <functional>
#include <string>

namespace {

class InputTest : public testing_support::EngineTest {
protected:
    InputTest() { input::Input::Reset(); }
    ~InputTest() override { input::Input::Reset(); }
};

// Five events are queued at once and spread over four frames: down at (10, 20), both moves, up at
// (18, 20), down at (30, 30). Without that spreading, a quick tap between two frames would be lost
// to code that polls once per frame.
TEST_F(InputTest, PressAndReleaseTakeAFrameOfTheirOwn) {
    input::Input::PointerDown(10, 20);
    input::Input::PointerMove(15, 20);
    input::Input::PointerMove(18, 20);
    input::Input::PointerUp(18, 20);
    input::Input::PointerDown(30, 30);
    EXPECT_FALSE(input::Input::GetMouseButtonDown());  // nothing before the frame starts
    RunFrames(1);
    EXPECT_TRUE(input::Input::GetMouseButtonDown());
    EXPECT_EQ(input::Input::mousePosition(), engine::Vector3(10, 20, 0));
    RunFrames(1);  // the moves
    EXPECT_FALSE(input::Input::GetMouseButtonDown());
    EXPECT_TRUE(input::Input::GetMouseButton());
    // Both moves were taken in this frame and only the last position, 18, is visible; 15 is never
    // seen.
    EXPECT_EQ(input::Input::mousePosition(), engine::Vector3(18, 20, 0));
    RunFrames(1);
    EXPECT_TRUE(input::Input::GetMouseButtonUp());
    EXPECT_FALSE(input::Input::GetMouseButton());
    RunFrames(1);
    EXPECT_TRUE(input::Input::GetMouseButtonDown());
    EXPECT_EQ(input::Input::mousePosition(), engine::Vector3(30, 30, 0));
    // A frame without events clears the "down" flag but keeps the button held.
    RunFrames(1);
    EXPECT_FALSE(input::Input::GetMouseButtonDown());
    EXPECT_TRUE(input::Input::GetMouseButton());
    EXPECT_FALSE(input::Input::pointerEventsPending());
}

// What the game saw on each frame: pressed, held, released and where.
std::string PointerFrames(const std::function<void(int)>& beforeFrame, const std::function<void()>& runFrame) {
    std::string seen;
    // Twelve frames leave room for the last tap: its press shows in frame 9 and its release in
    // frame 10, though both are queued before frame 9.
    for (int frame = 0; frame < 12; ++frame) {
        // Must come before the frame, since events are picked up at its start.
        beforeFrame(frame);
        runFrame();
        const engine::Vector3 p = input::Input::mousePosition();
        // The "{}" format writes a float with just enough digits to identify it, so equal text
        // means equal coordinates. Frame 4 of the recording, for example, reads "4:h
        // 242.25,758.6".
        seen += fmt::format("{}:{}{}{} {},{}\n", frame, input::Input::GetMouseButtonDown() ? "d" : "",
                            input::Input::GetMouseButton() ? "h" : "", input::Input::GetMouseButtonUp() ? "u" : "", p.x,
                            p.y);
    }
    return seen;
}

// A recording, played back, gives the game the same pointer on the same frames
// (odd times and points included, which the script text must carry exactly).
TEST_F(InputTest, ARecordingPlaysBackOnTheFramesItWasMadeOn) {
    const std::string path = (tempDir() / "recorded.txt").string();
    std::string error;
    ASSERT_TRUE(input::InputScript::Record(path, error)) << error;
    // Recording and playback must use the same frame length, because a script stores seconds and
    // not frame numbers.
    auto step = [this] { RunFrames(1, 1.0f / 60.0f); };
    const std::string live = PointerFrames(
        [](int frame) {
            if (frame == 2) input::Input::PointerDown(183.37f, 759.1f);
            if (frame == 4) {
                // Three events in one go: the merged moves appear in frame 4 and the release in
                // frame 5, so playback has to reproduce the queueing as well as the times.
                input::Input::PointerMove(212.9f, 759.1f);
                input::Input::PointerMove(242.25f, 758.6f);
                input::Input::PointerUp(242.25f, 758.6f);
            }
            if (frame == 9) {
                // A third has no finite decimal form, which makes it a good test of whether the
                // text brings back the same float.
                input::Input::PointerDown(1.0f / 3.0f, 2.0f / 3.0f);
                input::Input::PointerUp(1.0f / 3.0f, 2.0f / 3.0f);
            }
        },
        step);
    input::InputScript::StopRecording();
    input::Input::Reset();
    // Nothing after the stop reaches the file.
    input::Input::PointerDown(5, 5);
    RunFrames(1);
    input::Input::Reset();

    auto events = input::InputScript::Load(path, error);
    ASSERT_TRUE(events) << error;
    // Down, two moves, up, down, up make 6. Both moves are written although the game saw them as
    // one, and the press at (5, 5) is absent.
    ASSERT_EQ(events->size(), 6u);
    EXPECT_EQ(input::InputScript::Format({8.05f, {input::PointerAction::Move, 213, 759}}), "8.05 move 213 759");
    // Times count from here and not from the start of the process; the frames already run would
    // otherwise shift every event.
    input::InputScript::Play(*events);
    // The empty callback adds no input, so whatever is seen comes from the script.
    const std::string replayed = PointerFrames([](int) {}, step);
    EXPECT_EQ(replayed, live);

    const std::string unwritable = (tempDir() / "no-such-folder" / "recorded.txt").string();
    EXPECT_FALSE(input::InputScript::Record(unwritable, error));
    EXPECT_EQ(error, "input recording " + unwritable + ": cannot be written");
}

TEST_F(InputTest, ScreenToWorldThroughTheCameraAndPicking) {
    engine::Application::SetScreenSize(200, 100);
    auto cameraObject = engine::GameObject::Create("Camera");
    auto camera = cameraObject->AddComponent<ui::Camera>();
    camera->orthographicSize_ = 5;  // 10 units over 100 pixels
    cameraObject->transform()->SetPosition(engine::Vector3(3, 4, -10));
    // The size of 5 is half the view height, so a pixel is 0.1 units. The screen centre (100, 50)
    // shows the camera's (3, 4); x = 150 lies 50 pixels to the right, giving 3 + 5 = 8, and y
    // stays 4.
    const auto world = input::Input::ScreenToWorldPoint(*camera, engine::Vector3(150, 50, 0));
    EXPECT_NEAR(world.x, 8, 1e-4);
    EXPECT_NEAR(world.y, 4, 1e-4);
    auto target = engine::GameObject::Create("Target");
    target->transform()->SetPosition(engine::Vector3(8, 4, 0));
    target->AddComponent<physics2d::CircleCollider2D>()->radius = 0.5f;
    RunFrames(1);
    auto* hit = input::Input::PickObject({world.x, world.y}, physics2d::Physics2D::AllLayers);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject(), target);
    // The circle covers 0.5 units around (8, 4), far from the origin, so nothing is hit and the
    // result is null.
    EXPECT_FALSE(input::Input::PickObject({0, 0}, physics2d::Physics2D::AllLayers));
}

TEST_F(InputTest, ScriptsAreReadAndPlayedAtTheirTimes) {
    std::string error;
    // The comment line, the blank line and the "\r" before the last line break are all accepted
    // and yield no events of their own.
    auto events = input::InputScript::Parse("# a tap\n0.05 down 1 2\n\n0.10 up 1 2\r\n", error);
    ASSERT_TRUE(events) << error;
    ASSERT_EQ(events->size(), 2u);
    EXPECT_EQ((*events)[1].event.action, input::PointerAction::Up);
    input::InputScript::Play(*events);
    RunFrames(2, 0.02f);  // 0.00, 0.02
    EXPECT_FALSE(input::Input::GetMouseButton());
    // The press is due at 0.05. Frames follow at 0.04, too early, and 0.06, the first at or past
    // that time, so an event waits for a frame and is not skipped when none matches exactly.
    bool pressed = RunUntil([] { return input::Input::GetMouseButton(); }, 10, 0.02f);
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(RunUntil([] { return input::Input::GetMouseButtonUp(); }, 10, 0.02f));

    // Every message names the line, counted from 1, and quotes its text. In the case with "1 3" at
    // the end, 1 is a valid finger and only the 3 is surplus; 5 and -1 lie just outside the
    // allowed range on either side.
    const struct {
        const char* text;
        const char* error;
    } bad[] = {
        {"0.1 down 1", "line 1: expected: seconds action x y [finger] in \"0.1 down 1\""},
        {"0.1 press 1 2", "line 1: the action \"press\" is not down, move or up in \"0.1 press 1 2\""},
        {"0.2 down 1 2\n0.1 up 1 2", "line 2: the time 0.1 is before the line above in \"0.1 up 1 2\""},
        {"x down 1 2", "line 1: the time \"x\" is not a number of seconds in \"x down 1 2\""},
        {"0.1 down 1 y", "line 1: the point (1, y) is not two numbers in \"0.1 down 1 y\""},
        {"0.1 down 1 2 1 3", "line 1: unexpected text \"3\" in \"0.1 down 1 2 1 3\""},
        {"0.1 down 1 2 5", "line 1: the finger \"5\" is not a whole number from 0 to 4 in \"0.1 down 1 2 5\""},
        {"0.1 down 1 2 -1", "line 1: the finger \"-1\" is not a whole number from 0 to 4 in \"0.1 down 1 2 -1\""},
        {"0.1 down 1 2 1.5", "line 1: the finger \"1.5\" is not a whole number from 0 to 4 in \"0.1 down 1 2 1.5\""},
    };
    for (const auto& c : bad) {
        // A new string for each case, so a message can't be carried over from the one before.
        std::string why;
        EXPECT_FALSE(input::InputScript::Parse(c.text, why));
        EXPECT_EQ(why, c.error);
    }
    std::string missing;
    EXPECT_FALSE(input::InputScript::Load((tempDir() / "none.txt").string(), missing));
    EXPECT_EQ(missing, "input script " + (tempDir() / "none.txt").string() + ": cannot be read");
}

TEST_F(InputTest, ScriptFingerColumnIsOptionalAndWrittenOnlyForOtherFingers) {
    std::string error;
    // All three events share the time 0, which is allowed; only a time earlier than the line above
    // is an error.
    auto events = input::InputScript::Parse("0 down 1 2\n0 down 3 4 1\n0 move 5 6 0\n", error);
    ASSERT_TRUE(events) << error;
    ASSERT_EQ(events->size(), 3u);
    EXPECT_EQ((*events)[0].event.finger, 0);
    EXPECT_EQ((*events)[1].event.finger, 1);
    EXPECT_EQ((*events)[2].event.finger, 0);
    EXPECT_EQ(input::InputScript::Format((*events)[0]), "0 down 1 2");
    EXPECT_EQ(input::InputScript::Format((*events)[1]), "0 down 3 4 1");
    // The "0" written in the source line is left out again, so parsing and formatting give equal
    // events but not always equal text.
    EXPECT_EQ(input::InputScript::Format((*events)[2]), "0 move 5 6");
}

TEST_F(InputTest, OtherFingersLeaveThePrimaryPointerAlone) {
    input::Input::PointerDown(10, 20);
    input::Input::PointerDown(100, 200, 1);
    input::Input::PointerMove(120, 220, 1);
    input::Input::PointerUp(120, 220, 1);
    // Valid fingers run from 0 to kMaxFingers - 1, so this is the first index out of range. It
    // takes up no frame and leaves one error in the log, counted at the end.
    input::Input::PointerDown(1, 1, input::kMaxFingers);  // dropped
    RunFrames(1);
    EXPECT_TRUE(input::Input::GetMouseButtonDown());
    EXPECT_FALSE(input::Input::GetFinger(1));
    RunFrames(1);  // the second finger's press is a frame of its own
    // Frames go to finger 0's press, then finger 1's press, move and release. The mouse functions
    // follow finger 0 alone, so its "down" has already passed here, and it stays held at (10, 20)
    // throughout.
    EXPECT_TRUE(input::Input::GetFingerDown(1));
    EXPECT_EQ(input::Input::fingerCount(), 2);
    EXPECT_FALSE(input::Input::GetMouseButtonDown());
    RunFrames(1);
    EXPECT_EQ(input::Input::fingerPosition(1), engine::Vector3(120, 220, 0));
    EXPECT_EQ(input::Input::mousePosition(), engine::Vector3(10, 20, 0));
    RunFrames(1);
    EXPECT_TRUE(input::Input::GetFingerUp(1));
    EXPECT_TRUE(input::Input::GetMouseButton());
    EXPECT_FALSE(input::Input::GetMouseButtonUp());
    // Only the primary finger is left; a released finger stops counting in the very frame that
    // reports its release.
    EXPECT_EQ(input::Input::fingerCount(), 1);
    EXPECT_FALSE(input::Input::pointerEventsPending());
    EXPECT_EQ(log.Errors().size(), 1u);
}

}  // namespace
