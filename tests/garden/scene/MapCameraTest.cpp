// The garden's map camera: bounds, drag, inertia, pinch, tweens, follow,
// saved position, from injected gestures and from input scripts.
#include "garden/scene/MapCamera.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/engine/Application.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/input/GestureController.h"
#include "runtime/input/Input.h"
#include "runtime/input/InputScript.h"
#include "runtime/input/TouchGestures.h"
#include "runtime/ui/Camera.h"
#include "support/EngineTest.h"

namespace {

using Pellorin::Garden::MapCamera;
using Pellorin::Garden::TimeValue;
using input::GestureType;
using input::TouchGestures;

constexpr float kFrame = 1.0f / 60.0f;

// A 720 x 1280 (9:16) screen and the map camera at orthographic size 850.
class MapCameraTest : public testing_support::EngineTest {
protected:
    MapCameraTest() { input::Input::Reset(); }
    ~MapCameraTest() override {
        TouchGestures::Reset();
        input::Input::Reset();
    }

    // The camera, placed at `start` (not saved), after its first frame.
    std::shared_ptr<MapCamera> Make(engine::Vector2 start, bool gradual = true, float size = 850) {
        auto object = engine::GameObject::Create("Map Camera");
        object->SetTag("MainCamera");
        camera = object->AddComponent<ui::Camera>();
        camera->orthographicSize_ = size;
        auto map = object->AddComponent<MapCamera>();
        map->autoSave = false;
        map->defaultPos = start;
        map->gradual = gradual;
        RunFrames(1, kFrame);
        return map;
    }

    static void Raise(GestureType type, int finger = 0, engine::Vector2 delta = {}, float pinch = 0) {
        input::Gesture g;
        g.fingerIndex = finger;
        g.deltaPosition = delta;
        g.deltaPinch = pinch;
        TouchGestures::Raise(type, g);
    }

    void PlayScript(const std::string& text) {
        std::string error;
        auto events = input::InputScript::Parse(text, error);
        ASSERT_TRUE(events) << error;
        input::InputScript::Play(*events);
    }

