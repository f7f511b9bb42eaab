/*
 * Keeps the UI root, the view templates and the canvas event system in one static State that the
 * methods share. Initialize fills in the root, either from the Blackboard or from a template, and
 * Clone then places copies under it. A plain Clone goes through the template cache, while the
 * module Clone asks a looked-up source and places the copy when the answer comes. Scene objects
 * are held weakly and checked on each access, so one the engine has destroyed reads as none.
 */
#include "framework/UIAsset.h"

#include <map>

#include "framework/BBKeys.h"
#include "framework/Blackboard.h"
#include "runtime/assets/Resources.h"
#include "runtime/engine/Debug.h"
#include "runtime/mvc/Facade.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Registration.h"
#include "runtime/ui/Root.h"

namespace Pellorin {

namespace {

struct State {
    std::weak_ptr<ui::Root> uiRoot;
    std::weak_ptr<ui::Camera> uiCamera;
    // Package name first, then view name. These are strong references, so a template stays loaded
    // until ResetForTests.
    std::map<std::string, std::map<std::string, std::shared_ptr<engine::Prefab>>> packageDict;
    bool multiCanvasEventSystem = false;
    std::weak_ptr<engine::GameObject> canvasEventSystem;
    UIAsset::ModuleAssetSourceLookup lookup;
};

State& state() {
    static State s;
    return s;
}

void PlaceUnderRoot(const std::shared_ptr<engine::GameObject>& go) {
    if (auto root = UIAsset::uiRoot()) go->transform()->SetParent(root->transform(), false);
    go->transform()->SetLocalPosition({0, 0, 0});
    go->transform()->SetLocalScale({1, 1, 1});
}

// Looks the root up at the moment of placing; without a live root the copy is instantiated with a
// null parent.
std::shared_ptr<engine::GameObject> Place(const std::shared_ptr<engine::Prefab>& prefab) {
    auto root = UIAsset::uiRoot();
    auto go = engine::Object::Instantiate(prefab, root ? root->transform() : nullptr);
    if (!go) return nullptr;
    go->transform()->SetLocalPosition({0, 0, 0});
    go->transform()->SetLocalScale({1, 1, 1});
    return go;
}

}  // namespace

void UIAsset::Initialize() {
    ui::RegisterTypes();
    // A root stored earlier counts only while it still exists.
    if (auto stored = Blackboard::Get<std::shared_ptr<ui::Root>>(BBKeys::UIRoot); engine::Alive(stored)) {
        state().uiRoot = stored;
        return;
    }
    // GetPrefab has logged a missing template already, hence the silent return.
    auto prefab = GetPrefab("UI Root", "UI");
    if (!prefab) return;
    auto go = engine::Object::Instantiate(prefab);
    if (!go) return;
    go->SetName("UI Root");
    auto root = go->GetComponent<ui::Root>();
    if (!root) {
        engine::Debug::LogError("[ERROR] \"UI/UI Root\" has no UI root component.");
        // Removes the useless copy; nothing has been stored yet, so a later Initialize starts
        // over.
        engine::Object::Destroy(go);
        return;
    }
    State& s = state();
    s.uiRoot = root;
    if (engine::Transform* camera = go->transform()->Find("Camera"))
        s.uiCamera = camera->gameObject()->GetComponent<ui::Camera>();
    engine::Object::DontDestroyOnLoad(go);
    Blackboard::Set(BBKeys::UIRoot, root);
}

std::shared_ptr<engine::Prefab> UIAsset::GetPrefab(const std::string& viewName, const std::string& packageName) {
    ui::RegisterTypes();
    // Creates the package's map on first use. The reference stays valid through the load because
    // std::map does not move its nodes.
    auto& views = state().packageDict[packageName];
    if (auto it = views.find(viewName); it != views.end()) return it->second;
    auto prefab = engine::Resources::LoadPrefab(packageName + "/" + viewName);
    // A failure is not cached, so the next request tries to load again.
    if (!prefab) {
        engine::Debug::LogError("[ERROR] Load resource \"" + packageName + "/" + viewName + "\" failure!");
        return nullptr;
    }
    views.emplace(viewName, prefab);
    return prefab;
}

std::shared_ptr<engine::GameObject> UIAsset::Clone(const std::string& viewName, const std::string& packageName) {
    auto prefab = GetPrefab(viewName, packageName);
    return prefab ? Place(prefab) : nullptr;
}

void UIAsset::Clone(const std::string& viewName, const std::string& packageName, const std::string& moduleName,
                    CloneCallback callback) {
    if (!Blackboard::Get<std::shared_ptr<mvc::Facade>>(BBKeys::AppFacade)) return;
    auto& lookup = state().lookup;
    // The lookup is tested first because calling an empty std::function throws.
    auto source = lookup ? lookup(moduleName) : nullptr;
    if (!source) return;
    // Place runs when the load answers, so the copy goes under the root of that moment. This path
    // neither reads nor fills packageDict.
    source->LoadPrefabAsync(packageName, viewName, [callback = std::move(callback)](std::shared_ptr<engine::Prefab> prefab) {
        // Checked before Place, so that no copy is made that nobody would receive.
        if (!callback) return;
        callback(prefab ? Place(prefab) : nullptr);
    });
}

void UIAsset::SetModuleAssetSourceLookup(ModuleAssetSourceLookup lookup) { state().lookup = std::move(lookup); }

void UIAsset::SupportCanvasUI(bool enabled) {
    State& s = state();
    auto own = s.canvasEventSystem.lock();
    if (!engine::Alive(own)) own = nullptr;
    if (enabled) {
        auto existing = engine::Object::FindObjectOfType<ui::EventSystem>(true);
        if (!existing) {
            auto go = engine::GameObject::Create("EventSystem");
            go->AddComponent<ui::EventSystem>();
            go->AddComponent<ui::StandaloneInputModule>();
            PlaceUnderRoot(go);
            s.canvasEventSystem = go;
        } else if (!own || existing->gameObject() != own) {
            // Someone else's event system: ours must never be the one to remove it.
            s.multiCanvasEventSystem = true;
        }
        return;
    }
    // Once a foreign event system has been seen, the flag stays set and disabling removes nothing,
    // not even our own.
    if (!s.multiCanvasEventSystem && own) {
        engine::Object::Destroy(own);
        s.canvasEventSystem.reset();
    }
}

std::shared_ptr<ui::Root> UIAsset::uiRoot() {
    auto r = state().uiRoot.lock();
    // A locked pointer is not enough: the object may be destroyed in the engine while something
    // still holds a reference.
    return engine::Alive(r) ? r : nullptr;
}

std::shared_ptr<ui::Camera> UIAsset::uiCamera() {
    auto c = state().uiCamera.lock();
    return engine::Alive(c) ? c : nullptr;
}

bool UIAsset::multiCanvasEventSystem() { return state().multiCanvasEventSystem; }

std::shared_ptr<engine::GameObject> UIAsset::canvasEventSystem() {
    auto go = state().canvasEventSystem.lock();
    return engine::Alive(go) ? go : nullptr;
}

// Also drops the module lookup. The Blackboard is untouched, so a live root stored there is taken
// up again by the next Initialize.
void UIAsset::ResetForTests() { state() = State{}; }

}  // namespace Pellorin
