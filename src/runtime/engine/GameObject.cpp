/*
 * Implements the scene object's state changes, message delivery and lookups, on top of the World
 * singleton that holds the hierarchy. Changes to name, tag or active flag call TouchHierarchy on
 * that world, while creation and component attachment are handed over to it entirely. Messages go
 * to handlers registered on the object's behaviours, and a broadcast repeats this over the
 * subtree. The lookups start from AllRootObjects and walk active objects only, so an inactive
 * parent hides everything below it.
 */
#include "runtime/engine/GameObject.h"

#include <fmt/format.h>

#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/Scene.h"
#include "runtime/engine/World.h"

namespace engine {

GameObject::GameObject(ConstructionKey, std::string name) : Object(std::move(name)) {}

GameObject::~GameObject() = default;

std::shared_ptr<GameObject> GameObject::Create(std::string name) {
    return World::Get().NewGameObject(std::move(name), nullptr, true);
}

void GameObject::SetActive(bool active) {
    // Setting the value it already has does nothing at all: no touch of the hierarchy and no call
    // to the listener.
    if (destroyed() || activeSelf_ == active) return;
    activeSelf_ = active;
    World& world = World::Get();
    world.TouchHierarchy();
    // The listener is told after the flag has changed but before RefreshActivation runs, and it is
    // told even when the object is in no scene by the test below.
    if (activeSelfListener_) activeSelfListener_->ActiveSelfChanged(*this, activeSelfToken_);
    if (world.SceneOf(*this) != -1) world.RefreshActivation(*this);
}

void GameObject::SetName(std::string name) {
    Object::SetName(std::move(name));
    World::Get().TouchHierarchy();
}

void GameObject::SetTag(std::string tag) {
    tag_ = std::move(tag);
    World::Get().TouchHierarchy();
}

std::uint64_t GameObject::HierarchyVersion() { return World::Get().hierarchyVersion; }

void GameObject::SetLayer(int layer) {
    // An invalid layer is logged and the old one stays: SetLayer(32) on an object in layer 5
    // leaves it in 5.
    if (layer < 0 || layer > 31) {
        Debug::LogError(fmt::format("SetLayer on \"{}\": layer {} is outside 0..31", name(), layer));
        return;
    }
    layer_ = layer;
}

Scene GameObject::scene() const { return Scene(World::Get().SceneOf(*this)); }

std::shared_ptr<Component> GameObject::AddComponent(std::string_view typeName) {
    const TypeInfo* type = ComponentRegistry::Find(typeName);
    // An unknown name, a type that is not a component and a component type that cannot be created
    // all end in the same message and a null result.
    if (!type || type->kind() != TypeInfo::Kind::Component || !type->CanCreate()) {
        Debug::LogError(fmt::format("AddComponent on \"{}\": no component type \"{}\" is registered", name(), typeName));
        return nullptr;
    }
    auto component = type->CreateComponent();
    // The component exists before it is attached. If the world refuses it, the caller gets null
    // instead of a component without an object.
    if (!Attach(component)) return nullptr;
    return component;
}

bool GameObject::Attach(const std::shared_ptr<Component>& component) {
    return World::Get().AttachComponent(*this, component);
}

bool GameObject::SendMessage(std::string_view method, const std::string& text, SendMessageOptions options) {
    bool received = false;
    if (activeInHierarchy_ && !destroyed()) {
        // The walk uses a copy because a handler may add or remove components on this object.
        // Activity is checked once, above, so a handler that deactivates the object does not stop
        // delivery to the remaining components.
        auto components = components_;
        for (auto& c : components) {
            auto* b = c->AsBehaviour();
            // Checked at each component's turn, since an earlier handler may have destroyed this
            // one.
            if (!b || b->destroyed()) continue;
            for (auto& handler : b->messages_) {
                if (handler.method != method) continue;
                // Set before the call, so a handler that throws still counts as a receiver. Its
                // exception is logged and the next component gets the message as usual.
                received = true;
                auto call = handler.call;  // the handler may replace itself
                try {
                    call(text);
                } catch (...) {
                    Debug::LogException(std::current_exception());
                }
                // At most one handler per behaviour runs, the first with this name. Leaving the
                // loop here also matters because the call may have changed messages_, which is
                // walked in place and must not be stepped through afterwards.
                break;
            }
        }
    }
    if (!received && options == SendMessageOptions::RequireReceiver) {
        // With nothing received no handler has run, so these flags are still the ones tested at
        // the top and pick the right message.
        if (!activeInHierarchy_ || destroyed())
            Debug::LogError(fmt::format("SendMessage {} to \"{}\": the object is inactive", method, name()));
        else
            Debug::LogError(fmt::format("SendMessage {} has no receiver on \"{}\"", method, name()));
    }
    return received;
}

bool GameObject::BroadcastMessage(std::string_view method, const std::string& text, SendMessageOptions options) {
    std::vector<std::shared_ptr<GameObject>> nodes;
    // The subtree is gathered before any handler runs, so objects added below during the broadcast
    // are not reached. The shared pointers keep the gathered ones alive, and each is tested for
    // activity when its turn comes.
    CollectSubtree(*this, nodes);
    bool received = false;
    // The |= does not short-circuit, so nodes after the first receiver still get the message. Each
    // node is asked without requiring a receiver, which leaves a single error for the whole
    // broadcast.
    for (auto& node : nodes)
        if (node->activeInHierarchy()) received |= node->SendMessage(method, text, SendMessageOptions::DontRequireReceiver);
    if (!received && options == SendMessageOptions::RequireReceiver)
        Debug::LogError(fmt::format("BroadcastMessage {} has no receiver below \"{}\"", method, name()));
    return received;
}

// Scene roots come first, in scene order, then the roots kept across loads. Find and FindWithTag
// return the first match, so this order decides between equal candidates.
std::vector<std::shared_ptr<GameObject>> AllRootObjects() {
    World& world = World::Get();
    std::vector<std::shared_ptr<GameObject>> roots;
    for (auto& scene : world.scenes)
        for (GameObject* root : scene->roots) roots.push_back(SharedOf(*root));
    for (GameObject* root : world.dontDestroyOnLoad.roots) roots.push_back(SharedOf(*root));
    return roots;
}

namespace {

// Pre-order walk over active objects; stops when visit answers true.
template <typename Visit>
GameObject* WalkActive(GameObject& node, Visit& visit) {
    // Returning here skips the children as well as the node.
    if (!node.activeInHierarchy()) return nullptr;
    if (visit(node)) return &node;
    for (Transform* child : node.transform()->children())
        if (GameObject* found = WalkActive(*child->owner(), visit)) return found;
    return nullptr;
}

// The caller has already matched segments[0] against `start`, so the walk begins at 1, and a
// single segment answers `start` itself. Among siblings of the same name the first active one is
// taken and the others are not tried.
GameObject* FollowPath(GameObject& start, const std::vector<std::string_view>& segments) {
    GameObject* current = &start;
    for (std::size_t i = 1; i < segments.size(); ++i) {
        GameObject* next = nullptr;
        for (Transform* child : current->transform()->children()) {
            GameObject* candidate = child->owner();
            if (candidate->activeInHierarchy() && candidate->name() == segments[i]) {
                next = candidate;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return current;
}

}  // namespace

std::shared_ptr<GameObject> GameObject::Find(std::string_view nameOrPath) {
    bool anchored = !nameOrPath.empty() && nameOrPath.front() == '/';
    // Empty parts are dropped: "/Room//Door/" gives Room and Door and is anchored by its leading
    // slash, while "/" gives no segments and finds nothing. The views point into nameOrPath and
    // are used only during this call.
    std::vector<std::string_view> segments;
    std::string_view rest = nameOrPath;
    while (!rest.empty()) {
        std::size_t slash = rest.find('/');
        std::string_view segment = rest.substr(0, slash);
        if (!segment.empty()) segments.push_back(segment);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    if (segments.empty()) return nullptr;
    for (auto& root : AllRootObjects()) {
        if (anchored) {
            // An anchored path must begin at a root. Without the leading slash, any active object
            // at any depth may be the start.
            if (!root->activeInHierarchy() || root->name() != segments[0]) continue;
            if (GameObject* found = FollowPath(*root, segments)) return SharedOf(*found);
            continue;
        }
        GameObject* result = nullptr;
        auto visit = [&](GameObject& candidate) {
            if (candidate.name() != segments[0]) return false;
            result = FollowPath(candidate, segments);
            // A candidate with the right first name but no matching path below it answers false,
            // so the search goes on to later objects.
            return result != nullptr;
        };
        // The walk returns the object where the path starts, and result holds the one where it
        // ends. For "Room/Door" these are Room and Door, and Door is the answer.
        if (WalkActive(*root, visit) && result) return SharedOf(*result);
    }
    return nullptr;
}

std::shared_ptr<GameObject> GameObject::FindWithTag(std::string_view tag) {
    for (auto& root : AllRootObjects()) {
        auto visit = [&](GameObject& candidate) { return candidate.CompareTag(tag); };
        if (GameObject* found = WalkActive(*root, visit)) return SharedOf(*found);
    }
    return nullptr;
}

std::vector<std::shared_ptr<GameObject>> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<std::shared_ptr<GameObject>> out;
    for (auto& root : AllRootObjects()) {
        auto visit = [&](GameObject& candidate) {
            if (candidate.CompareTag(tag)) out.push_back(SharedOf(candidate));
            // Never stopping the walk is what collects all matches, parents before their children;
            // its return value is therefore ignored.
            return false;
        };
        WalkActive(*root, visit);
    }
    return out;
}

std::string GameObject::ToString() const { return fmt::format("{} (GameObject)", name()); }

}  // namespace engine