    std::shared_ptr<ui::Camera> camera;
};

TEST_F(MapCameraTest, BoundsFollowTheViewSize) {
    auto map = Make({0, 0});
    const auto b = map->mapCameraBound();
    EXPECT_FLOAT_EQ(map->frustumHeight(), 1700);
    EXPECT_FLOAT_EQ(map->frustumWidth(), 956.25f);
    EXPECT_EQ(b.x, -1630);  // maxY
    EXPECT_EQ(b.y, -329);   // maxX
    EXPECT_EQ(b.z, -2150);  // minY
    EXPECT_EQ(b.w, -2522);  // minX
    // Clamped to the top right corner, then eased toward the band 100 inside it at 2 x frame time.
    EXPECT_FLOAT_EQ(map->position().x, -329 + (-429 + 329) * 2 * kFrame);
    EXPECT_FLOAT_EQ(map->position().y, -1630 + (-1730 + 1630) * 2 * kFrame);
    EXPECT_EQ(map->transform()->position(), map->position());

    // The square map about the origin.
    auto square = Make({0, 0}, false);
    EXPECT_EQ(square->mapCameraBound().x, 2521);
    EXPECT_EQ(square->mapCameraBound().y, 2150);
    square->CalcMainCameraPositionBound();
    EXPECT_EQ(square->mapCameraBound().x, 2421);
    EXPECT_EQ(square->mapCameraBound().y, 2050);
}

TEST_F(MapCameraTest, AViewLargerThanTheOpenMapStaysCentredOnIt) {
    // 2400 units high against the open map's 2220: centred on y, bounded on x as before.
    auto map = Make({-1000, -1000}, true, 1200);
    for (int frame = 0; frame < 4; ++frame) {
        EXPECT_FLOAT_EQ(map->position().y, -1890);
        EXPECT_LE(map->position().x, map->mapCameraBound().y);
        RunFrames(1, kFrame);
    }
    auto square = Make({500, 500}, false, 3100);  // 6200 units high on the 6000-unit map
    RunFrames(2, kFrame);
    EXPECT_FLOAT_EQ(square->position().x, 500);
    EXPECT_FLOAT_EQ(square->position().y, 0);
}

TEST_F(MapCameraTest, DragThenInertiaDecaysOncePerFrame) {
    auto map = Make({-1400, -1890});
    const engine::Vector3 start = map->position();
    Raise(GestureType::TouchStart, 0);
    EXPECT_EQ(map->fingerId(), 0);
    EXPECT_FALSE(map->dragged());
    Raise(GestureType::TouchDown, 1, {10, 0});  // another finger: not the tracked one
    EXPECT_EQ(map->velocity().x, 0);
    Raise(GestureType::TouchDown, 0, {10, 0});
    const float speed = -10 * (1700.0f / 1280.0f) / kFrame;  // the world units under 10 pixels, per frame time
    EXPECT_FLOAT_EQ(map->velocity().x, speed);
    EXPECT_TRUE(map->dragged());
    Raise(GestureType::TouchUp, 0);
    EXPECT_EQ(map->fingerId(), -1);
    RunFrames(3, kFrame);
    const float travelled = speed * kFrame * (1 + 0.9f + 0.81f);
    EXPECT_NEAR(map->position().x, start.x + travelled, 1e-2);
    EXPECT_NEAR(map->velocity().x, speed * 0.729f, 1e-2);
}

TEST_F(MapCameraTest, ADragReleasedAtTheBoundSpringsBackAndItsInertiaStops) {
    auto map = Make({-1400, -1890});
    Raise(GestureType::TouchStart, 0);
    Raise(GestureType::TouchDown, 0, {-2000, 0});
    RunFrames(2, kFrame);
    EXPECT_FLOAT_EQ(map->position().x, -329) << "held at the hard bound while the finger is down";
    Raise(GestureType::TouchUp, 0);
    RunFrames(1, kFrame);
    EXPECT_FLOAT_EQ(map->position().x, -329 + (-429 + 329) * 2 * kFrame);
    EXPECT_EQ(map->velocity().x, 0);
    EXPECT_FLOAT_EQ(map->position().y, -1890);
}

TEST_F(MapCameraTest, ZeroFrameTimeGivesNoDragVelocity) {
    auto map = Make({-1400, -1890});
    Raise(GestureType::TouchStart, 0);
    player().Step(0);
    Raise(GestureType::TouchDown, 0, {10, 5});
    EXPECT_EQ(map->velocity().x, 0);
    EXPECT_EQ(map->velocity().y, 0);
    EXPECT_TRUE(map->dragged());
}

TEST_F(MapCameraTest, NoDragStartsInTutorialModeOrWhileFollowing) {
    auto map = Make({-1400, -1890});
    map->EnableGuide(true);
    Raise(GestureType::TouchStart, 0);
    EXPECT_EQ(map->fingerId(), -1);
    map->EnableGuide(false);
    auto target = engine::GameObject::Create("target");
    map->Follow(target->transform());
    Raise(GestureType::TouchStart, 0);
    EXPECT_EQ(map->fingerId(), -1);
}

TEST_F(MapCameraTest, PinchClampsAndSnapsBackInWholeSteps) {
    auto map = Make({-1400, -1890});
    Raise(GestureType::TouchStart2Fingers);
    Raise(GestureType::TouchDown2Fingers);
    Raise(GestureType::Pinch, 0, {}, 200);  // would be 650
    EXPECT_EQ(camera->orthographicSize_, 750);
    EXPECT_TRUE(map->pinched());
    Raise(GestureType::TouchUp2Fingers);
    std::vector<float> sizes;
    for (int frame = 0; frame < 5; ++frame) {
        RunFrames(1, 0.05f);
        sizes.push_back(camera->orthographicSize_);
    }
    EXPECT_EQ(sizes, (std::vector<float>{775, 800, 825, 850, 850}));  // linear over 0.2 s
    EXPECT_FALSE(map->zooming());

    // A size inside the preferred range stays; a pinch in tutorial mode zooms without a snap-back.
    Raise(GestureType::TouchDown2Fingers);
    Raise(GestureType::Pinch, 0, {}, -150);
    Raise(GestureType::TouchUp2Fingers);
    RunFrames(10, 0.05f);
    EXPECT_EQ(camera->orthographicSize_, 1000);
    map->EnableGuide(true);
    Raise(GestureType::TouchDown2Fingers);
    Raise(GestureType::Pinch, 0, {}, -2000);
    EXPECT_EQ(camera->orthographicSize_, 1600);
    Raise(GestureType::TouchUp2Fingers);
    RunFrames(10, 0.05f);
    EXPECT_EQ(camera->orthographicSize_, 1600);
}

TEST_F(MapCameraTest, MovesAndZoomsRunAndAReplacedOneStillCallsBack) {
    auto map = Make({0, 0}, false);
    int firstDone = 0, secondDone = 0;
    map->DoMove({1500, 0, 0}, 3000, TimeValue::Speed, tween::Ease::Linear, [&] { ++firstDone; });
    RunFrames(5, 0.05f);
    EXPECT_NEAR(map->position().x, 750, 1);
    RunFrames(5, 0.05f);
    EXPECT_EQ(firstDone, 1);
    EXPECT_FLOAT_EQ(map->position().x, 1500);
    EXPECT_FALSE(map->moving());

    // A move killed by the next one calls back as it is replaced; the next one runs on.
    map->DoMove({0, 0, 0}, 1.0f, TimeValue::Time, tween::Ease::Linear, [&] { ++firstDone; });
    RunFrames(2, 0.05f);
    map->DoMove({1000, 0, 0}, 0.5f, TimeValue::Time, tween::Ease::Linear, [&] { ++secondDone; });
    EXPECT_EQ(firstDone, 2);
    EXPECT_EQ(secondDone, 0);
    RunFrames(11, 0.05f);
    EXPECT_EQ(secondDone, 1);
    EXPECT_FLOAT_EQ(map->position().x, 1000);

    // The same for zooms; while one runs the drag's inertia is held at 0.
    int zoomsDone = 0;
    map->DoZoom(1200, 0.5f, TimeValue::Time, tween::Ease::Linear, [&] { ++zoomsDone; });
    map->DoZoom(900, 0.5f, TimeValue::Time, tween::Ease::Linear, [&] { zoomsDone += 10; });
    EXPECT_EQ(zoomsDone, 1);
    Raise(GestureType::TouchStart, 0);
    Raise(GestureType::TouchDown, 0, {10, 0});
    Raise(GestureType::TouchUp, 0);
    RunFrames(1, 0.05f);
    EXPECT_EQ(map->velocity().x, 0);
    RunFrames(10, 0.05f);
    EXPECT_EQ(zoomsDone, 11);
    EXPECT_FLOAT_EQ(camera->orthographicSize_, 900);

    // A speed of 0 is refused: nothing moves, the error is logged and the caller is answered.
    int refused = 0;
    map->DoMove({0, 0, 0}, 0, TimeValue::Speed, tween::Ease::Linear, [&] { ++refused; });
    map->DoZoom(1000, 0, TimeValue::Speed, tween::Ease::Linear, [&] { ++refused; });
    EXPECT_EQ(refused, 2);
    EXPECT_FALSE(map->moving());
    EXPECT_FALSE(map->zooming());
    EXPECT_EQ(log.Errors().size(), 2u);
    RunFrames(2, 0.05f);
    EXPECT_FLOAT_EQ(map->position().x, 1000);
}

TEST_F(MapCameraTest, FollowSnapsToTheTargetAndStaysOnIt) {
    auto map = Make({0, 0}, false);
    auto target = engine::GameObject::Create("target");
    target->transform()->SetPosition({300, 200, 0});
    map->Follow(target->transform(), engine::Vector3(10, 0, 0));
    RunFrames(1, kFrame);
    EXPECT_EQ(map->position(), engine::Vector3(310, 200, 0));
    target->transform()->SetPosition({-500, 100, 0});
    RunFrames(1, kFrame);
    EXPECT_EQ(map->transform()->position(), engine::Vector3(-490, 100, 0));

    // At a speed it goes half way in half the time.
    target->transform()->SetPosition({500, 100, 0});
    map->Follow(target->transform(), 1000, TimeValue::Speed);  // 990 units away: 0.99 s
    RunFrames(3, 0.165f);
    EXPECT_NEAR(map->position().x, 5, 0.5);
    map->Follow();
    EXPECT_FALSE(map->following());
}

TEST_F(MapCameraTest, ThePositionIsReadAtStartAndSavedOnPauseAndQuit) {
    auto object = engine::GameObject::Create("Map Camera");
    object->AddComponent<ui::Camera>()->orthographicSize_ = 850;
    auto map = object->AddComponent<MapCamera>();
    map->gradual = false;
    map->defaultPos = {120, -80};
    RunFrames(1, kFrame);
    EXPECT_NEAR(map->position().x, 120, 1e-3);
    EXPECT_EQ(map->position().z, 0);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("MapCameraX"));
    map->DoMove({400, 300, 0}, 0.0f);
    RunFrames(2, kFrame);
    player().SetApplicationPaused(true);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("MapCameraX"), 400);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("MapCameraY"), 300);

    engine::PlayerPrefs::SetFloat("MapCameraX", -700);
    map->Read();
    EXPECT_FLOAT_EQ(map->transform()->position().x, -700);
    EXPECT_FLOAT_EQ(map->transform()->position().y, 300);
}

