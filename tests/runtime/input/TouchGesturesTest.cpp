// Touch gestures made from the pointer events of input scripts.
#include "runtime/input/TouchGestures.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <memory>
#include <string>

#include "runtime/engine/GameObject.h"
#include "runtime/input/GestureController.h"
#include "runtime/input/Input.h"
#include "runtime/input/InputScript.h"
#include "runtime/physics2d/Collider2D.h"
#include "runtime/ui/BoxCollider.h"
#include "runtime/ui/Camera.h"
#include "support/EngineTest.h"

namespace {

using input::GestureType;
using input::TouchGestures;

// The button sits alone on this layer: its bit, 1 << 5 = 32, is left out of the main camera's mask
// and is the only one in the UI camera's mask.
constexpr int kUILayer = 5;

// The finger index is appended straight after these words, so "held20" in an expected string reads
// as the two-finger "held2" of finger 0, not as a held finger 20.
const char* Name(GestureType type) {
    switch (type) {
        case GestureType::TouchStart: return "start";
        case GestureType::TouchDown: return "held";
        case GestureType::TouchUp: return "up";
        case GestureType::TouchStart2Fingers: return "start2";
        case GestureType::Pinch: return "pinch";
        case GestureType::TouchDown2Fingers: return "held2";
        case GestureType::TouchUp2Fingers: return "up2";
        case GestureType::LongTapStart: return "longstart";
        case GestureType::LongTapEnd: return "longend";
    }
    return "?";
}

// A 720 x 1280 screen seen one world unit per pixel, centred on the screen's
// middle; a box to pick at screen (100, 100) and a UI button at screen (600, 1200).
class TouchGesturesTest : public testing_support::EngineTest {
protected:
    TouchGesturesTest() {
        input::Input::Reset();
        auto main = engine::GameObject::Create("Main Camera");
        main->SetTag("MainCamera");
        auto camera = main->AddComponent<ui::Camera>();
        camera->orthographicSize_ = 640;
        camera->cullingMask_ = ~(1 << kUILayer);
        auto box = engine::GameObject::Create("box");
        // World positions count from the screen's middle, so screen (100, 100) becomes (-260,
        // -540).
        box->transform()->SetPosition({100 - 360, 100 - 640, 0});
        // With a radius of 30, a pointer at x 105 is still on the box, while one at 150 or 300 is
        // off it and picks nothing.
        box->AddComponent<physics2d::CircleCollider2D>()->radius = 30;

        auto uiCameraObject = engine::GameObject::Create("UI Camera");
        uiCamera = uiCameraObject->AddComponent<ui::Camera>();
        uiCamera->orthographicSize_ = 640;
        uiCamera->cullingMask_ = 1 << kUILayer;
        uiCamera->depth_ = 1;
        auto button = engine::GameObject::Create("button");
        button->SetLayer(kUILayer);
        button->transform()->SetPosition({600 - 360, 1200 - 640, 0});
        button->AddComponent<ui::BoxCollider>()->size = {60, 60, 0};

        controller = engine::GameObject::Create("gestures")->AddComponent<input::GestureController>();
        for (int t = 0; t < input::kGestureTypeCount; ++t) {
            const auto type = static_cast<GestureType>(t);
            TouchGestures::Add(type, [this, type](const input::Gesture& g) { Note(type, g); });
        }
    }
    // The handlers capture this fixture, and the gesture and input state is static, so both are
    // reset here before the next test builds its own.
    ~TouchGesturesTest() override {
        TouchGestures::Reset();
        input::Input::Reset();
    }

    // Repeated held frames are noted once; touch up and long taps name what they picked.
    void Note(GestureType type, const input::Gesture& g) {
        std::string word = fmt::format("{}{}", Name(type), g.fingerIndex);
        if (type == GestureType::Pinch) word += fmt::format("({:+.0f})", g.deltaPinch);
        if (type == GestureType::TouchUp || type == GestureType::LongTapStart || type == GestureType::LongTapEnd)
            word += ":" + (g.pickedObject ? g.pickedObject->name() : std::string("-"));
        // Only a repeat of the word just noted is dropped, so a held word shows up again once
        // another gesture has come between, as in "held0 longstart0:box held0".
        if (word == last) return;
        last = word;
        seen += (seen.empty() ? "" : " ") + word;
    }

    // The 60 frames of 0.05 s cover 3 s, and the longest scripts end at 1.5 s. The result is all
    // that was noted since seen was last cleared. A script that does not parse is reported with
    // its error, and the frames then run without events.
    std::string Play(const std::string& script) {
        std::string error;
        auto events = input::InputScript::Parse(script, error);
        EXPECT_TRUE(events) << error;
        if (events) input::InputScript::Play(*events);
        RunFrames(60, 0.05f);
        return seen;
    }

