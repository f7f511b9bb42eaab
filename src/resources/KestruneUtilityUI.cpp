// Kestrune.Utility: scene objects and the UI toolkit.
#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "resources/KestruneUtility.h"
#include "resources/KestruneUtilityTextMesh.h"
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/Transform.h"
#include "runtime/lua/Lua.h"
#include "runtime/ui/Label.h"
#include "runtime/ui/Renderer.h"
#include "runtime/ui/Root.h"
#include "runtime/ui/SortingLayer.h"
#include "runtime/ui/UIInput.h"

namespace Kestrune {
namespace {

// For operations that cannot go on without the object: throws with the operation's name in the
// message. SetComponentEnable and SetTextMeshText test Alive themselves instead and do nothing for
// a missing object.
engine::GameObject& Require(const Utility::GameObjectPtr& object, const char* operation) {
    if (!engine::Alive(object)) throw std::runtime_error(fmt::format("Kestrune.Utility.{}: the object is nil", operation));
    return *object;
}

ui::Label& Require(const Utility::LabelPtr& label, const char* operation) {
    if (!engine::Alive(label)) throw std::runtime_error(fmt::format("Kestrune.Utility.{}: the label is nil", operation));
    return *label;
}

// The object's renderer, then every descendant's, depth first in child order.
void SetSortingLayerDown(engine::GameObject& object, const std::string& layerName) {
    // An object without a renderer is passed over, but the descent into its children goes on.
    if (auto renderer = object.GetComponent<ui::Renderer>()) renderer->SetSortingLayerName(layerName);
    for (engine::Transform* child : object.transform()->children())
        if (auto childObject = child->gameObject()) SetSortingLayerDown(*childObject, layerName);
}

// Sets the layer on every object on the way down, whether or not it draws anything.
void SetLayerDown(engine::GameObject& object, int layer) {
    object.SetLayer(layer);
    for (engine::Transform* child : object.transform()->children())
        if (auto childObject = child->gameObject()) SetLayerDown(*childObject, layer);
}

// Drops the last character (a whole UTF-8 sequence) of text.
void DropLastCharacter(std::string& text) {
    // Steps back over continuation bytes (10xxxxxx) to the lead byte: in 61 E2 82 AC, end moves
    // from 3 to 1, and erasing from there leaves "a". Each call on a non-empty text removes at
    // least one byte, which lets the ellipsis loop end.
    if (text.empty()) return;
    std::size_t end = text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.erase(end);
}

// The registered full name of a component's type, and its last part.
bool TypeNameMatches(const engine::Component& component, const std::string& wanted) {
    // typeid on the reference gives the object's real class, not Component. "Kestrune.TextMesh" is
    // matched by its full name or by "TextMesh", but not by "Mesh".
    const std::string full = engine::ComponentRegistry::TypeNameOf(typeid(component));
    if (full == wanted) return true;
    const std::size_t cut = full.find_last_of(".:");
    return cut != std::string::npos && full.compare(cut + 1, std::string::npos, wanted) == 0;
}

}  // namespace

// Weak, so the cache does not keep a root alive after its scene has gone.
std::weak_ptr<ui::Root> Utility::uiRoot;

void Utility::SetObjectLayer(const GameObjectPtr& object, int layer) {
    SetLayerDown(Require(object, "SetObjectLayer"), layer);
}

void Utility::SetObjectSortingLayer(const GameObjectPtr& object, const std::string& sortingLayerName) {
    SetSortingLayerDown(Require(object, "SetObjectSortingLayer"), sortingLayerName);
}

void Utility::SetObjectSortingLayer(const GameObjectPtr& object, int sortingLayerID) {
    // The object is checked before the id is looked up, and an unknown id throws before any
    // renderer is changed.
    engine::GameObject& target = Require(object, "SetObjectSortingLayer");
    for (const ui::SortingLayer::Layer& layer : ui::SortingLayer::layers()) {
        if (layer.id == sortingLayerID) {
            SetSortingLayerDown(target, layer.name);
            return;
        }
    }
    throw std::runtime_error(fmt::format("Kestrune.Utility.SetObjectSortingLayer: there is no sorting layer with id {}",
                                         sortingLayerID));
}

// The first component whose name matches decides: if it is not a Behaviour the answer is false,
// and later matches are not tried. Exceptions also end as false.
bool Utility::SetComponentEnable(const GameObjectPtr& object, const std::string& componentType, bool enabled) {
    try {
        if (!engine::Alive(object)) return false;
        for (const auto& component : object->components()) {
            if (!component || !TypeNameMatches(*component, componentType)) continue;
            auto behaviour = std::dynamic_pointer_cast<engine::Behaviour>(component);
            if (!behaviour) return false;
            behaviour->SetEnabled(enabled);
            return true;
        }
    } catch (...) {
    }
    return false;
}

// Nil text clears the mesh; a missing object or an object without a TextMesh is ignored.
void Utility::SetTextMeshText(const GameObjectPtr& object, const std::optional<std::string>& text) {
    if (!engine::Alive(object)) return;
    if (auto mesh = object->GetComponent<TextMesh>()) mesh->SetText(text.value_or(""));
}

// KindName looks at the top of the Lua stack, so the value is pushed first and popped afterwards,
// leaving the stack as it was.
std::string Utility::GetTypeName(lua_State* L, const lua::LuaRef& object) {
    object.Push(L);
    std::string name = lua::detail::KindName(L, -1);
    lua_pop(L, 1);
    return name;
}

// Returns the cached root while it is alive, otherwise the first living one in the list, which
// becomes the new cache. Null means that no root is alive, and RequireRoot turns that into an
// exception.
std::shared_ptr<ui::Root> Utility::GetUIRoot() {
    auto root = uiRoot.lock();
    if (engine::Alive(root)) return root;
    for (const auto& candidate : ui::Root::list()) {
        if (engine::Alive(candidate)) {
            uiRoot = candidate;
            return candidate;
        }
    }
    uiRoot.reset();
    return nullptr;
}

namespace {
ui::Root& RequireRoot(const char* operation) {
    auto root = Utility::GetUIRoot();
    if (!root) throw std::runtime_error(fmt::format("Kestrune.Utility.{}: no UI root is loaded", operation));
    return *root;
}
}  // namespace

void Utility::CustomUIRoot(bool fitWidth, bool fitHeight, int scalingStyle) {
    ui::Root& root = RequireRoot("CustomUIRoot");
    root.fitWidth_ = fitWidth;
    root.fitHeight_ = fitHeight;
    // Clamping keeps the cast within 0 to 2: a script's 7 becomes 2 and -1 becomes 0.
    root.scalingStyle_ = static_cast<ui::Root::Scaling>(std::clamp(scalingStyle, 0, 2));
}

float Utility::GetUIRootPixelSizeAdjustment() { return RequireRoot("GetUIRootPixelSizeAdjustment").pixelSizeAdjustment(); }

engine::Vector3 Utility::GetUICameraLastWorldPosition() { return ui::UIInput::lastWorldPosition(); }

// Counts line breaks in the wrapped text plus one, so "a\nb\nc" gives 3. Whether the text fits is
// ignored, and a missing label gives 0.
int Utility::GetUILabelTextRowCount(const LabelPtr& label) {
    if (!engine::Alive(label)) return 0;
    std::string wrapped;
    (void)label->Wrap(label->text(), wrapped);
    return static_cast<int>(std::count(wrapped.begin(), wrapped.end(), '\n')) + 1;
}

// Tries the whole text first, then ever shorter beginnings with "..." added: "Hello", "Hell...",
// "Hel..." until Wrap accepts one. The label receives the wrapped form, including the line breaks
// Wrap put in.
void Utility::SetUILabelTextClampContentUseEllipsis(const LabelPtr& label, const std::string& text) {
    ui::Label& target = Require(label, "SetUILabelTextClampContentUseEllipsis");
    std::string shortened = text;
    std::string candidate = text;
    std::string wrapped;
    while (!target.Wrap(candidate, wrapped)) {
        if (shortened.empty()) {
            // Not even the ellipsis fits: the label shows nothing rather than a cut-off ellipsis.
            wrapped.clear();
            break;
        }
        // The text is shortened without its dots and they are added afresh each round; cutting
        // candidate itself would only eat the ellipsis.
        DropLastCharacter(shortened);
        candidate = shortened + "...";
    }
    target.SetText(wrapped);
}

void Utility::SetUILabelAlignment(const LabelPtr& label, int alignment) {
    // Values outside 0 to 4 are moved to the nearest end, so 9 becomes 4.
    Require(label, "SetUILabelAlignment").SetAlignment(static_cast<ui::Label::Alignment>(std::clamp(alignment, 0, 4)));
}

void RegisterTextMeshType() {
    // The check makes a repeated call return before registering again. The quoted names below are
    // the keys used in scene and prefab files, so renaming one would stop saved values from being
    // found.
    if (engine::ComponentRegistry::Find<TextMesh>()) return;
    engine::ComponentRegistry::Register<TextMesh>("Kestrune.TextMesh")
        .Field("sortingLayerName", &TextMesh::sortingLayerName_)
        .Field("sortingOrder", &TextMesh::sortingOrder_)
        .Field("text", &TextMesh::text_)
        .Field("fontSize", &TextMesh::fontSize_)
        .Field("characterSize", &TextMesh::characterSize_);
}

}  // namespace Kestrune
