#pragma once
// The UI root and the view templates of the dialog framework. Initialize
// makes the UI root from the resources template "UI/UI Root" (kept across
// scene loads, stored in the Blackboard as "UIRoot"); view templates are
// loaded from the resources folder as package + "/" + view name and cached
// for the whole process; Clone places a copy of one under the root.
// SupportCanvasUI switches the engine's canvas-UI event system on and off.
// Static, main thread only.
#include <functional>
#include <memory>
#include <string>

#include "runtime/engine/GameObject.h"
#include "runtime/engine/Prefab.h"

namespace ui {
class Root;
class Camera;
}  // namespace ui

namespace Pellorin {

// What the asynchronous Clone needs of a module's resource manager: load an
// object template of a bundle and answer with it (null when not found).
class IModuleAssetSource {
public:
    virtual ~IModuleAssetSource() = default;
    using PrefabCallback = std::function<void(std::shared_ptr<engine::Prefab>)>;
    virtual void LoadPrefabAsync(const std::string& bundleName, const std::string& assetName,
                                 PrefabCallback callback) = 0;
};

class UIAsset {
public:
    using ModuleAssetSourceLookup = std::function<std::shared_ptr<IModuleAssetSource>(const std::string& moduleName)>;
    using CloneCallback = std::function<void(std::shared_ptr<engine::GameObject>)>;

    // Makes the UI root unless the Blackboard holds a live one already.
    static void Initialize();
    // The cached or freshly loaded template; none (logged) when missing.
    static std::shared_ptr<engine::Prefab> GetPrefab(const std::string& viewName, const std::string& packageName = "UI");
    // A copy of the template under the UI root (local position 0, scale 1); none when missing.
    static std::shared_ptr<engine::GameObject> Clone(const std::string& viewName, const std::string& packageName = "UI");
    // The same through a module's resource manager, answered when its load is done.
    // Without the facade "AppFacade" or a resource manager for the module nothing happens.
    static void Clone(const std::string& viewName, const std::string& packageName, const std::string& moduleName,
                      CloneCallback callback);
    // How Clone finds a module's resource manager (the resource layer installs it).
    static void SetModuleAssetSourceLookup(ModuleAssetSourceLookup lookup);

    static void SupportCanvasUI(bool enabled);

    [[nodiscard]] static std::shared_ptr<ui::Root> uiRoot();
    [[nodiscard]] static std::shared_ptr<ui::Camera> uiCamera();
    [[nodiscard]] static bool multiCanvasEventSystem();
    [[nodiscard]] static std::shared_ptr<engine::GameObject> canvasEventSystem();

    // Forgets the root, the templates and the canvas flags (a fresh process in tests).
    static void ResetForTests();
};

}  // namespace Pellorin
