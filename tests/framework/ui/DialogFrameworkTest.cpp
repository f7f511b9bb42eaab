/*
 * Drives dialogs through UITool, UIFactory and the facade, from the prefab files to the hooks of a
 * mediator. Opening one has the factory make the mediator, registers it and shows a view cloned
 * from a template under the UI root; closing hides the view, and destroying also removes the
 * mediator. Each hook adds a word to the global list calls, so the tests compare whole sequences.
 * The classes involved keep static state, which the fixture clears before and after each test, and
 * most tests call UIAsset::Initialize first to get a root.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/BBKeys.h"
#include "framework/Blackboard.h"
#include "framework/UIAsset.h"
#include "framework/UIFactory.h"
#include "framework/UIManager.h"
#include "framework/UIMediator.h"
#include "framework/UITool.h"
#include "framework/UIView.h"
#include "runtime/assets/Resources.h"
#include "runtime/engine/Application.h"
#include "runtime/mvc/Facade.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Panel.h"
#include "runtime/ui/Root.h"
#include "support/EngineTest.h"

namespace {

using namespace Pellorin;

// Global because the factory builds the mediators, which know nothing of the fixture. Tests clear
// it between steps to see only the hooks of the next one.
std::vector<std::string> calls;

// The 3 given here and the template's sortingOrder of 1 lead to the 3001 expected of an open
// panel.
class TestView : public UIView {
public:
    TestView() : UIView("TestView", "UI", 3) {}
};

class TestMediator : public UIMediator {
public:
    TestMediator() : UIMediator("TestMediator", std::make_shared<TestView>()) {}
    void OnRegister() override { calls.push_back("register"); }
    void OnRemove() override { calls.push_back("remove"); }
    // Notes whether the object is active at that moment. The template is inactive, so "shown"
    // proves that the view was activated before the hook ran.
    void OnOpen() override {
        calls.push_back("open " + std::string(ViewComponent()->gameObject()->activeSelf() ? "shown" : "hidden"));
    }
    void OnClose() override { calls.push_back("close"); }
    void OnDestroy() override { calls.push_back("destroy"); }
};

class DialogFrameworkTest : public testing_support::EngineTest {
protected:
    // Clears the static state first, then writes the templates, points the resources path at them
    // and publishes the facade in the Blackboard, where UIAsset's asynchronous Clone needs it.
    DialogFrameworkTest() {
        calls.clear();
        Blackboard::ResetForTests();
        UIAsset::ResetForTests();
        UIFactory::Clear();
        UI::UIManager::Reset();
        resources = tempDir() / "resources";
        Write("UI/UI Root.prefab.json", R"({"name": "UI Root",
            "components": [{"$type": "ui.Root"}],
            "children": [{"name": "Camera", "components": [{"$type": "ui.Camera"}]}]})");
        // Inactive and with a low sorting order on purpose: activation and sorting by the
        // framework then show as a change.
        Write("UI/TestView.prefab.json", R"({"name": "TestView", "active": false,
            "components": [{"$type": "ui.Panel", "depth": 1, "sortingOrder": 1}],
            "children": [{"name": "parent", "children": [{"name": "label", "components": [{"$type": "ui.Label"}]}]}]})");
        engine::Application::SetResourcesPath(resources.string());
        facade = mvc::Facade::GetInstance(BBKeys::AppFacade);
        Blackboard::Set(BBKeys::AppFacade, facade);
        // Records "factory" so that a test can tell a newly made mediator from one that is used
        // again.
        UIFactory::Register("TestMediator", [] {
            calls.push_back("factory");
            return std::make_shared<TestMediator>();
        });
    }
    ~DialogFrameworkTest() override {
        mvc::Facade::RemoveCore(BBKeys::AppFacade);
        Blackboard::ResetForTests();
        UIAsset::ResetForTests();
        UIFactory::Clear();
        UI::UIManager::Reset();
        // Comes after the resets, so that assets they have let go of can be unloaded as well and
        // don't reach the next test.
        engine::Resources::UnloadUnusedAssets();
    }
    // Creates the folders on the way. The stream is a temporary and closes at the end of its
    // statement, so the text is complete on disk before anything loads it.
    void Write(const std::string& path, const std::string& text) {
        const auto file = resources / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // Looked up anew at each call, so it follows the facade when a dialog is destroyed and opened
    // again.
    std::shared_ptr<TestMediator> Mediator() { return facade->RetrieveMediator<TestMediator>("TestMediator"); }

    std::filesystem::path resources;
    std::shared_ptr<mvc::Facade> facade;
};

// A second Initialize must keep the first root; the count over all live objects would reveal
// another one that UIAsset doesn't return.
TEST_F(DialogFrameworkTest, InitializeMakesOneRootKeptInTheBlackboard) {
    UIAsset::Initialize();
    UIAsset::Initialize();
    auto root = UIAsset::uiRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->gameObject()->name(), "UI Root");
    EXPECT_EQ(Blackboard::Get<std::shared_ptr<ui::Root>>(BBKeys::UIRoot), root);
    ASSERT_NE(UIAsset::uiCamera(), nullptr);
    EXPECT_EQ(UIAsset::uiCamera()->gameObject()->name(), "Camera");
    EXPECT_EQ(engine::Object::FindObjectsOfType<ui::Root>().size(), 1u);
}

// Follows one dialog through its life. The first open makes and registers the mediator, and later
// opens run only the open hook and replace the arguments. Destroy runs the close hook again, even
// though the dialog was closed before, then destroy and remove.
TEST_F(DialogFrameworkTest, HookOrderOfOpenCloseDestroy) {
    UIAsset::Initialize();
    UITool::Open("TestMediator", std::string("first"));
    EXPECT_EQ(calls, (std::vector<std::string>{"factory", "register", "open shown"}));
    // The old mediator and object are held to the end, so the new ones can't get the same
    // addresses and the last two comparisons are sound.
    auto mediator = Mediator();
    ASSERT_NE(mediator, nullptr);
    auto view = mediator->ViewComponent();
    auto go = view->gameObject();
    EXPECT_EQ(go->transform()->parent(), UIAsset::uiRoot()->transform());
    EXPECT_EQ(go->GetComponent<ui::Panel>()->sortingOrder(), 3001);
    EXPECT_EQ(std::any_cast<std::string>(view->oArgs()), "first");

    calls.clear();
    UITool::Open("TestMediator", std::string("second"));  // same mediator and view, sorted again
    EXPECT_EQ(calls, (std::vector<std::string>{"open shown"}));
    EXPECT_EQ(Mediator(), mediator);
    EXPECT_EQ(view->gameObject(), go);
    // Still 3001: sorting again doesn't add to the value left by the first open.
    EXPECT_EQ(go->GetComponent<ui::Panel>()->sortingOrder(), 3001);
    EXPECT_EQ(std::any_cast<std::string>(view->oArgs()), "second");

    calls.clear();
    UITool::Close("TestMediator");
    EXPECT_EQ(calls, (std::vector<std::string>{"close"}));
    EXPECT_FALSE(go->activeSelf());
    // Close gives the panel its template order back, not only its hidden state.
    EXPECT_EQ(go->GetComponent<ui::Panel>()->sortingOrder(), 1);

    calls.clear();
    UITool::Destroy("TestMediator");
    EXPECT_EQ(calls, (std::vector<std::string>{"close", "destroy", "remove"}));
    EXPECT_FALSE(facade->HasMediator("TestMediator"));
    // Destroyed objects are checked after a frame has run, as destruction need not be complete
    // when the call returns.
    RunFrames(1);
    EXPECT_TRUE(go->destroyed());

    // Again from the start: a new mediator and a new view object.
    calls.clear();
    UITool::Open("TestMediator");
    EXPECT_EQ(calls, (std::vector<std::string>{"factory", "register", "open shown"}));
    EXPECT_NE(Mediator(), mediator);
    EXPECT_NE(Mediator()->ViewComponent()->gameObject(), go);
}

// Before any open there is no mediator, so Close and Destroy run no hook.
TEST_F(DialogFrameworkTest, CloseAndDestroyTwiceOrAfterTheViewDiedAreHarmless) {
    UIAsset::Initialize();
    UITool::Close("TestMediator");
    UITool::Destroy("TestMediator");
    EXPECT_TRUE(calls.empty());
    UITool::Open("TestMediator");
    auto view = Mediator()->ViewComponent();
    // Takes the object away behind the view's back. Close then runs no hook, while the view's own
    // Destroy still runs the destroy hook, but once only. UITool::Destroy afterwards adds just
    // "remove", as the view has already been through its part.
    engine::Object::Destroy(view->gameObject());
    RunFrames(1);
    calls.clear();
    UITool::Close("TestMediator");
    UITool::Close("TestMediator");
    view->Destroy();
    view->Destroy();
    EXPECT_EQ(calls, (std::vector<std::string>{"destroy"}));
    UITool::Destroy("TestMediator");
    UITool::Destroy("TestMediator");
    EXPECT_EQ(calls, (std::vector<std::string>{"destroy", "remove"}));
    EXPECT_TRUE(log.Errors().empty());
}

// A failed lookup logs one error and returns null. The folder is "UI" unless the caller names
// another, which shows in the two paths of the messages.
TEST_F(DialogFrameworkTest, UnknownNamesAndMissingTemplates) {
    UIAsset::Initialize();
    UITool::Open("NoSuchMediator");
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"[ERROR] Don't find NoSuchMediator, return null."}));
    log.Clear();
    EXPECT_EQ(UIAsset::GetPrefab("MissingView"), nullptr);
    EXPECT_EQ(UIAsset::Clone("MissingView", "Garden"), nullptr);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"[ERROR] Load resource \"UI/MissingView\" failure!",
                                                      "[ERROR] Load resource \"Garden/MissingView\" failure!"}));
    // Not cached: found once it is there.
    Write("UI/MissingView.prefab.json", R"({"name": "MissingView"})");
    EXPECT_NE(UIAsset::GetPrefab("MissingView"), nullptr);
    // A template that is cached stays the same object.
    EXPECT_EQ(UIAsset::GetPrefab("TestView"), UIAsset::GetPrefab("TestView", "UI"));
}

// The refused maker returns null, so a non-null result from Create proves that the first one is
// still in place. ModuleTable does the opposite and replaces an entry of the same name.
TEST_F(DialogFrameworkTest, FactoryKeepsTheFirstRegistration) {
    EXPECT_FALSE(UIFactory::Register("TestMediator", [] { return std::shared_ptr<UIMediator>(); }));
    EXPECT_TRUE(UIFactory::Register("Other", [] { return std::make_shared<TestMediator>(); }));
    EXPECT_NE(UIFactory::Create("TestMediator"), nullptr);
}

TEST_F(DialogFrameworkTest, AsynchronousCloneGoesThroughTheModuleSource) {
    UIAsset::Initialize();
    // Keeps the callback instead of calling it, so the test decides when the answer comes and what
    // it is.
    struct Source : IModuleAssetSource {
        std::vector<std::string> asked;
        PrefabCallback pending;
        void LoadPrefabAsync(const std::string& bundle, const std::string& asset, PrefabCallback cb) override {
            asked.push_back(bundle + "/" + asset);
            pending = std::move(cb);
        }
    };
    auto source = std::make_shared<Source>();
    // Only "garden" has a source. The lookup shares ownership of it, so it lives as long as the
    // lookup is set.
    UIAsset::SetModuleAssetSourceLookup([source](const std::string& module) {
        return module == "garden" ? std::static_pointer_cast<IModuleAssetSource>(source) : nullptr;
    });
    std::vector<std::shared_ptr<engine::GameObject>> answers;
    UIAsset::Clone("TestView", "ui", "match3", [&](auto go) { answers.push_back(go); });
    EXPECT_TRUE(source->asked.empty());  // no resource manager for that module: nothing, no call
    UIAsset::Clone("TestView", "ui", "garden", [&](auto go) { answers.push_back(go); });
    ASSERT_EQ(source->asked, (std::vector<std::string>{"ui/TestView"}));
    // Calls the kept callback twice: the template leads to a clone under the UI root, and null is
    // handed on as null, so the caller hears of a failure too.
    source->pending(UIAsset::GetPrefab("TestView"));
    source->pending(nullptr);
    ASSERT_EQ(answers.size(), 2u);
    ASSERT_NE(answers[0], nullptr);
    EXPECT_EQ(answers[0]->transform()->parent(), UIAsset::uiRoot()->transform());
    EXPECT_EQ(answers[1], nullptr);

    // Without the facade nothing happens at all.
    Blackboard::Remove(BBKeys::AppFacade);
    UIAsset::Clone("TestView", "ui", "garden", [&](auto go) { answers.push_back(go); });
    // Still the one request from before: without the facade the source isn't even asked.
    EXPECT_EQ(source->asked.size(), 1u);
}

// UIAsset creates an event system only if the scene has none and removes only the one it made. A
// foreign one sets multiCanvasEventSystem and survives the switch-off.
TEST_F(DialogFrameworkTest, CanvasSupportCreatesAndRemovesOnlyItsOwnEventSystem) {
    UIAsset::Initialize();
    UIAsset::SupportCanvasUI(true);
    auto own = UIAsset::canvasEventSystem();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->name(), "EventSystem");
    EXPECT_NE(own->GetComponent<ui::StandaloneInputModule>(), nullptr);
    EXPECT_EQ(own->transform()->parent(), UIAsset::uiRoot()->transform());
    UIAsset::SupportCanvasUI(true);  // finding its own is no reason to keep it for ever
    EXPECT_FALSE(UIAsset::multiCanvasEventSystem());
    UIAsset::SupportCanvasUI(false);
    // Lets the removal finish before the second half, which must start without an event system in
    // the scene.
    RunFrames(1);
    EXPECT_TRUE(own->destroyed());

    auto other = engine::GameObject::Create("Scene EventSystem");
    other->AddComponent<ui::EventSystem>();
    UIAsset::SupportCanvasUI(true);
    EXPECT_EQ(UIAsset::canvasEventSystem(), nullptr);
    EXPECT_TRUE(UIAsset::multiCanvasEventSystem());
    UIAsset::SupportCanvasUI(false);
    RunFrames(1);
    EXPECT_FALSE(other->destroyed());
}

}  // namespace