TEST_F(MapCameraTest, TheControllerFiltersWidgetsUnlessInTutorialModeAndMapPointsPinToTheUI) {
    auto controller = engine::GameObject::Create("gestures")->AddComponent<input::GestureController>();
    auto uiObject = engine::GameObject::Create("UI Camera");
    auto uiCamera = uiObject->AddComponent<ui::Camera>();
    uiCamera->orthographicSize_ = 1;  // two UI units over the screen's height
    uiCamera->cullingMask_ = 1 << 5;  // the layer "UI"
    uiCamera->depth_ = 1;
    auto map = Make({-1400, -1890});
    EXPECT_TRUE(controller->ignoreUIWidgets());
    EXPECT_EQ(controller->uiCameras(), (std::vector<std::shared_ptr<ui::Camera>>{uiCamera}));
    map->EnableGuide(true);
    EXPECT_FALSE(controller->ignoreUIWidgets());
    map->EnableGuide(false);
    EXPECT_TRUE(controller->ignoreUIWidgets());
    map->EnableTouch(false);
    EXPECT_FALSE(controller->enabled());
    map->EnableTouch(true);
    EXPECT_TRUE(controller->enabled());

    // The view's centre is the UI's centre; 850 units above it is the top of the screen.
    const engine::Vector3 centre = map->position();
    EXPECT_EQ(map->WorldToUIPoint(centre), engine::Vector3(0, 0, 0));
    EXPECT_EQ(map->WorldToUIPoint(centre + engine::Vector3(0, 850, 7)), engine::Vector3(0, 1, 0));
}

