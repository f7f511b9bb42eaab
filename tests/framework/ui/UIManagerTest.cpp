/*
 * Checks how the UI manager orders objects by type: opening lifts the sorting orders and depths of
 * an object above those already open in its type, and closing gives it back its own values. Each
 * test builds small objects whose own orders are known, opens them, and compares the results with
 * the base of the type plus the offset. The type table, the open objects and the sorting layers
 * are static, so the fixture resets them on both sides of a test. Later tests cover layer names,
 * custom types, parents and the canvas widget.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/CanvasWidget.h"
#include "framework/UIManager.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Prefab.h"
#include "runtime/ui/Registration.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Panel.h"
#include "runtime/ui/Renderer.h"
#include "runtime/ui/SortingLayer.h"
#include "runtime/ui/Sprite.h"
#include "support/EngineTest.h"

namespace {

using engine::GameObject;
using Pellorin::UI::UIManager;
using Pellorin::UI::UISort;
using Pellorin::UI::UITypeSort;

// Tests here add types and sorting layers that would outlast them, so both tables are reset before
// and after each one.
class UIManagerTest : public testing_support::EngineTest {
protected:
    UIManagerTest() {
        UIManager::Reset();
        ui::SortingLayer::Reset();
    }
    ~UIManagerTest() override {
        UIManager::Reset();
        ui::SortingLayer::Reset();
    }

    // A UI object with one panel (order, depth) and one renderer (order) on "Default".
    struct View {
        std::shared_ptr<GameObject> go;
        std::shared_ptr<ui::Panel> panel;
        std::shared_ptr<ui::Renderer> renderer;
    };
    // Builds root, panel and sprite as a chain of parent and child. The orders default to 1 and
    // not 0, so that successive opens get different positions. The root is left inactive, so a
    // test can see that Open is what shows it.
    View MakeView(const std::string& name, int panelOrder = 1, int panelDepth = 1, int rendererOrder = 1) {
        View v;
        v.go = GameObject::Create(name);
        auto panelGo = GameObject::Create("panel");
        panelGo->transform()->SetParent(v.go->transform(), false);
        v.panel = panelGo->AddComponent<ui::Panel>();
        v.panel->SetSortingOrder(panelOrder);
        v.panel->SetDepth(panelDepth);
        auto spriteGo = GameObject::Create("sprite");
        spriteGo->transform()->SetParent(panelGo->transform(), false);
        v.renderer = spriteGo->AddComponent<ui::Renderer>();
        v.renderer->SetSortingOrder(rendererOrder);
        v.go->SetActive(false);
        return v;
    }
};

TEST_F(UIManagerTest, StackedOpensOfOneTypeAndCloseRestores) {
    View a = MakeView("a"), b = MakeView("b"), c = MakeView("c");
    UIManager::Open(a.go, 3);
    UIManager::Open(b.go, 3);
    UIManager::Open(c.go, 3);
    // The base is 3000 and each object brings its own order of 1. The first lands on 3001, and the
    // next adds its 1 to the highest position so far, giving 3002 and then 3003. Panel order,
    // panel depth and renderer order move together.
    for (auto [view, expected] : {std::pair{&a, 3001}, {&b, 3002}, {&c, 3003}}) {
        EXPECT_EQ(view->panel->sortingOrder(), expected);
        EXPECT_EQ(view->panel->depth(), expected);
        EXPECT_EQ(view->renderer->sortingOrder(), expected);
        EXPECT_TRUE(view->panel->useSortingOrder());
        EXPECT_TRUE(view->go->activeSelf());
    }
    UIManager::Close(b.go, 3);
    // Closing must bring back the original values, not just hide the object. Otherwise the next
    // open would add its offset to numbers that are already lifted.
    EXPECT_FALSE(b.go->activeSelf());
    EXPECT_EQ(b.panel->sortingOrder(), 1);
    EXPECT_EQ(b.panel->depth(), 1);
    EXPECT_EQ(b.renderer->sortingOrder(), 1);
    // Opened again, it goes above the highest open one (c).
    UIManager::Open(b.go, 3);
    EXPECT_EQ(b.panel->sortingOrder(), 3004);
}

TEST_F(UIManagerTest, EveryTypeStacksInItsOwnBand) {
    const int bases[] = {100, 1000, 2000, 3000, 4000};
    std::vector<std::pair<View, View>> views;
    // All five types are opened before anything is checked, so each band has to hold while the
    // others are in use.
    for (int type = 0; type <= 4; ++type) {
        views.emplace_back(MakeView("first"), MakeView("second"));
        UIManager::Open(views.back().first.go, type);
        UIManager::Open(views.back().second.go, type);
    }
    for (int type = 0; type <= 4; ++type) {
        SCOPED_TRACE(type);
        auto& [first, second] = views[static_cast<std::size_t>(type)];
        EXPECT_EQ(first.panel->sortingOrder(), bases[type] + 1);
        EXPECT_EQ(second.panel->sortingOrder(), bases[type] + 2);
        EXPECT_EQ(second.panel->depth(), bases[type] + 2);
        UIManager::Close(first.go, type);
        EXPECT_EQ(first.panel->sortingOrder(), 1);
        EXPECT_EQ(second.panel->sortingOrder(), bases[type] + 2);  // the others keep theirs
        UIManager::Open(first.go, type);
        // The second object still stands at base + 2 and no gap is filled, so the reopened one
        // goes to base + 3.
        EXPECT_EQ(first.panel->sortingOrder(), bases[type] + 3);
    }
    // Types do not see each other: a Low object opened last stays below every Normal one.
    View late = MakeView("late");
    UIManager::Open(late.go, 0);
    EXPECT_EQ(late.panel->sortingOrder(), 100 + 3 + 1);
}

TEST_F(UIManagerTest, OffsetIsTheHighestPositionItself) {
    // With orders of 0 the offset alone is visible: it equals the highest position, with nothing
    // added. Both objects therefore share 3000, and it is the object's own order that separates
    // stacked dialogs.
    View a = MakeView("a", 0, 0, 0), b = MakeView("b", 0, 0, 0);
    UIManager::Open(a.go, 3);
    UIManager::Open(b.go, 3);
    EXPECT_EQ(a.panel->sortingOrder(), 3000);
    EXPECT_EQ(b.panel->sortingOrder(), 3000);
    EXPECT_EQ(b.panel->depth(), 3000);

    // Panels of orders 0 and 5 above an object whose highest order is 3005.
    View low = MakeView("low", 5, 0, 0);
    UIManager::Open(low.go, 2);
    // The offset is added to the object's own order and does not replace it: 2000 + 5.
    EXPECT_EQ(low.panel->sortingOrder(), 2005);
    View two = MakeView("two", 0, 0, 0);
    auto second = GameObject::Create("second");
    second->transform()->SetParent(two.go->transform(), false);
    auto secondPanel = second->AddComponent<ui::Panel>();
    secondPanel->SetSortingOrder(5);
    UIManager::Open(low.go, 2);  // already open: restored first, same values again
    EXPECT_EQ(low.panel->sortingOrder(), 2005);
    View top = MakeView("top", 3005, 0, 0);
    top.go->SetActive(true);
    UIManager::Close(low.go);
    // The object's own order of 3005 on the base of 1000 gives 4005, beyond the base of type 3. A
    // base is where a type starts, not a limit on how high it can reach.
    UIManager::Open(top.go, 1);
    UIManager::Open(two.go, 1);
    EXPECT_EQ(two.panel->sortingOrder(), 1000 + 3005 + 0);
    // Both panels get the same offset of 4005, so they end at 4005 and 4010 and the distance of 5
    // between them is kept.
    EXPECT_EQ(secondPanel->sortingOrder(), 1000 + 3005 + 5);
}

TEST_F(UIManagerTest, ReopenOfAnOpenObjectDoesNotGrowAndCloseOpenRepeats) {
    View a = MakeView("a"), b = MakeView("b");
    UIManager::Open(a.go, 3);
    UIManager::Open(b.go, 3);
    UIManager::Open(b.go, 3);
    UIManager::Open(b.go, 3);
    // Opening b again first restores its own order, so it is measured against a alone: 3001 + 1.
    // If b counted itself, it would climb with each call.
    EXPECT_EQ(b.panel->sortingOrder(), 3002);
    UIManager::Close(b.go);
    UIManager::Open(b.go, 3);
    EXPECT_EQ(b.panel->sortingOrder(), 3002);
}

TEST_F(UIManagerTest, IgnoredTypeIsOnlyShownHiddenAndDestroyed) {
    View a = MakeView("a");
    // Type -1 takes the object out of the sorting. It is shown, hidden and destroyed, but its
    // orders and its panel's useSortingOrder flag stay untouched.
    UIManager::Open(a.go, -1);
    EXPECT_TRUE(a.go->activeSelf());
    EXPECT_EQ(a.panel->sortingOrder(), 1);
    EXPECT_FALSE(a.panel->useSortingOrder());
    UIManager::Close(a.go, -1);
    EXPECT_FALSE(a.go->activeSelf());
    UIManager::Destroy(a.go, -1);
    // Destruction takes effect when a frame runs, so the flag is read only after one.
    RunFrames(1);
    EXPECT_TRUE(a.go->destroyed());
}

TEST_F(UIManagerTest, TypeOutOfRangeIsLoggedAndChangesNothing) {
    View a = MakeView("a");
    UIManager::Open(a.go, 7);
    UIManager::Close(a.go, -2);
    UIManager::Destroy(a.go, 5);
    // The messages are compared in full, so changing the wording or the default range of -1 to 4
    // breaks this test.
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                                "[ERROR] Open ui type error! uiType: 7, valid range -1 ~ 4.",
                                "[ERROR] Close ui type error! uiType: -2, valid range -1 ~ 4.",
                                "[ERROR] Destroy ui type error! uiType: 5, valid range -1 ~ 4.",
                            }));
    EXPECT_FALSE(a.go->activeSelf());
    EXPECT_EQ(a.panel->sortingOrder(), 1);
    // The frame gives a wrongly accepted Destroy time to act; without it the last check would
    // prove nothing.
    RunFrames(1);
    EXPECT_FALSE(a.go->destroyed());
}

TEST_F(UIManagerTest, WrongTypeLeavesTheObjectAlone) {
    View a = MakeView("a");
    UIManager::Open(a.go, 3);
    // The object is registered under type 3, so a call naming type 2 does not find it and leaves
    // it shown. The Destroy without a type further down finds it wherever it is registered.
    UIManager::Close(a.go, 2);
    EXPECT_TRUE(a.go->activeSelf());
    UIManager::Destroy(a.go, 2);
    RunFrames(1);
    EXPECT_FALSE(a.go->destroyed());
    UIManager::Destroy(a.go);
    RunFrames(1);
    EXPECT_TRUE(a.go->destroyed());
    EXPECT_FALSE(UIManager::IsRegistered(a.go, 3));
}

TEST_F(UIManagerTest, EmptyLayerNameIsNeitherRaisedNorOffset) {
    // The layers follow "Default", so raising by 2 goes from "Default" past "Middle" to "Top".
    ui::SortingLayer::SetLayers({"Middle", "Top"});
    View a = MakeView("a");
    a.renderer->SetSortingLayerName("");
    auto canvasGo = GameObject::Create("canvas");
    canvasGo->transform()->SetParent(a.go->transform(), false);
    auto canvas = canvasGo->AddComponent<ui::Canvas>();
    canvas->SetSortingOrder(2);
    UIManager::CustomUItype(3, 2, 3000, 3000);
    UIManager::Open(a.go, 3);
    // The empty layer name keeps the renderer out of both changes. The panel has no layer name of
    // its own either, yet it is raised to "Top" and gets the empty name back on closing, so the
    // exception does not cover panels.
    EXPECT_EQ(a.renderer->sortingOrder(), 1);
    EXPECT_EQ(a.renderer->sortingLayerName(), "");
    EXPECT_EQ(canvas->sortingOrder(), 3002);
    EXPECT_EQ(canvas->sortingLayerName(), "Top");
    EXPECT_EQ(a.panel->sortingLayerName(), "Top");
    UIManager::Close(a.go);
    EXPECT_EQ(canvas->sortingLayerName(), "Default");
    EXPECT_EQ(a.panel->sortingLayerName(), "");
}

TEST_F(UIManagerTest, LayerRaisePastTheEndTakesTheLastLayer) {
    ui::SortingLayer::SetLayers({"Middle"});
    View a = MakeView("a");
    // Only one layer lies above "Default", but the type asks for a raise of two. The result stops
    // at the last layer instead of running past the list.
    UIManager::CustomUItype(0, 2, 100, 100);
    UIManager::Open(a.go, 0);
    EXPECT_EQ(a.panel->sortingLayerName(), "Middle");
    EXPECT_EQ(a.renderer->sortingLayerName(), "Middle");
}

TEST_F(UIManagerTest, CustomTypesAndBaseSort) {
    // Types have to be added without gaps. After 0 to 4 the next free one is 5, which works; 7
    // would skip 6 and is refused, and so is -1. Each refusal logs one error.
    UIManager::CustomUItype(5, 0, 5000, 5000);
    EXPECT_EQ(UITypeSort::MaxUIType(), 5);
    UIManager::CustomUItype(7, 0, 1, 1);
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{
                  "[ERROR] Can modify layer(uiType) 0 ~ 5, 6 layer can be added, but 7 layer is customized!"}));
    UIManager::CustomUItype(-1, 0, 1, 1);
    EXPECT_EQ(log.Errors().size(), 2u);
    // The result is the highest base that does not exceed the given value: 2500 falls to 2000, and
    // 9999 falls to the 5000 added above. A value under the lowest base of 100 gives zeros.
    EXPECT_EQ(UITypeSort::GetBaseSort(2500), UISort(0, 2000, 2000));
    EXPECT_EQ(UITypeSort::GetBaseSort(99), UISort(0, 0, 0));
    EXPECT_EQ(UITypeSort::GetBaseSort(9999), UISort(0, 5000, 5000));
    // The sorting layer is compared first, then the order, then the depth. In the second case
    // order 1 against 2 decides, although the depth of 5 is greater than 0.
    EXPECT_EQ(UISort(1, 0, 0).CompareTo(UISort(0, 9, 9)), 1);
    EXPECT_EQ(UISort(0, 1, 5).CompareTo(UISort(0, 2, 0)), -1);
    EXPECT_EQ(UISort(0, 1, 5).CompareTo(UISort(0, 1, 5)), 0);
    EXPECT_EQ(UISort(1, 2, 3).ToString(), "sortingLayerValue = 1 , sortingOrder = 2 , toolkitPanelDepth = 3");
}

TEST_F(UIManagerTest, ObjectDestroyedElsewhereIsDroppedAndNeverTouched) {
    View a = MakeView("a"), b = MakeView("b");
    UIManager::Open(a.go, 3);
    engine::Object::Destroy(a.go);
    RunFrames(1);
    // Drops the last references this test holds, so a.go is null in the Close and Destroy calls
    // below. Both must accept that without logging an error.
    a = View{};
    UIManager::Open(b.go, 3);
    EXPECT_EQ(b.panel->sortingOrder(), 3001);  // the dead object no longer counts
    UIManager::Close(a.go);
    UIManager::Destroy(a.go);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(UIManagerTest, LayersAndParents) {
    auto parent = GameObject::Create("parent");
    parent->SetLayer(5);
    auto target = GameObject::Create("target");
    target->transform()->SetLocalPosition({1, 2, 3});
    target->transform()->SetLocalScale({2, 2, 2});
    auto child = GameObject::Create("child");
    child->transform()->SetParent(target->transform(), false);
    child->SetLayer(7);
    // Takes on the layer of the parent for the target and its children, while local position and
    // scale stay as they were.
    UIManager::SetParent(target, parent);
    EXPECT_EQ(target->layer(), 5);
    EXPECT_EQ(child->layer(), 5);
    EXPECT_EQ(target->transform()->parent(), parent->transform());
    EXPECT_EQ(target->transform()->localPosition(), engine::Vector3(1, 2, 3));
    EXPECT_EQ(target->transform()->localScale(), engine::Vector3(2, 2, 2));
    child->SetLayer(9);
    UIManager::SetGameObjectLayer(target, 5);  // already 5: the child is not looked at
    EXPECT_EQ(child->layer(), 9);
    // Open with a parent places it there first.
    View v = MakeView("v");
    // The object is both placed under its parent and sorted: it takes the parent's layer 5, and
    // its order is 2000 + 1.
    UIManager::Open(v.go, parent, 2);
    EXPECT_EQ(v.go->transform()->parent(), parent->transform());
    EXPECT_EQ(v.go->layer(), 5);
    EXPECT_EQ(v.panel->sortingOrder(), 2001);
}

TEST_F(UIManagerTest, VirtualDepthStandsForMissingPanels) {
    Pellorin::UI::UILayer layer(GameObject::Create("empty"));
    layer.SetVirtualDepth(42);
    UISort minSort, maxSort;
    layer.GetSort(minSort, maxSort);
    // With no panel present, the virtual depth supplies the maximum while the minimum stays at
    // zero. It does not count as a panel, so HaveUIPanel is still false.
    EXPECT_EQ(maxSort, UISort(0, 0, 42));
    EXPECT_EQ(minSort, UISort(0, 0, 0));
    EXPECT_FALSE(layer.HaveUIPanel());
}

TEST_F(UIManagerTest, CanvasWidgetKeepsTheCanvasAtTheWidgetSize) {
    auto go = GameObject::Create("w");
    auto widget = go->AddComponent<ui::Sprite>();
    auto cw = go->AddComponent<Pellorin::UI::CanvasWidget>();
    // Without a resolution of its own, the component sizes the widget to 720 by 1280 and creates a
    // child named "Canvas".
    EXPECT_EQ(widget->width(), 720);
    EXPECT_EQ(widget->height(), 1280);
    auto canvasGo = go->transform()->Find("Canvas");
    ASSERT_NE(canvasGo, nullptr);
    auto canvas = canvasGo->gameObject()->GetComponent<ui::Canvas>();
    widget->SetWidth(1000);
    // The canvas follows a changed widget size during a frame, not inside SetWidth.
    RunFrames(1);
    EXPECT_EQ(canvas->sizeDelta, engine::Vector2(1000, 1280));
    (void)cw;

    // From a template, with a canvas of its own below it.
    ui::RegisterTypes();
    Pellorin::UI::RegisterCanvasWidgetType();
    auto prefab = engine::Prefab::FromJson(R"({"name": "w", "components": [{"$type": "ui.Sprite"},
        {"$type": "Pellorin.UI.CanvasWidget", "resolution": [100, 200], "canvas": "inner"}],
        "children": [{"name": "inner", "components": [{"$type": "ui.Canvas"}]}]})", "w.prefab.json");
    auto copy = engine::Object::Instantiate(prefab);
    EXPECT_EQ(copy->GetComponent<ui::Sprite>()->width(), 100);
    EXPECT_EQ(copy->GetComponent<ui::Sprite>()->height(), 200);
    // The template names "inner" as its canvas, so no extra child called "Canvas" may be created
    // beside it.
    EXPECT_EQ(copy->transform()->Find("Canvas"), nullptr);
    EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
