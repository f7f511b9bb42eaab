// The scripts' table Pellorin.UI.UIManager: each form reaches the UI layer sorter.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/UIManager.h"
#include "resources/LuaHostTypes.h"
#include "runtime/engine/GameObject.h"
#include "runtime/lua/LuaState.h"
#include "runtime/ui/Panel.h"
#include "runtime/ui/SortingLayer.h"
#include "support/EngineTest.h"
#include "support/LuaStackGuard.h"

namespace {

using engine::GameObject;
using Pellorin::UI::UIManager;
using Pellorin::UI::UITypeSort;

// UIManager and SortingLayer keep static state that outlives a test, so it is reset both before
// and after each one. The Lua state is a member, hence already built when the constructor body
// registers the host types on it.
class UIManagerLua : public testing_support::EngineTest {
protected:
    UIManagerLua() {
        UIManager::Reset();
        ui::SortingLayer::Reset();
        Kestrune::RegisterHostLuaTypes(lua);
    }
    ~UIManagerLua() override {
        UIManager::Reset();
        ui::SortingLayer::Reset();
    }
    void Run(const std::string& code) {
        testing_support::LuaStackGuard guard(lua.L(), code);
        // A failing script reports its own code and the last logged error, which is where the Lua
        // message can be read.
        EXPECT_TRUE(lua.DoString(code)) << code << "\n" << (log.Errors().empty() ? "" : log.Errors().back());
    }
    struct View {
        std::shared_ptr<GameObject> go;
        std::shared_ptr<ui::Panel> panel;
    };
    // A hidden view with one panel at order 1, depth 1.
    View MakeView(const std::string& name) {
        View view{GameObject::Create(name), nullptr};
        auto panelObject = GameObject::Create("panel");
        panelObject->transform()->SetParent(view.go->transform(), false);
        view.panel = panelObject->AddComponent<ui::Panel>();
        view.panel->SetSortingOrder(1);
        view.panel->SetDepth(1);
        // Hidden only once it is complete, so a view found active later was activated by Open.
        view.go->SetActive(false);
        return view;
    }
    lua::LuaState lua;
};

TEST_F(UIManagerLua, EveryFormReachesTheSorter) {
    auto a = MakeView("A");
    auto b = MakeView("B");
    auto parent = GameObject::Create("Root");
    parent->SetLayer(5);
    lua.SetGlobal("a", a.go);
    lua.SetGlobal("b", b.go);
    lua.SetGlobal("root", parent);

    Run("Pellorin.UI.UIManager.Open(a, 3)");
    EXPECT_TRUE(UIManager::IsRegistered(a.go, 3));
    // The panel goes from its own order 1 to 3001 in type 3; b, opened next in the same type,
    // lands just above it at 3002.
    EXPECT_EQ(a.panel->sortingOrder(), 3001);
    Run("Pellorin.UI.UIManager.Open(b, root, 3)");
    EXPECT_EQ(b.go->transform()->parent(), parent->transform());
    EXPECT_EQ(b.go->layer(), 5) << "SetParent takes the parent's layer";
    EXPECT_EQ(b.panel->sortingOrder(), 3002);

    Run("Pellorin.UI.UIManager.Close(b, 3)");
    EXPECT_FALSE(b.go->activeSelf());
    // Closing gives the panel back the order it had before it was opened.
    EXPECT_EQ(b.panel->sortingOrder(), 1);
    // The form without a type hides a as well, although it was opened as type 3.
    Run("Pellorin.UI.UIManager.Close(a)");
    EXPECT_FALSE(a.go->activeSelf());

    Run("Pellorin.UI.UIManager.Open(a) Pellorin.UI.UIManager.Open(b, root)");
    // Left out, the type counts as 0.
    EXPECT_TRUE(UIManager::IsRegistered(a.go, 0));
    EXPECT_TRUE(b.go->activeSelf());

    Run("Pellorin.UI.UIManager.SetGameObjectLayer(a, 7)");
    EXPECT_EQ(a.go->layer(), 7);
    EXPECT_EQ(a.panel->gameObject()->layer(), 7) << "the children get the layer too";
    Run("Pellorin.UI.UIManager.SetParent(a, root)");
    EXPECT_EQ(a.go->transform()->parent(), parent->transform());

    Run("Pellorin.UI.UIManager.CustomUItype(5, 0, 5000, 5000)");
    // Adding type 5 raises the highest known type to 5, so the 9 used at the end is still out of
    // range.
    EXPECT_EQ(UITypeSort::MaxUIType(), 5);

    Run("Pellorin.UI.UIManager.Destroy(b, 0) Pellorin.UI.UIManager.Destroy(a)");
    // The objects are checked a frame later, which leaves room for a deferred destroy.
    RunFrames(1);
    EXPECT_TRUE(b.go->destroyed());
    EXPECT_TRUE(a.go->destroyed());
    // This has to come before the call with a wrong type, which logs an error on purpose.
    EXPECT_FALSE(log.HasErrorsOrExceptions());

    // A wrong type is the sorter's own error.
    Run("Pellorin.UI.UIManager.Open(root, 9)");
    // Run expects the script itself to succeed, so the bad type is reported in the log and not
    // raised as a Lua error.
    EXPECT_TRUE(log.HasContaining("[ERROR] Open ui type error! uiType: 9"));
}

}  // namespace
