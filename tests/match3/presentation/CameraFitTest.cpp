/*
 * Checks how the size and position of the game camera follow from the field, the free part of the
 * screen and the orientation. The CameraFit tests need no scene: they fill a CameraFitInput and
 * compare what GetCameraParameters returns. The CameraHandleTest cases put a HUD camera and a game
 * camera into a scene and run frames, to see the handle zoom and apply the same fit after a level
 * load.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "match3/Match3Fixture.h"
#include "match3/presentation/OrientationGameCameraHandle.h"
#include "match3/presentation/OrientationListener.h"
#include "runtime/engine/Application.h"
#include "runtime/ui/Camera.h"

namespace {

using Corvela::CameraFitInput;
using Corvela::GetCameraParameters;

TEST(CameraFit, PortraitMarginByTheFreeAreasShape) {
    // A ratio above 1.7 gives 3.5, from 1 up to and including 1.7 gives 1.5, and below 1 gives
    // 0.5. The pairs sit on both sides of each step, so a changed comparison at a border fails.
    const struct {
        float ratio, margin;
    } cases[] = {{2.0f, 3.5f}, {1.71f, 3.5f}, {1.7f, 1.5f}, {1.0f, 1.5f}, {0.99f, 0.5f}, {0.3f, 0.5f}};
    for (const auto& c : cases) EXPECT_EQ(Corvela::PortraitMargin(c.ratio), c.margin) << c.ratio;
}

// The size is the largest of several terms, and each case lets a different one win. In the first,
// the width term gives about 8.48. In the panel case, 10 * 720 / 1280 / 2 + 2 = 4.8125 beats the
// field's 5.6 / 2 + 0.5 = 3.3.
TEST(CameraFit, SizeAndPositionForPortraitAndLandscapeScreens) {
    struct Case {
        const char* name;
        int orientation;
        engine::Rect field;
        engine::Rect freeArea;
        float screenW, screenH, panelWidth;
        float size;
    } cases[] = {
        // Portrait, tall free area (margin 3.5): the width term wins, 3.5 + 5.6 x 1280 / 720 / 2.
        {"portrait, width decides", 1, {0, 0, 5.6f, 5.6f}, {-0.5f, -1, 1, 2}, 720, 1280, 0, 3.5f + 5.6f * 1280 / 720 / 2},
        // Portrait, square screen, wide free area (margin 0.5): the height term, 0.5 + (14 + 2) / 2.
        {"portrait, height decides", 1, {0, 0, 5.6f, 14}, {-1, -0.5f, 2, 1}, 1000, 1000, 0, 8.5f},
        // Portrait, small field: never below 7.
        {"portrait, at least 7", 1, {0, 0, 4.2f, 4.2f}, {-0.5f, -0.6f, 1, 1.2f}, 1000, 1000, 0, 7},
        // Landscape: field height / 2 + 0.5.
        {"landscape, field decides", 3, {0, 0, 5.6f, 7}, {}, 1280, 720, 2, 4},
        // Landscape: a wide first panel, 10 x 720 / 1280 / 2 + 2.
        {"landscape, panel decides", 3, {0, 0, 5.6f, 5.6f}, {}, 1280, 720, 10, 10.0f * 720 / 1280 / 2 + 2},
        // Landscape: never below 3.
        {"landscape, at least 3", 3, {0, 0, 2, 2}, {}, 1280, 720, 0, 3},
    };
    for (const auto& c : cases) {
        CameraFitInput in;
        // Orientation 1 is portrait and 3 is landscape. Inputs that only move the camera keep
        // their defaults, as only the size is compared.
        in.orientation = c.orientation;
        in.fieldRect = c.field;
        in.freeArea = c.freeArea;
        in.screenWidth = c.screenW;
        in.screenHeight = c.screenH;
        in.firstPanelWidth = c.panelWidth;
        EXPECT_FLOAT_EQ(GetCameraParameters(in).size, c.size) << c.name;
    }
}

TEST(CameraFit, PositionFollowsTheFieldAndTheFreeArea) {
    CameraFitInput in;
    in.fieldRect = {0, 0, 5.6f, 5.6f};
    in.fieldPosition = {3, -4};
    in.freeArea = {-0.5f, -1.1f, 1, 2};  // centre (0, -0.1)
    in.screenCentre = {0, 0.2f};
    in.offsetFieldPosition = {0, 1};
    in.screenWidth = 720;
    in.screenHeight = 1280;
    // Orientation is not set yet, so its default has to count as portrait. The height adds up to
    // -0.1 - 0.2 - 4 - 1 = -5.3.
    const auto portrait = GetCameraParameters(in).position;
    EXPECT_FLOAT_EQ(portrait.x, 3);
    EXPECT_FLOAT_EQ(portrait.y, -0.1f - 0.2f - 4 - 1);
    // The same input is used again. In landscape the free area, screen centre and field offset no
    // longer count: the result is the field position plus centerOffset, here (3.5, -4).
    in.orientation = 3;
    in.centerOffset = {0.5f, 0};
    const auto landscape = GetCameraParameters(in).position;
    EXPECT_FLOAT_EQ(landscape.x, 3.5f);
    EXPECT_FLOAT_EQ(landscape.y, -4);
}

class CameraHandleTest : public match3_test::Match3Test {
protected:
    // The cameras and the handle exist before a test builds its level, so the handle is there when
    // the load is announced.
    CameraHandleTest() {
        engine::Application::SetScreenSize(720, 1280);
        // The HUD camera: 2 world units high, deeper than the game camera.
        auto uiObject = engine::GameObject::Create("UI Camera");
        auto ui = uiObject->AddComponent<ui::Camera>();
        ui->orthographicSize_ = 1;
        ui->depth_ = 10;
        auto cameraObject = engine::GameObject::Create("Main Camera");
        camera = cameraObject->AddComponent<ui::Camera>();
        camera->orthographicSize_ = 7;
        handle = cameraObject->AddComponent<Corvela::OrientationGameCameraHandle>();
        // The orientation is static and would otherwise carry over from an earlier test.
        Corvela::OrientationGameCameraHandle::currentOrientation = Corvela::Orientation::Portrait;
    }
    std::shared_ptr<ui::Camera> camera;
    std::shared_ptr<Corvela::OrientationGameCameraHandle> handle;
};

TEST_F(CameraHandleTest, SmoothZoomingReachesTheSizeInAboutATenthOfASecond) {
    handle->SmoothZooming(9);
    RunFrames(2);
    EXPECT_GT(camera->orthographicSize_, 7);
    EXPECT_LT(camera->orthographicSize_, 9);
    RunFrames(6);
    // Compared exactly, so the zoom must end on the target and not merely come close to it.
    EXPECT_EQ(camera->orthographicSize_, 9);
    EXPECT_EQ(handle->latestSize, 9);
    // The size is changed behind the handle's back. Since latestSize is already 9, asking for 9
    // again starts no zoom and the camera stays at 5.
    camera->orthographicSize_ = 5;
    handle->SmoothZooming(9);
    RunFrames(8);
    EXPECT_EQ(camera->orthographicSize_, 5) << "the same target again changes nothing";
}

TEST_F(CameraHandleTest, LevelLoadFitsTheCameraToTheFieldAfterTheDelay) {
    std::vector<std::string> rows(9, ".........");
    rows[0] = "EEEEEEEEE";
    Corvela::FieldBoard* field = Build(rows);
    ASSERT_TRUE(field);
    RunFrames(5);
    EXPECT_EQ(handle->latestSize, 0) << "the fit waits 0.3 s";
    // The camera is moved only outside a popup wait or a sub-level change.
    level->SetGameStatus(Corvela::GameState::Playing);
    // Long enough for the rest of the delay and for the zoom after it.
    RunFrames(40);
    // The expected size comes from the real field rectangle: the floor of 7, the height term or
    // the width term, whichever is largest.
    const engine::Rect r = field->GetFieldRect();
    // No panels: the free area is the whole screen, 2 x 1.125 HUD units (margin 3.5).
    const float expected = std::max({7.0f, 3.5f + (r.height + 4) / 2, 3.5f + r.width * 1280 / 720 / 2});
    EXPECT_FLOAT_EQ(camera->orthographicSize_, expected);
    const auto p = camera->transform()->position();
    EXPECT_NEAR(p.x, field->GetPosition().x, 1e-4);
    EXPECT_NEAR(p.y, field->GetPosition().y, 1e-4);
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

}  // namespace
