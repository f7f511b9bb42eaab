/*
 * Builds small UI trees from JSON prefabs, drives them with simulated taps, drags, typed text and
 * frames, and reads back the state of the components. The fixture registers the component types,
 * sets the screen size, resets the input state and creates a root with a camera; the tests then
 * hang their own objects below that root. Screen size and input are reached through static calls
 * rather than through the fixture, so the fixture sets them again for each test. Handlers added by
 * the tests count into local variables, which show how often an event fired.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/engine/Application.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Prefab.h"
#include "runtime/ui/BoxCollider.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Grid.h"
#include "runtime/ui/Input.h"
#include "runtime/ui/Label.h"
#include "runtime/ui/Panel.h"
#include "runtime/ui/Registration.h"
#include "runtime/ui/Root.h"
#include "runtime/ui/ScrollView.h"
#include "runtime/ui/Slider.h"
#include "runtime/ui/Sprite.h"
#include "runtime/ui/Tweeners.h"
#include "runtime/ui/UIInput.h"
#include "support/EngineTest.h"

namespace {

using engine::GameObject;

// A 720 x 1280 screen with a root of the same virtual size, so screen
// pixels and UI pixels match (centre at 360, 640).
class UIToolkitTest : public testing_support::EngineTest {
protected:
    // The order matters: the types are registered before Build, whose JSON names components by
    // their $type, and the screen has its size before the root and the camera exist.
    UIToolkitTest() {
        ui::RegisterTypes();
        engine::Application::SetScreenSize(720, 1280);
        ui::UIInput::Reset();
        root = Build(R"({
          "name": "UI Root",
          "components": [{"$type": "ui.Root", "manualWidth": 720, "manualHeight": 1280}],
          "children": [{"name": "Camera", "components": [{"$type": "ui.Camera"}]}]
        })");
    }

    // Parses the JSON into a prefab and returns an instance of it. The null check is an EXPECT_
    // because the ASSERT_ macros of gtest return without a value and do not compile in a function
    // that returns one.
    std::shared_ptr<GameObject> Build(const std::string& json, engine::Transform* parent = nullptr) {
        auto prefab = engine::Prefab::FromJson(json, "test.prefab.json");
        EXPECT_NE(prefab, nullptr);
        return engine::Object::Instantiate(prefab, parent);
    }

    // A panel with a button of 200 x 100 at (x, y) UI pixels from the centre.
    std::shared_ptr<GameObject> ButtonPanel(const std::string& name, int depth, float x, float y) {
        // The name is pasted into the JSON as it is, so it must hold no quotes or backslashes.
        // std::to_string writes 50 as 50.000000, which JSON reads as a plain number. The collider
        // is given no size here; the taps rely on it covering the 200 x 100 sprite.
        auto go = Build(R"({"name": ")" + name + R"(", "components": [{"$type": "ui.Panel", "depth": )" +
                            std::to_string(depth) + R"(}],
          "children": [{"name": "button", "position": [)" + std::to_string(x) + "," + std::to_string(y) +
                            R"(, 0],
            "components": [{"$type": "ui.Sprite", "width": 200, "height": 100},
                           {"$type": "ui.BoxCollider"}, {"$type": "ui.Button"}]}]})",
                        root->transform());
        // Set once the panel hangs below the root: with scale 1 and no offset, a unit of the panel
        // is one UI pixel and the button's position counts from the screen centre.
        go->transform()->SetLocalScale({1, 1, 1});
        go->transform()->SetLocalPosition({0, 0, 0});
        return go;
    }

    // Parent of the objects the tests build; its own scale turns UI pixels into world units.
    std::shared_ptr<GameObject> root;
};

// The lower button spans x 260 to 460 on screen, the upper one, shifted by 50, spans 310 to 510.
// The centre at 360 lies in both, while 270 lies in the lower one alone.
TEST_F(UIToolkitTest, TapReachesTheTopmostButtonOnly) {
    auto below = ButtonPanel("below", 1, 0, 0);
    auto above = ButtonPanel("above", 5, 50, 0);
    int belowClicks = 0, aboveClicks = 0;
    below->transform()->Find("button")->gameObject()->GetComponent<ui::Button>()->onClick.Add([&] { ++belowClicks; });
    above->transform()->Find("button")->gameObject()->GetComponent<ui::Button>()->onClick.Add([&] { ++aboveClicks; });
    RunFrames(1);

    EXPECT_TRUE(ui::UIInput::Tap(360, 640));  // both buttons cover the centre: the deeper panel wins
    EXPECT_EQ(aboveClicks, 1);
    EXPECT_EQ(belowClicks, 0);
    EXPECT_TRUE(ui::UIInput::Tap(360 - 90, 640));  // only the lower button reaches this far left
    EXPECT_EQ(belowClicks, 1);
    EXPECT_FALSE(ui::UIInput::Tap(10, 10));

    // An inactive object takes no hits, so the same point now falls through to the lower button.
    above->transform()->Find("button")->gameObject()->SetActive(false);
    ui::UIInput::Tap(360, 640);
    EXPECT_EQ(belowClicks, 2);
    EXPECT_EQ(aboveClicks, 1);
}

// Both buttons cover the same area. By depth alone 100 would beat 1, so the result shows that a
// sorting order of 5 outranks the larger depth.
TEST_F(UIToolkitTest, SortingOrderRanksPanelsBeforeDepth) {
    auto low = ButtonPanel("low", 100, 0, 0);
    auto high = ButtonPanel("high", 1, 0, 0);
    high->GetComponent<ui::Panel>()->SetUseSortingOrder(true);
    high->GetComponent<ui::Panel>()->SetSortingOrder(5);
    EXPECT_EQ(ui::UIInput::Raycast(360, 640), high->transform()->Find("button")->gameObject());
}

// A click needs press and release on the same button. Releasing at (10, 10) still clears the
// pressed state, so the button does not stay stuck, but onClick does not fire.
TEST_F(UIToolkitTest, ReleaseAwayFromThePressedButtonIsNoClick) {
    auto panel = ButtonPanel("p", 1, 0, 0);
    auto button = panel->transform()->Find("button")->gameObject()->GetComponent<ui::Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    ui::UIInput::PointerDown(360, 640);
    EXPECT_TRUE(button->pressed());
    ui::UIInput::PointerUp(10, 10);
    EXPECT_FALSE(button->pressed());
    EXPECT_EQ(clicks, 0);
    // Here press and release both land on the button, so the disabled state is what holds the
    // click back.
    button->SetIsEnabled(false);
    ui::UIInput::Tap(360, 640);
    EXPECT_EQ(clicks, 0);
}

TEST_F(UIToolkitTest, HandlerThatDestroysItsButtonIsSafe) {
    auto panel = ButtonPanel("p", 1, 0, 0);
    auto button = panel->transform()->Find("button")->gameObject()->GetComponent<ui::Button>();
    int clicks = 0;
    // The first handler destroys the object whose handler list is being run. The test's own shared
    // pointer keeps the panel object in memory after it is destroyed.
    button->onClick.Add([&] {
        ++clicks;
        engine::Object::DestroyImmediate(panel);
    });
    button->onClick.Add([&] { ++clicks; });
    ui::UIInput::Tap(360, 640);
    RunFrames(1);
    EXPECT_EQ(clicks, 2);  // the list that started still runs to its end
    // Nothing is left under the pointer, so the tap reports no hit.
    EXPECT_FALSE(ui::UIInput::Tap(360, 640));
}

TEST_F(UIToolkitTest, LabelRowsFollowItsWidthAndMarkup) {
    auto go = Build(R"({"name": "l", "components": [{"$type": "ui.Label", "width": 300, "height": 200,
                        "fontSize": 20, "text": "[ff0000]short[-]"}]})",
                    root->transform());
    auto label = go->GetComponent<ui::Label>();
    // The colour tags are markup: they do not count as text, and the plain text is what remains
    // without them.
    EXPECT_EQ(label->plainText(), "short");
    EXPECT_EQ(label->rowCount(), 1);
    label->SetText("a much longer text that will never fit on one row of three hundred pixels");
    EXPECT_GE(label->rowCount(), 2);
    label->SetText("");
    // Empty text has no rows at all, not one empty row.
    EXPECT_EQ(label->rowCount(), 0);
    label->SetText("one\ntwo");
    EXPECT_EQ(label->rowCount(), 2);
    // Clamped to the rows its height holds.
    label->SetOverflowMethod(ui::Label::Overflow::ClampContent);
    // At font size 20 a height of 24 holds one row. Wrap then returns false, since text was left
    // out, and hands back the part that fits.
    label->SetHeight(24);
    std::string wrapped;
    EXPECT_FALSE(label->Wrap("one\ntwo\nthree", wrapped));
    EXPECT_EQ(wrapped, "one");
    // Growing labels take the size of their text.
    label->SetOverflowMethod(ui::Label::Overflow::ResizeFreely);
    label->SetText("grow");
    // The width is a whole number, so the printed width is rounded up; rounding down could leave
    // the label narrower than its text.
    EXPECT_EQ(label->width(), static_cast<int>(std::ceil(label->printedWidth())));
}

TEST_F(UIToolkitTest, SliderClampsStepsAndShowsItsValue) {
    auto go = Build(R"({"name": "s", "components": [{"$type": "ui.Sprite", "width": 400, "height": 20},
                       {"$type": "ui.BoxCollider"},
                       {"$type": "ui.Slider", "value": 0, "foregroundWidget": "fg"}],
                       "children": [{"name": "fg", "components": [{"$type": "ui.Sprite", "width": 400,
                                     "height": 20, "type": 3}]}]})",
                    root->transform());
    go->transform()->SetLocalScale({1, 1, 1});
    auto slider = go->GetComponent<ui::Slider>();
    auto fg = go->transform()->Find("fg")->gameObject()->GetComponent<ui::Sprite>();
    int changes = 0;
    slider->onChange.Add([&] { ++changes; });
    // Out-of-range values are clamped to 0 and 1, and the foreground sprite's fill follows the
    // value.
    slider->SetValue(1.7f);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    EXPECT_FLOAT_EQ(fg->fillAmount(), 1.0f);
    slider->SetValue(-2);
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    // Five steps put the stops at 0, 0.25, 0.5, 0.75 and 1, so 0.3 snaps to 0.25. The current
    // value 0 is already a stop, so setting the steps fires no change: the three changes are 1, 0
    // and 0.25.
    slider->SetNumberOfSteps(5);
    slider->SetValue(0.3f);
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    EXPECT_EQ(changes, 3);
    // A press at three quarters of its width.
    ui::UIInput::Tap(360 + 100, 640);
    // The slider is 400 wide around x 360, so it starts at 160, and (460 - 160) / 400 = 0.75,
    // which is also a stop.
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
}

TEST_F(UIToolkitTest, InputTakesTypedTextOnlyWhenSelected) {
    auto go = Build(R"({"name": "in", "components": [{"$type": "ui.Sprite", "width": 300, "height": 60},
                       {"$type": "ui.BoxCollider"},
                       {"$type": "ui.Input", "label": "text", "defaultText": "name", "characterLimit": 5}],
                       "children": [{"name": "text", "components": [{"$type": "ui.Label"}]}]})",
                    root->transform());
    go->transform()->SetLocalScale({1, 1, 1});
    auto input = go->GetComponent<ui::Input>();
    auto label = go->transform()->Find("text")->gameObject()->GetComponent<ui::Label>();
    // The default text is shown in the label but is not the value, which is still empty below.
    EXPECT_EQ(label->text(), "name");
    ui::UIInput::TypeText("lost");
    EXPECT_EQ(input->value(), "");
    ui::UIInput::Tap(360, 640);
    EXPECT_TRUE(input->isSelected());
    // The limit counts characters, not bytes: two Chinese characters and the three of [b] make
    // five, though they take nine bytes in UTF-8. The x is dropped.
    ui::UIInput::TypeText("张三[b]x");
    EXPECT_EQ(input->value(), "张三[b]");  // five characters at most
    EXPECT_EQ(label->text(), "张三[b]");
    ui::UIInput::Backspace();
    EXPECT_EQ(input->value(), "张三[b");
    ui::UIInput::Tap(5, 5);  // a tap elsewhere ends the selection
    EXPECT_FALSE(input->isSelected());
}

// Cells are filled two per line, with rows going down. The inactive child takes no cell, so c is
// third and starts the second row at (0, -50); if it were counted, c would land at (100, -50).
TEST_F(UIToolkitTest, GridLaysOutActiveChildren) {
    auto go = Build(R"({"name": "grid", "components": [{"$type": "ui.Grid", "cellWidth": 100, "cellHeight": 50,
                       "maxPerLine": 2}],
                       "children": [{"name": "a"}, {"name": "b"}, {"name": "hidden", "active": false}, {"name": "c"}]})",
                    root->transform());
    // The grid has placed its children once a frame has run.
    RunFrames(1);
    EXPECT_EQ(go->transform()->Find("b")->localPosition(), engine::Vector3(100, 0, 0));
    EXPECT_EQ(go->transform()->Find("c")->localPosition(), engine::Vector3(0, -50, 0));
}

TEST_F(UIToolkitTest, ScrollViewDragsWithinItsContent) {
    auto go = Build(R"({"name": "scroll", "components": [{"$type": "ui.BoxCollider", "size": [300, 300, 0]},
                       {"$type": "ui.ScrollView", "movement": 1, "viewSize": [300, 300]}],
                       "children": [{"name": "content", "components": [{"$type": "ui.Sprite", "width": 300,
                                     "height": 500}]}]})",
                    root->transform());
    go->transform()->SetLocalScale({1, 1, 1});
    // Moves by 50 across and 120 up; the sideways part is dropped.
    ui::UIInput::PointerDown(360, 640);
    ui::UIInput::PointerMove(360 + 50, 640 + 120);
    ui::UIInput::PointerUp(360 + 50, 640 + 120);
    EXPECT_EQ(go->transform()->localPosition(), engine::Vector3(0, 120, 0));  // vertical only
    // From 120, another 500 would give 620, but the content can travel just 500 - 300 = 200.
    go->GetComponent<ui::ScrollView>()->MoveRelative({0, 500, 0});
    EXPECT_EQ(go->transform()->localPosition(), engine::Vector3(0, 200, 0));  // 500 high in a 300 view
    go->GetComponent<ui::ScrollView>()->ResetPosition();
    EXPECT_EQ(go->transform()->localPosition(), engine::Vector3(0, 0, 0));
}

TEST_F(UIToolkitTest, RootScalesToItsVirtualHeight) {
    auto r = root->GetComponent<ui::Root>();
    EXPECT_EQ(r->activeHeight(), 1280);
    // Half the screen height for the same virtual height: 1280 / 640 = 2 UI pixels per screen
    // pixel.
    engine::Application::SetScreenSize(360, 640);
    EXPECT_FLOAT_EQ(r->pixelSizeAdjustment(), 2.0f);
    RunFrames(1);
    // The virtual height spans two world units, whatever the screen size, so one UI pixel is 2 /
    // 1280.
    EXPECT_FLOAT_EQ(root->transform()->localScale().x, 2.0f / 1280);
    auto camera = ui::Camera::current();
    ASSERT_NE(camera, nullptr);
    // The top right corner of the screen: y is 1, half of the two units, and x is that times the
    // aspect ratio, 360 / 640 = 0.5625.
    const engine::Vector3 w = camera->ScreenToWorldPoint({360, 640, 0});
    EXPECT_NEAR(w.x, 1.0f * 360 / 640, 1e-5f);
    EXPECT_NEAR(w.y, 1.0f, 1e-5f);
}

TEST_F(UIToolkitTest, TweenersPlayOnceLoopAndBack) {
    auto go = Build(R"({"name": "fade", "components": [{"$type": "ui.Sprite"},
                       {"$type": "ui.TweenAlpha", "from": 0, "to": 1, "duration": 0.5},
                       {"$type": "ui.TweenScale", "from": [1, 1, 1], "to": [2, 2, 2], "duration": 0.5, "style": 2}]})",
                    root->transform());
    auto sprite = go->GetComponent<ui::Sprite>();
    auto alpha = go->GetComponent<ui::TweenAlpha>();
    int finished = 0;
    alpha->onFinished.Add([&] { ++finished; });
    // 13 frames of 0.02 s are 0.26 s, and 0.26 / 0.5 = 0.52.
    RunFrames(13, 0.02f);  // 0.26 s
    EXPECT_NEAR(sprite->alpha(), 0.52f, 1e-3f);
    RunFrames(20, 0.02f);
    EXPECT_FLOAT_EQ(sprite->alpha(), 1.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(alpha->enabled());
    // The scale tween turns round at 0.5 s instead of stopping: 0.16 / 0.5 = 0.32 of the way back
    // from 2 gives 1.68.
    EXPECT_NEAR(go->transform()->localScale().x, 1.68f, 1e-3f);  // 0.66 s: 0.16 s on the way back
    // The finished tween had disabled itself; playing it in reverse sets it going again. 30 frames
    // are 0.6 s, past its 0.5 s, so it ends at 0 and reports a second finish.
    alpha->PlayReverse();
    RunFrames(30, 0.02f);
    EXPECT_FLOAT_EQ(sprite->alpha(), 0.0f);
    EXPECT_EQ(finished, 2);
}

}  // namespace