TEST_F(MapCameraTest, TearingDownLeavesNoTouchHandlerBehind) {
    const int before = TouchGestures::HandlerCount();
    auto map = Make({0, 0});
    EXPECT_EQ(TouchGestures::HandlerCount(), before + 7);
    int called = 0;
    map->DoZoom(1200, 1.0f, TimeValue::Time, tween::Ease::Linear, [&] { ++called; });
    engine::Object::DestroyImmediate(map->gameObject());
    EXPECT_EQ(TouchGestures::HandlerCount(), before);
    Raise(GestureType::Pinch, 0, {}, 100);  // reaches nothing
    RunFrames(3, 0.05f);
    EXPECT_EQ(called, 0);
}

TEST_F(MapCameraTest, AnInputScriptWithTwoFingersDragsAndZoomsTheMap) {
    engine::GameObject::Create("gestures")->AddComponent<input::GestureController>();
    auto map = Make({-1400, -1890});
    const float startX = map->position().x;
    // A drag to the right moves the map's view to the left, and it glides on after the release.
    PlayScript("0 down 300 600\n0.05 move 320 600\n0.1 move 340 600\n0.15 up 340 600\n");
    RunFrames(4, 0.05f);
    EXPECT_TRUE(map->dragged());
    const float released = map->position().x;
    EXPECT_LT(released, startX);
    RunFrames(3, 0.05f);
    EXPECT_LT(map->position().x, released);
    EXPECT_EQ(map->fingerId(), -1);

    // Two fingers close by 300 pixels: the size grows by 300 and stays inside the preferred range.
    PlayScript(
        "0 down 200 600\n0.05 down 600 600 1\n0.1 move 300 600\n0.1 move 500 600 1\n0.15 move 350 600\n"
        "0.15 move 450 600 1\n0.2 up 350 600\n0.25 up 450 600 1\n");
    RunFrames(4, 0.05f);
    EXPECT_EQ(camera->orthographicSize_, 1150);
    RunFrames(40, 0.05f);
    EXPECT_EQ(camera->orthographicSize_, 1150);  // inside the preferred range: it stays
    EXPECT_TRUE(map->pinched());

    PlayScript("0 down 100 600\n0.05 down 700 600 1\n0.1 move 350 600\n0.1 move 450 600 1\n0.15 up 350 600\n"
               "0.2 up 450 600 1\n");
    RunFrames(3, 0.05f);
    EXPECT_EQ(camera->orthographicSize_, 1600);  // clamped
    RunFrames(20, 0.05f);
    EXPECT_EQ(camera->orthographicSize_, 1500);
}

}  // namespace