    std::shared_ptr<ui::Camera> uiCamera;
    std::shared_ptr<input::GestureController> controller;
    // These are cleared together: a leftover last would swallow the first word of the next run if
    // the two were equal.
    std::string seen, last;
};

// In the pinch case the fingers start 200 apart, at x 100 and 300. Both moves at 0.2 s count as
// one step to 80 and 320, which is 240 apart, hence +40; the move to 90 leaves 230, hence -10.
// Lifting finger 0 ends the two-finger gesture first, then finger 0 itself, and finger 1 goes on
// as a single held finger.
TEST_F(TouchGesturesTest, GesturesAreRecognisedFromPointerEvents) {
    const struct Case {
        const char* name;
        const char* script;
        const char* gestures;
        bool filter = false;
        // A press on the button is held back only with the filter on and this camera listed; with
        // either missing, the same press gives start0 and up0:-.
        bool listUICamera = true;
        bool controllerOff = false;
    } cases[] = {
        {"tap", "0 down 100 100\n0.05 up 100 100\n", "start0 up0:box"},
        {"drag off the box", "0 down 100 100\n0.1 move 150 100\n0.2 move 300 100\n0.3 up 300 100\n",
         "start0 held0 up0:-"},
        {"long tap", "0 down 100 100\n1.5 up 100 100\n", "start0 held0 longstart0:box held0 longend0:box up0:box"},
        {"a small tremble is still a long tap", "0 down 100 100\n0.3 move 105 100\n1.5 up 105 100\n",
         "start0 held0 longstart0:box held0 longend0:box up0:box"},
        {"moving first is no long tap", "0 down 100 100\n0.2 move 130 100\n0.3 move 100 100\n1.5 up 100 100\n",
         "start0 held0 up0:box"},
        {"two-finger pinch apart and together",
         "0 down 100 600\n0.1 down 300 600 1\n0.2 move 80 600\n0.2 move 320 600 1\n0.3 move 90 600\n"
         "0.4 up 90 600\n0.5 up 320 600 1\n",
         "start0 held0 start1 start20 held20 pinch0(+40) held20 pinch0(-10) held20 up20 up0:- held1 up1:-"},
        {"UI filter: a press on a widget makes no gesture", "0 down 600 1200\n0.1 move 500 1000\n0.2 up 500 1000\n", "",
         true},
        {"UI filter: elsewhere gestures go on", "0 down 100 100\n0.05 up 100 100\n", "start0 up0:box", true},
        {"UI filter without the UI camera listed", "0 down 600 1200\n0.05 up 600 1200\n", "start0 up0:-", true, false},
        {"UI filter off", "0 down 600 1200\n0.05 up 600 1200\n", "start0 up0:-"},
        {"controller off", "0 down 100 100\n0.1 move 150 100\n1.5 up 150 100\n", "", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        last.clear();
        controller->SetIgnoreUIWidgets(c.filter);
        if (c.listUICamera) controller->AddUICamera(uiCamera);
        else controller->RemoveUICamera(uiCamera);
        controller->SetEnabled(!c.controllerOff);
        EXPECT_EQ(Play(c.script), c.gestures);
        controller->SetEnabled(true);
    }
}

// The first press falls while the controller is off, and its move and lift after switching on are
// ignored too, so only the second press is noted. That press and its lift are posted before
// another frame runs, yet must still come out as two gestures.
TEST_F(TouchGesturesTest, AFingerHeldWhenTheControllerComesOnIsIgnoredUntilLifted) {
    controller->SetEnabled(false);
    input::Input::PointerDown(100, 100);
    RunFrames(2);
    controller->SetEnabled(true);
    input::Input::PointerMove(200, 100);
    input::Input::PointerUp(200, 100);
    input::Input::PointerDown(100, 100);
    input::Input::PointerUp(100, 100);
    RunFrames(5);
    EXPECT_EQ(seen, "start0 up0:box");
}

// Reset drops the pointer without an up event. The next frame still has to end the touch, and it
// picks nothing although the finger was on the box.
TEST_F(TouchGesturesTest, ATouchWhosePointerWasResetIsLiftedAndNotLeftDown) {
    input::Input::PointerDown(100, 100);
    RunFrames(2);
    input::Input::Reset();
    RunFrames(1);
    EXPECT_EQ(seen, "start0 held0 up0:-");
}

TEST_F(TouchGesturesTest, HandlersAreRemovedByIdentityAndInjectedGesturesReachThem) {
    int calls = 0;
    TouchGestures::Handler handler = [&](const input::Gesture& g) {
        ++calls;
        EXPECT_EQ(g.type, GestureType::Pinch);
        EXPECT_EQ(g.deltaPinch, 12);
    };
    // Not zero: the fixture's own handlers are registered already, so the final count is compared
    // with this one.
    const int before = TouchGestures::HandlerCount();
    TouchGestures::Add(GestureType::Pinch, handler);
    input::Gesture g;
    g.deltaPinch = 12;
    TouchGestures::Raise(GestureType::Pinch, g);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(TouchGestures::Remove(GestureType::Pinch, handler));
    EXPECT_FALSE(TouchGestures::Remove(GestureType::Pinch, handler));
    TouchGestures::Raise(GestureType::Pinch, g);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(TouchGestures::HandlerCount(), before);
}

}  // namespace
