/*
 * Feeds chosen screen sizes and orientation codes into the orientation components and checks what
 * they show, measure or report. Screen size, the last orientation, the change event and the
 * localisation table are process-wide, so a test sets them before the call or frame that reads
 * them. The fixture listens to the change event and keeps the codes in arrival order, 1 for
 * portrait and 3 for landscape. Components that poll need RunFrames to react, while others are
 * driven by calling their handler or raising the event directly. The pure arithmetic is tested
 * without the fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "match3/LevelManager.h"
#include "match3/presentation/CanvasHelper.h"
#include "match3/presentation/OrientationActivator.h"
#include "match3/presentation/OrientationCameraHandle.h"
#include "match3/presentation/OrientationListener.h"
#include "match3/presentation/OrientationPanels.h"
#include "match3/presentation/RewardIcon.h"
#include "match3/LocalizationManager.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/GameObject.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Label.h"
#include "runtime/ui/Sprite.h"
#include "support/EngineTest.h"

namespace {

using namespace Corvela;

class OrientationTest : public testing_support::EngineTest {
protected:
    OrientationTest() {
        // This value is static and would carry over from an earlier test, so the first report is
        // made to start from None.
        OrientationListener::previousOrientation = Orientation::None;
        OrientationListener::OnOrientationChanged.Add(engine::Delegate<void(int)>(this, &OrientationTest::Record));
    }
    ~OrientationTest() override {
        // Removal works with a newly built delegate for the same object and method. Without it the
        // static event would go on holding a pointer to a destroyed fixture.
        OrientationListener::OnOrientationChanged.Remove(engine::Delegate<void(int)>(this, &OrientationTest::Record));
        OrientationListener::previousOrientation = Orientation::None;
    }
    void Record(int orientation) { reports.push_back(orientation); }
    std::vector<int> reports;
};

TEST_F(OrientationTest, ListenerReportsLandscapeFirstThenPortraitAndAgainAfterEnteringPlay) {
    engine::Application::SetScreenSize(720, 1280);
    engine::GameObject::Create("Listener")->AddComponent<OrientationListener>();
    // Three frames give two reports, because the third finds the orientation unchanged.
    RunFrames(3);
    EXPECT_EQ(reports, (std::vector<int>{3, 1})) << "first frame landscape, portrait on the next";
    engine::Application::SetScreenSize(1280, 720);
    RunFrames(2);
    EXPECT_EQ(reports, (std::vector<int>{3, 1, 3}));
    // The screen is still 1280x720, so the extra 3 comes from entering the level and not from a
    // change of shape.
    LevelManager::OnEnterGame();
    RunFrames(2);
    EXPECT_EQ(reports, (std::vector<int>{3, 1, 3, 3})) << "the level's start asks for a new report";
}

TEST_F(OrientationTest, ActivatorShowsTheSetOfTheOrientationAndHDOnWideScreens) {
    auto make = [](const char* name) { return engine::GameObject::Create(name); };
    auto vertical = make("Vertical"), horizontal = make("Horizontal"), hd = make("HorizontalHD");
    auto panel = make("TopPanel");
    auto widget = panel->AddComponent<ui::Sprite>();
    // Only the HD object carries a panel list, so the widget found at the end must have come
    // through the HD set.
    hd->AddComponent<OrientationPanels>()->panels = {widget};
    auto activator = make("Activator")->AddComponent<OrientationActivator>();
    activator->verticalObjects = {vertical};
    activator->horrizontalObjects = {horizontal};
    activator->horrizontalObjectsHD = {hd};
    // The rows run in order on the same objects, so each one also checks that the set shown by the
    // row before is hidden when it should be. The HD set takes over once width over height,
    // rounded to two decimals, reaches 1.6.
    const struct {
        int w, h, orientation;
        bool vertical, horizontal, hd;
    } cases[] = {
        {720, 1280, 1, true, false, false},
        {1280, 1024, 3, false, true, false},   // 1.25
        {1600, 1000, 3, false, false, true},   // exactly 1.6
        {1599, 1000, 3, false, false, true},   // 1.599 rounds to 1.60
        {1594, 1000, 3, false, true, false},   // 1.594 rounds to 1.59
    };
    for (const auto& c : cases) {
        // The size is set before the call because the orientation code alone cannot tell the
        // normal landscape set from the HD one.
        engine::Application::SetScreenSize(c.w, c.h);
        activator->OnOrientationChanged(c.orientation);
        EXPECT_EQ(vertical->activeSelf(), c.vertical) << c.w << "x" << c.h;
        EXPECT_EQ(horizontal->activeSelf(), c.horizontal) << c.w << "x" << c.h;
        EXPECT_EQ(hd->activeSelf(), c.hd) << c.w << "x" << c.h;
    }
    // The last row, 1594x1000, showed the normal landscape set, so the weak reference must lock to
    // that object.
    EXPECT_EQ(OrientationActivator::ActiveOrientationCanvas.lock(), horizontal);
    activator->OnOrientationChanged(7);
    EXPECT_FALSE(vertical->activeSelf()) << "other values change nothing";
    engine::Application::SetScreenSize(1600, 1000);
    activator->OnOrientationChanged(3);
    ASSERT_EQ(activator->GetCurrentPanels().size(), 1u);
    EXPECT_EQ(activator->GetCurrentPanels()[0].lock(), widget);
}

TEST(OrientationMath, RoundingAndAspectRatios) {
    // 1.125 is exact in binary, so 112.5 is a true tie and goes to 112. Rounding halves up would
    // give 1.13.
    EXPECT_FLOAT_EQ(RoundTwoDecimals(1.125f), 1.12f) << "a half goes to the even digit";
    EXPECT_FLOAT_EQ(RoundTwoDecimals(1.7777f), 1.78f);
    const struct {
        // The ratio field is the width that belongs to a height of n: 1024 / 768 * 3 = 4, so
        // 1024x768 is expected as 4 and 3.
        float w, h, ratio;
        int n;
    } cases[] = {{1920, 1080, 16, 9}, {1280, 1280, 1, 1}, {1024, 768, 4, 3}, {720, 1280, 9, 16}};
    for (const auto& c : cases) {
        const AspectRatio r = GetAspectRatio(c.w, c.h);
        EXPECT_FLOAT_EQ(r.ratio, c.ratio) << c.w << "x" << c.h;
        EXPECT_EQ(r.n, c.n) << c.w << "x" << c.h;
    }
    EXPECT_EQ(GetAspectRatio(1000, 0).n, 1) << "no screen, no endless search";
}

TEST(OrientationMath, CanvasScaleFactorByMatchMode) {
    CanvasScaler scaler;
    scaler.referenceWidth = 720;
    scaler.referenceHeight = 1280;
    scaler.matchWidthOrHeight = 0.5f;
    // The width scale is 1440 / 720 = 2 and the height scale 1280 / 1280 = 1. An even match gives
    // their geometric mean, the root of 2, and not the average 1.5. Expand then takes the smaller
    // scale and Shrink the larger.
    EXPECT_FLOAT_EQ(scaler.ScaleFactor(1440, 1280), std::sqrt(2.0f));
    scaler.screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    EXPECT_FLOAT_EQ(scaler.ScaleFactor(1440, 1280), 1);
    scaler.screenMatchMode = CanvasScaler::ScreenMatchMode::Shrink;
    EXPECT_FLOAT_EQ(scaler.ScaleFactor(1440, 1280), 2);
}

TEST_F(OrientationTest, CameraHandleSizesTheCameraToTheScreenShape) {
    engine::Application::SetScreenSize(720, 1280);
    auto object = engine::GameObject::Create("Camera");
    auto camera = object->AddComponent<ui::Camera>();
    auto handle = object->AddComponent<OrientationCameraHandle>();
    // The event is raised by hand as no listener component exists here. No frame runs afterwards,
    // so the camera must have its size when this call returns.
    OrientationListener::OnOrientationChanged.Invoke(1);
    // The size is 7.5 times height over width, about 13.33 here, so a narrower screen gets a
    // larger camera. 720x1280 reduces to 9:16, hence n is 16.
    EXPECT_FLOAT_EQ(camera->orthographicSize_, 7.5f * 1280 / 720);
    EXPECT_EQ(handle->currentAspectRatio.n, 16);
}

TEST_F(OrientationTest, CanvasHelperWatchesTheResolutionAndTheSafeArea) {
    engine::Application::SetScreenSize(720, 1280);
    auto object = engine::GameObject::Create("Canvas");
    object->AddComponent<ui::Canvas>()->sizeDelta = {720, 1280};
    engine::GameObject::Create("SafeArea")->transform()->SetParent(object->transform(), false);
    auto helper = object->AddComponent<CanvasHelper>();
    int changes = 0;
    auto counted = engine::Delegate<void()>([&changes] { ++changes; });
    CanvasHelper::onResolutionChange.Add(counted);
    RunFrames(1);
    // The first frame sees the size the helper began with, which must not count as a change.
    EXPECT_EQ(changes, 0);
    engine::Application::SetScreenSize(1280, 720);
    RunFrames(1);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(CanvasHelper::isLandscape);
    // The callback writes to a local variable through a reference, so it has to leave the static
    // event before this function ends.
    CanvasHelper::onResolutionChange.Remove(counted);

    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    // On a screen 720 high, the area starts at 72 / 720 = 0.1 and ends at (72 + 576) / 720 = 0.9.
    CanvasHelper::SetSafeArea(engine::Rect(0, 72, 1280, 576));
    RunFrames(1);
    EXPECT_FLOAT_EQ(helper->safeAnchorMin.y, 0.1f);
    EXPECT_FLOAT_EQ(helper->safeAnchorMax.y, 0.9f);
    // The result is in canvas units: the canvas is 1280 high and the area covers 0.8 of it, giving
    // 1024, not the 576 screen pixels.
    EXPECT_FLOAT_EQ(CanvasHelper::GetSafeAreaSize().y, 1280 * 0.8f);
    // The area was set through a static call, so it is cleared here to keep it out of later tests.
    CanvasHelper::ClearSafeArea();
}

TEST_F(OrientationTest, RewardIconShowsThePictureAndItsLocalisedTexts) {
    std::filesystem::create_directories(tempDir() / "resources" / "Localization");
    // Entry 86 has no text, which lets the heart picture below exercise the default texts.
    std::ofstream(tempDir() / "resources" / "Localization" / "English.txt") << "47: Coins won\n87: Gold\n86:\n";
    engine::Application::SetResourcesPath((tempDir() / "resources").string());
    LocalizationManager::Reset();
    LocalizationManager::LoadLanguage("English");
    auto icon = engine::GameObject::Create("RewardIcon")->AddComponent<RewardIcon>();
    auto sprite = engine::GameObject::Create("Icon")->AddComponent<ui::Sprite>();
    auto text = engine::GameObject::Create("Text")->AddComponent<ui::Label>();
    auto name = engine::GameObject::Create("Name")->AddComponent<ui::Label>();
    icon->sprites = {"coins", "heart", "gem"};
    icon->icon = sprite;
    icon->text = text;
    icon->rewardName = name;
    icon->SetIconSprite(0);
    EXPECT_EQ(sprite->spriteName(), "coins");
    EXPECT_EQ(text->text(), "Coins won");
    EXPECT_EQ(name->text(), "Gold");
    icon->SetIconSprite(1);
    EXPECT_EQ(sprite->spriteName(), "heart");
    EXPECT_EQ(text->text(), "You got life") << "an empty or missing text gives the default";
    EXPECT_EQ(name->text(), "Life");
    icon->SetIconSprite(2);
    EXPECT_EQ(sprite->spriteName(), "gem");
    EXPECT_EQ(text->text(), "You got life") << "other pictures change no text";
    // Index 5 lies past the three sprites, so the gem stays. The count below covers the whole
    // test, so the valid indexes may not warn either.
    icon->SetIconSprite(5);
    EXPECT_EQ(sprite->spriteName(), "gem");
    EXPECT_EQ(log.Warnings().size(), 1u);
    EXPECT_TRUE(log.Errors().empty());
    LocalizationManager::Reset();
}

}  // namespace
