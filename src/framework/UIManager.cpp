/*
 * Stacks UI objects within numbered types. Open shifts the panels, renderers and canvases of an
 * object above the highest active object of the same type, or above the type's base sort when
 * there is none. A UILayer records the components' own sort values before the first shift, and
 * Close puts them back. Registrations live in a static table per type and survive Close, so a
 * reopened object uses the same recorded values; Destroy removes them. The type number is the
 * index into the list that UITypeSort edits.
 */
#include "framework/UIManager.h"

#include <fmt/format.h>

#include "runtime/engine/Debug.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Panel.h"
#include "runtime/ui/Renderer.h"
#include "runtime/ui/SortingLayer.h"

namespace Pellorin::UI {

namespace {

// Each entry is sorting layer value, sorting order and panel depth; type 1, for example, starts at
// order 1000 and depth 1000.
const std::vector<UISort> kBuiltInTypes = {
    {0, 100, 100}, {0, 1000, 1000}, {0, 2000, 2000}, {0, 3000, 3000}, {0, 4000, 4000}};

// The working copy that Custom changes and Reset restores from kBuiltInTypes.
std::vector<UISort>& typeList() {
    static std::vector<UISort> list = kBuiltInTypes;
    return list;
}

// One opened object. It is matched by instance id and held weakly, so a registration does not keep
// the object in existence.
struct Entry {
    int instanceId = 0;
    std::weak_ptr<engine::GameObject> object;
    UILayer layer;
};

using TypeMap = std::map<int, std::vector<Entry>>;

// Kept in a std::map so that a reference to one type's list survives the creation of another
// type's list.
TypeMap& uiTypeDict() {
    static TypeMap dict;
    return dict;
}

// The type's registrations without those of objects destroyed elsewhere.
std::vector<Entry>& Registrations(int uiType) {
    auto& entries = uiTypeDict()[uiType];
    // Callers rely on this: after it, each entry's object can be locked and used without a null
    // test, as Open does.
    std::erase_if(entries, [](const Entry& e) { return !engine::Alive(e.object); });
    return entries;
}

// The pointer goes into the vector, so it holds only until entries are added or erased.
Entry* FindEntry(std::vector<Entry>& entries, const engine::GameObject& go) {
    for (auto& e : entries)
        if (e.instanceId == go.GetInstanceID()) return &e;
    return nullptr;
}

// Both ends are inclusive and the upper one follows the list: 4 with the built-in types, 5 after
// one has been appended.
bool InRange(int uiType) { return uiType >= UITypeSort::IgnoreUIType && uiType <= UITypeSort::MaxUIType(); }

void LogRange(const char* operation, int uiType) {
    engine::Debug::LogError(fmt::format("[ERROR] {0} ui type error! uiType: {1}, valid range {2} ~ {3}.", operation,
                                        uiType, UITypeSort::IgnoreUIType, UITypeSort::MaxUIType()));
}

// The layer at value L of the ordered list (the last one past its end).
std::string RaisedLayer(int currentValue, int targetValue, const std::string& currentName) {
    // A layer is raised but not lowered: with target 3, a component at value 1 moves to the layer
    // at 3, while one at 5 keeps its name.
    if (currentValue >= targetValue) return currentName;
    return ui::SortingLayer::AtValue(targetValue).name;
}

// Sets the game object layer, which is separate from the sorting layers handled elsewhere here.
void SetLayerRecursively(engine::Transform* t, int layer) {
    t->gameObject()->SetLayer(layer);
    for (engine::Transform* child : t->children()) SetLayerRecursively(child, layer);
}

}  // namespace

// --- UISort ------------------------------------------------------------------------

int UISort::CompareTo(const UISort& other) const {
    // The fields are compared in order of weight, and a later one matters only when the earlier
    // ones are equal: {0, 2000, 0} ranks above {0, 1000, 5000}. The result is exactly 1, -1 or 0,
    // and Open tests for 1.
    if (sortingLayerValue != other.sortingLayerValue) return sortingLayerValue > other.sortingLayerValue ? 1 : -1;
    if (sortingOrder != other.sortingOrder) return sortingOrder > other.sortingOrder ? 1 : -1;
    if (toolkitPanelDepth != other.toolkitPanelDepth) return toolkitPanelDepth > other.toolkitPanelDepth ? 1 : -1;
    return 0;
}

std::string UISort::ToString() const {
    return fmt::format("sortingLayerValue = {0} , sortingOrder = {1} , toolkitPanelDepth = {2}", sortingLayerValue,
                       sortingOrder, toolkitPanelDepth);
}

// --- UITypeSort ----------------------------------------------------------------------

int UITypeSort::MaxUIType() { return static_cast<int>(typeList().size()) - 1; }
const std::vector<UISort>& UITypeSort::List() { return typeList(); }

// Replaces an existing type or appends the next one. Since the type is the list index, gaps are
// refused: with five entries, 0 to 4 replace, 5 appends, and 6 is logged and ignored. Objects
// already open keep their sort; a new base counts from the next Open that finds no other active
// object of the type.
void UITypeSort::Custom(int uiType, int sortingLayerValue, int sortingOrder, int toolkitPanelDepth) {
    auto& list = typeList();
    const int count = static_cast<int>(list.size());
    if (uiType >= 0 && uiType < count) {
        list[static_cast<std::size_t>(uiType)] = UISort(sortingLayerValue, sortingOrder, toolkitPanelDepth);
    } else if (uiType == count) {
        list.emplace_back(sortingLayerValue, sortingOrder, toolkitPanelDepth);
    } else {
        engine::Debug::LogError(fmt::format(
            "[ERROR] Can modify layer(uiType) 0 ~ {0}, {1} layer can be added, but {2} layer is customized!",
            count - 1, count, uiType));
    }
}

// Finds the last type whose base order does not exceed the given one, for a list in ascending
// order. With the built-in types, 2500 passes 100, 1000 and 2000, stops at 3000 and gives {0,
// 2000, 2000}; 50 stops at once and gives a default UISort.
UISort UITypeSort::GetBaseSort(int sortingOrder) {
    const auto& list = typeList();
    UISort found;
    for (const auto& entry : list) {
        if (entry.sortingOrder > sortingOrder) break;
        found = entry;
    }
    return found;
}

void UITypeSort::Reset() { typeList() = kBuiltInTypes; }

// --- UILayer -------------------------------------------------------------------------

UILayer::UILayer(const std::shared_ptr<engine::GameObject>& uiGo) { ReacquireUILayer(uiGo); }

// Collects the components and records their present sort values, which become what ResetLayerSort
// returns to. Call it only while the components have their own values; after SetSort the raised
// ones would be recorded instead. Each component list and its sort list are filled in step, so
// index i means the same component in both.
void UILayer::ReacquireUILayer(const std::shared_ptr<engine::GameObject>& uiGo) {
    uiGameObject_ = uiGo;
    toolkitPanels_.clear();
    toolkitPanelLayerSorts_.clear();
    renderers_.clear();
    rendererLayerSorts_.clear();
    canvases_.clear();
    canvasLayerSorts_.clear();
    // For a dead object the lists stay empty, and SetSort and ResetLayerSort then do nothing.
    if (!engine::Alive(uiGo)) return;
    for (auto& p : uiGo->GetComponentsInChildren<ui::Panel>(true)) {
        toolkitPanels_.push_back(p);
        toolkitPanelLayerSorts_.push_back({p->sortingLayerName(), p->sortingOrder(), p->depth()});
    }
    for (auto& r : uiGo->GetComponentsInChildren<ui::Renderer>(true)) {
        renderers_.push_back(r);
        // Renderers and canvases have no panel depth; the 0 only fills the field and is not read
        // back.
        rendererLayerSorts_.push_back({r->sortingLayerName(), r->sortingOrder(), 0});
    }
    for (auto& c : uiGo->GetComponentsInChildren<ui::Canvas>(true)) {
        canvases_.push_back(c);
        canvasLayerSorts_.push_back({c->sortingLayerName(), c->sortingOrder(), 0});
    }
}

bool UILayer::IsValid() const { return engine::Alive(uiGameObject_); }

std::shared_ptr<engine::GameObject> UILayer::GetUIGameObject() const {
    auto go = uiGameObject_.lock();
    return engine::Alive(go) ? go : nullptr;
}

bool UILayer::HaveUIPanel() const { return !toolkitPanels_.empty(); }

// Gathers the extremes of each field separately, so maxSort may belong to no single component: one
// at layer 2 with order 10 and another at layer 0 with order 500 give layer 2, order 500. The
// ranges start at 0, so a minimum is at most 0 and a maximum at least 0.
void UILayer::GetSort(UISort& minSort, UISort& maxSort) const {
    int minLayer = 0, maxLayer = 0, minOrder = 0, maxOrder = 0, minDepth = 0;
    // Without panels nothing below changes the depth, so virtualDepth_ is reported as it stands.
    int maxDepth = HaveUIPanel() ? 0 : virtualDepth_;
    for (const auto& weak : toolkitPanels_) {
        auto p = weak.lock();
        if (!engine::Alive(p)) continue;
        const int layer = p->sortingLayerValue();
        minLayer = std::min(minLayer, layer);
        maxLayer = std::max(maxLayer, layer);
        minOrder = std::min(minOrder, p->sortingOrder());
        maxOrder = std::max(maxOrder, p->sortingOrder());
        minDepth = std::min(minDepth, p->depth());
        maxDepth = std::max(maxDepth, p->depth());
    }
    auto take = [&](const std::string& layerName, int order) {
        // A component without a layer name is left out, matching SetSort, which does not move it
        // either.
        if (layerName.empty()) return;
        const int layer = ui::SortingLayer::GetLayerValueFromName(layerName);
        minLayer = std::min(minLayer, layer);
        maxLayer = std::max(maxLayer, layer);
        minOrder = std::min(minOrder, order);
        maxOrder = std::max(maxOrder, order);
    };
    for (const auto& weak : renderers_)
        if (auto r = weak.lock(); engine::Alive(r)) take(r->sortingLayerName(), r->sortingOrder());
    for (const auto& weak : canvases_)
        if (auto c = weak.lock(); engine::Alive(c)) take(c->sortingLayerName(), c->sortingOrder());
    minSort = UISort(minLayer, minOrder, minDepth);
    maxSort = UISort(maxLayer, maxOrder, maxDepth);
}

// Lifts the object above lastMaxSort: the layer is raised to at least L, while O and D are added.
// On top of {0, 1000, 1000}, a panel with order 5 and depth 2 gets 1005 and 1002. Adding keeps the
// components' order among themselves, but a second call adds again, so ResetLayerSort has to come
// between two calls.
void UILayer::SetSort(const UISort& lastMaxSort) {
    const int L = lastMaxSort.sortingLayerValue;
    const int O = lastMaxSort.sortingOrder;
    const int D = lastMaxSort.toolkitPanelDepth;
    for (const auto& weak : toolkitPanels_) {
        auto p = weak.lock();
        if (!engine::Alive(p)) continue;
        p->SetUseSortingOrder(true);
        p->SetSortingLayerName(RaisedLayer(p->sortingLayerValue(), L, p->sortingLayerName()));
        p->SetSortingOrder(p->sortingOrder() + O);
        p->SetDepth(p->depth() + D);
    }
    for (const auto& weak : renderers_) {
        auto r = weak.lock();
        if (!engine::Alive(r) || r->sortingLayerName().empty()) continue;
        r->SetSortingLayerName(RaisedLayer(r->sortingLayerValue(), L, r->sortingLayerName()));
        r->SetSortingOrder(r->sortingOrder() + O);
    }
    for (const auto& weak : canvases_) {
        auto c = weak.lock();
        if (!engine::Alive(c) || c->sortingLayerName().empty()) continue;
        c->SetSortingLayerName(RaisedLayer(c->sortingLayerValue(), L, c->sortingLayerName()));
        c->SetSortingOrder(c->sortingOrder() + O);
    }
}

// Writes the recorded values back. It assigns rather than subtracts, so repeating it changes
// nothing. Dead components are skipped but stay in the lists, which keeps the indexes paired.
void UILayer::ResetLayerSort() {
    for (std::size_t i = 0; i < toolkitPanels_.size(); ++i) {
        auto p = toolkitPanels_[i].lock();
        if (!engine::Alive(p)) continue;
        p->SetSortingLayerName(toolkitPanelLayerSorts_[i].sortingLayerName);
        p->SetSortingOrder(toolkitPanelLayerSorts_[i].sortingOrder);
        p->SetDepth(toolkitPanelLayerSorts_[i].depth);
    }
    for (std::size_t i = 0; i < renderers_.size(); ++i) {
        auto r = renderers_[i].lock();
        if (!engine::Alive(r)) continue;
        r->SetSortingLayerName(rendererLayerSorts_[i].sortingLayerName);
        r->SetSortingOrder(rendererLayerSorts_[i].sortingOrder);
    }
    for (std::size_t i = 0; i < canvases_.size(); ++i) {
        auto c = canvases_[i].lock();
        if (!engine::Alive(c)) continue;
        c->SetSortingLayerName(canvasLayerSorts_[i].sortingLayerName);
        c->SetSortingOrder(canvasLayerSorts_[i].sortingOrder);
    }
}

// --- UIManager -----------------------------------------------------------------------

void UIManager::Open(const GameObjectPtr& uiGo) { Open(uiGo, nullptr, UIType::Low); }
void UIManager::Open(const GameObjectPtr& uiGo, int uiType) { Open(uiGo, nullptr, uiType); }
void UIManager::Open(const GameObjectPtr& uiGo, const GameObjectPtr& parentGo) {
    Open(uiGo, parentGo, UIType::Low);
}

// Registers, sorts, then shows the object. Suppose type 1 is empty and has its built-in base: A
// with a panel at order 5, depth 0 gets order 1005, depth 1000. B with a panel at order 3, depth 0
// then builds on A's maximum and gets 1008, depth 1000.
void UIManager::Open(const GameObjectPtr& uiGo, const GameObjectPtr& parentGo, int uiType) {
    if (!InRange(uiType)) {
        LogRange("Open", uiType);
        return;
    }
    if (!engine::Alive(uiGo)) return;  // nothing to show
    if (engine::Alive(parentGo)) SetParent(uiGo, parentGo);
    // The ignore type skips registration and sorting; such an object is only parented and
    // activated.
    if (uiType != UITypeSort::IgnoreUIType) {
        auto& entries = Registrations(uiType);
        bool found = false;
        UISort highest;
        for (auto& e : entries) {
            // The object must not count itself, or reopening it would stack it on its own raised
            // values.
            if (e.instanceId == uiGo->GetInstanceID()) continue;
            auto other = e.object.lock();
            // Closed objects stay registered but do not count, so the stack starts from the base
            // again once all others are closed.
            if (!other->activeSelf()) continue;
            UISort minSort, maxSort;
            e.layer.GetSort(minSort, maxSort);
            if (!found || maxSort.CompareTo(highest) == 1) {
                highest = maxSort;
                found = true;
            }
        }
        if (!found) highest = UITypeSort::List()[static_cast<std::size_t>(uiType)];
        Entry* entry = FindEntry(entries, *uiGo);
        if (entry) {
            // Open and shown already: back to its own values first, so the offsets do not pile up.
            if (uiGo->activeSelf()) entry->layer.ResetLayerSort();
        } else {
            // The UILayer is built here, before SetSort, so that it records the object's own
            // values.
            entries.push_back({uiGo->GetInstanceID(), uiGo, UILayer(uiGo)});
            // Taken after push_back, which may have moved the entries.
            entry = &entries.back();
        }
        entry->layer.SetSort(highest);
    }
    // Activation comes last, so an object that was hidden appears with its final sort.
    SetActive(uiGo, true);
}

// Searches the types from the lowest up and resets the first registration found. An object that
// was never registered is still deactivated, and a registration found stays for the next Open.
void UIManager::Close(const GameObjectPtr& uiGo) {
    if (!engine::Alive(uiGo)) return;
    for (int type = UITypeSort::MinUIType; type <= UITypeSort::MaxUIType(); ++type) {
        auto& entries = Registrations(type);
        if (Entry* e = FindEntry(entries, *uiGo)) {
            e->layer.ResetLayerSort();
            break;
        }
    }
    SetActive(uiGo, false);
}

void UIManager::Close(const GameObjectPtr& uiGo, int uiType) {
    if (!InRange(uiType)) {
        LogRange("Close", uiType);
        return;
    }
    if (!engine::Alive(uiGo)) return;
    if (uiType == UITypeSort::IgnoreUIType) {
        SetActive(uiGo, false);
        return;
    }
    auto& entries = Registrations(uiType);
    // Unlike the overload without a type, this does nothing to an object that is not registered
    // under uiType.
    if (Entry* e = FindEntry(entries, *uiGo)) {
        e->layer.ResetLayerSort();
        SetActive(uiGo, false);
    }
}

void UIManager::Destroy(const GameObjectPtr& uiGo) {
    if (!engine::Alive(uiGo)) return;
    for (int type = UITypeSort::MinUIType; type <= UITypeSort::MaxUIType(); ++type) {
        auto& entries = Registrations(type);
        const auto before = entries.size();
        // Unregisters first, while the object can still give its instance id.
        std::erase_if(entries, [&](const Entry& e) { return e.instanceId == uiGo->GetInstanceID(); });
        if (entries.size() != before) break;
    }
    engine::Object::Destroy(uiGo);
}

void UIManager::Destroy(const GameObjectPtr& uiGo, int uiType) {
    if (!InRange(uiType)) {
        LogRange("Destroy", uiType);
        return;
    }
    if (!engine::Alive(uiGo)) return;
    if (uiType == UITypeSort::IgnoreUIType) {
        engine::Object::Destroy(uiGo);
        return;
    }
    auto& entries = Registrations(uiType);
    const auto before = entries.size();
    std::erase_if(entries, [&](const Entry& e) { return e.instanceId == uiGo->GetInstanceID(); });
    // The size shows whether an entry was erased; an object not registered under this type is left
    // alive.
    if (entries.size() != before) engine::Object::Destroy(uiGo);
}

void UIManager::SetActive(const GameObjectPtr& uiGo, bool active) {
    // Calls the engine only on a real change of state.
    if (engine::Alive(uiGo) && uiGo->activeSelf() != active) uiGo->SetActive(active);
}

void UIManager::CustomUItype(int uiType, int sortingLayerValue, int sortingOrder, int toolkitPanelDepth) {
    UITypeSort::Custom(uiType, sortingLayerValue, sortingOrder, toolkitPanelDepth);
}

void UIManager::SetParent(const GameObjectPtr& targetGo, const GameObjectPtr& parentGo) {
    if (!engine::Alive(targetGo) || !engine::Alive(parentGo)) return;
    SetGameObjectLayer(targetGo, parentGo->layer());
    SetGameObjectParent(targetGo, parentGo);
}

// Does nothing when the target itself has the layer already; otherwise the whole subtree is set.
void UIManager::SetGameObjectLayer(const GameObjectPtr& targetGo, int layer) {
    if (!engine::Alive(targetGo) || targetGo->layer() == layer) return;
    SetLayerRecursively(targetGo->transform(), layer);
}

void UIManager::SetGameObjectParent(const GameObjectPtr& targetGo, const GameObjectPtr& parentGo) {
    if (!engine::Alive(targetGo) || !engine::Alive(parentGo)) return;
    engine::Transform* t = targetGo->transform();
    if (t->parent() == parentGo->transform()) return;
    // Read before the move and written back after it, so the local numbers carry over: a local
    // position of (10, 20, 0) is (10, 20, 0) under the new parent too.
    const engine::Vector3 position = t->localPosition();
    const engine::Vector3 scale = t->localScale();
    t->SetParent(parentGo->transform(), false);
    t->SetLocalPosition(position);
    t->SetLocalScale(scale);
}

// Stays true after Close, which keeps the entry; Destroy, Reset or the end of the object makes it
// false.
bool UIManager::IsRegistered(const GameObjectPtr& uiGo, int uiType) {
    if (!engine::Alive(uiGo)) return false;
    auto& entries = Registrations(uiType);
    return FindEntry(entries, *uiGo) != nullptr;
}

// Drops registrations and custom types without touching the objects: one that is open stays active
// with its raised values.
void UIManager::Reset() {
    uiTypeDict().clear();
    UITypeSort::Reset();
}

}  // namespace Pellorin::UI
