#pragma once
// The UI layer sorter. Opening a UI object (a dialog, a garden panel, a
// Lua-made view) adds the highest sorting position of the other open objects
// of its UI type (or the type's base position) to the sorting values of every
// toolkit panel, renderer and canvas inside it, so the object opened last is
// drawn above the others of its type and every type above the lower ones;
// closing puts the captured values back. Type -1 is shown and hidden without
// sorting. Static, main thread only.
//
// Registrations hold weak handles: an object destroyed elsewhere is dropped
// from the registry the next time its type is looked at, and never touched.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/UIPriority.h"
#include "runtime/engine/GameObject.h"

namespace ui {
class Panel;
class Renderer;
class Canvas;
}  // namespace ui

namespace Pellorin::UI {

// A sorting position.
struct UISort {
    int sortingLayerValue = 0;  // the drawing value of a sorting layer
    int sortingOrder = 0;
    int toolkitPanelDepth = 0;

    UISort() = default;
    UISort(int layerValue, int order, int panelDepth)
        : sortingLayerValue(layerValue), sortingOrder(order), toolkitPanelDepth(panelDepth) {}
    // 1 when this is higher, -1 when lower, 0 when equal (layer value, then order, then depth).
    [[nodiscard]] int CompareTo(const UISort& other) const;
    // "sortingLayerValue = {0} , sortingOrder = {1} , toolkitPanelDepth = {2}"
    [[nodiscard]] std::string ToString() const;
    friend bool operator==(const UISort&, const UISort&) = default;
};

// The base position of each UI type.
class UITypeSort {
public:
    static constexpr int MinUIType = 0;
    static constexpr int IgnoreUIType = -1;
    [[nodiscard]] static int MaxUIType();
    [[nodiscard]] static const std::vector<UISort>& List();
    // Overwrites a type's base, or appends the next type; other types are logged and ignored.
    static void Custom(int uiType, int sortingLayerValue, int sortingOrder, int toolkitPanelDepth);
    // The last entry, in list order, before the first whose order is greater
    // than `sortingOrder`; (0, 0, 0) when the first already is.
    [[nodiscard]] static UISort GetBaseSort(int sortingOrder);
    // The five built-in types again.
    static void Reset();
};

// The captured sorting of one registered UI object.
class UILayer {
public:
    struct LayerSort {
        std::string sortingLayerName;
        int sortingOrder = 0;
        int depth = 0;
    };

    explicit UILayer(const std::shared_ptr<engine::GameObject>& uiGo);
    // Collects the panels, renderers and canvases again (inactive ones
    // included) and captures their current values as the ones to restore.
    void ReacquireUILayer(const std::shared_ptr<engine::GameObject>& uiGo);
    [[nodiscard]] bool IsValid() const;
    [[nodiscard]] std::shared_ptr<engine::GameObject> GetUIGameObject() const;
    void GetSort(UISort& minSort, UISort& maxSort) const;
    void SetSort(const UISort& lastMaxSort);
    void ResetLayerSort();
    [[nodiscard]] bool HaveUIPanel() const;
    void SetVirtualDepth(int depth) { virtualDepth_ = depth; }

private:
    std::weak_ptr<engine::GameObject> uiGameObject_;
    std::vector<std::weak_ptr<ui::Panel>> toolkitPanels_;
    std::vector<LayerSort> toolkitPanelLayerSorts_;
    int virtualDepth_ = 0;
    std::vector<std::weak_ptr<ui::Renderer>> renderers_;
    std::vector<LayerSort> rendererLayerSorts_;
    std::vector<std::weak_ptr<ui::Canvas>> canvases_;
    std::vector<LayerSort> canvasLayerSorts_;
};

class UIManager {
public:
    using GameObjectPtr = std::shared_ptr<engine::GameObject>;

    // Shows the object above the others of its type (type 0 when none is given).
    static void Open(const GameObjectPtr& uiGo);
    static void Open(const GameObjectPtr& uiGo, int uiType);
    static void Open(const GameObjectPtr& uiGo, const GameObjectPtr& parentGo);
    static void Open(const GameObjectPtr& uiGo, const GameObjectPtr& parentGo, int uiType);
    // Restores the object's sorting and hides it.
    static void Close(const GameObjectPtr& uiGo);
    static void Close(const GameObjectPtr& uiGo, int uiType);
    // Unregisters and destroys it.
    static void Destroy(const GameObjectPtr& uiGo);
    static void Destroy(const GameObjectPtr& uiGo, int uiType);
    // Changes the active state only when it differs.
    static void SetActive(const GameObjectPtr& uiGo, bool active);
    static void CustomUItype(int uiType, int sortingLayerValue, int sortingOrder, int toolkitPanelDepth);
    static void SetParent(const GameObjectPtr& targetGo, const GameObjectPtr& parentGo);
    static void SetGameObjectLayer(const GameObjectPtr& targetGo, int layer);
    static void SetGameObjectParent(const GameObjectPtr& targetGo, const GameObjectPtr& parentGo);

    // Whether the object is registered under the type (tests and diagnostics).
    [[nodiscard]] static bool IsRegistered(const GameObjectPtr& uiGo, int uiType);
    // Forgets every registration and restores the built-in types (a fresh start).
    static void Reset();
};

}  // namespace Pellorin::UI
