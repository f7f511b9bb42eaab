#pragma once
// A scene object: the node of the scene tree that carries components. It has
// a Transform (its place in the hierarchy), an active flag (its own, and
// whether it and every parent are active), a layer, a tag and its components
// in the order they were added. Make one with GameObject::Create.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "runtime/engine/BlockPool.h"
#include "runtime/engine/Component.h"
#include "runtime/engine/ComponentCast.h"
#include "runtime/engine/Object.h"
#include "runtime/engine/Transform.h"

namespace engine {

class Scene;
class World;
struct ObjectSource;

// Told when a scene object's own active flag changes (a pool keeps its
// switched-off copies by it). Called before the change reaches components.
class ActiveSelfListener {
public:
    virtual void ActiveSelfChanged(GameObject& object, std::size_t token) = 0;

protected:
    ~ActiveSelfListener() = default;
};

class GameObject final : public Object {
public:
    // Lets only the engine construct scene objects while keeping make_shared usable.
    class ConstructionKey {
        ConstructionKey() = default;
        friend class World;
        friend class GameObject;
    };
    GameObject(ConstructionKey, std::string name);
    ~GameObject() override;

    // A new active root object in the active scene.
    static std::shared_ptr<GameObject> Create(std::string name = "New Game Object");

    [[nodiscard]] Transform* transform() const { return transform_.get(); }
    // The transform as a shared pointer, for holding it.
    [[nodiscard]] const std::shared_ptr<Transform>& sharedTransform() const { return transform_; }
    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activating wakes components that never woke (Awake, then OnEnable) and
    // enables the others; deactivating disables them and ends their routines.
    void SetActive(bool active);
    // One listener per object, told with `token` on every change of activeSelf; null removes it.
    void SetActiveSelfListener(ActiveSelfListener* listener, std::size_t token = 0) {
        activeSelfListener_ = listener;
        activeSelfToken_ = token;
    }
    [[nodiscard]] ActiveSelfListener* activeSelfListener() const { return activeSelfListener_; }

    // Renaming counts as a change of the hierarchy (see HierarchyVersion).
    void SetName(std::string name) override;

    [[nodiscard]] int layer() const { return layer_; }
    void SetLayer(int layer);
    [[nodiscard]] const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);
    [[nodiscard]] bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    // The scene the object belongs to (its root's scene).
    [[nodiscard]] Scene scene() const;

    // Adds a component; on an active object it wakes at once (Awake, OnEnable).
    // Answers null (logged) on a destroyed object.
    template <typename T, typename... Args>
    std::shared_ptr<T> AddComponent(Args&&... args);
    // Adds a component of a registered type name ("Pellorin.AppMain"); null and
    // a logged error when the name is not registered.
    std::shared_ptr<Component> AddComponent(std::string_view typeName);

    // The first component that is a T (derived classes count), or null.
    template <typename T>
    [[nodiscard]] std::shared_ptr<T> GetComponent() const;
    template <typename T>
    [[nodiscard]] std::vector<std::shared_ptr<T>> GetComponents() const;
    // Searches this object, then its descendants depth first; inactive objects
    // only with includeInactive.
    template <typename T>
    [[nodiscard]] std::shared_ptr<T> GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    [[nodiscard]] std::vector<std::shared_ptr<T>> GetComponentsInChildren(bool includeInactive = false) const;
    // Searches this object, then its parents.
    template <typename T>
    [[nodiscard]] std::shared_ptr<T> GetComponentInParent(bool includeInactive = false) const;
    // Components in the order added, the Transform first (empty once destroyed).
    // Kept in pooled memory: every object has such a list.
    using ComponentList = std::vector<std::shared_ptr<Component>, PoolAllocator<std::shared_ptr<Component>>>;
    [[nodiscard]] const ComponentList& components() const { return components_; }

    // Calls the handler named `method` of every behaviour of this object that
    // registered one, with `text`. Without a receiver (or on an inactive
    // object) that is logged unless DontRequireReceiver; answers whether one ran.
    bool SendMessage(std::string_view method, const std::string& text = {},
                     SendMessageOptions options = SendMessageOptions::RequireReceiver);
    // SendMessage to this object and every descendant.
    bool BroadcastMessage(std::string_view method, const std::string& text = {},
                          SendMessageOptions options = SendMessageOptions::RequireReceiver);

    // An active object of the loaded scenes by name, or by a slash path
    // ("Canvas/Panel/Button"; a leading "/" anchors the first name at a root).
    // Null when none.
    static std::shared_ptr<GameObject> Find(std::string_view nameOrPath);
    static std::shared_ptr<GameObject> FindWithTag(std::string_view tag);
    // A number that changes whenever an answer of the searches above, of the
    // component searches or of a Transform's Find could change: objects made,
    // destroyed, activated or deactivated, renamed or moved, components added
    // or removed, scenes loaded or unloaded. Work done every frame on what a
    // search found can be kept while it stays the same.
    [[nodiscard]] static std::uint64_t HierarchyVersion();
    static std::vector<std::shared_ptr<GameObject>> FindGameObjectsWithTag(std::string_view tag);

    [[nodiscard]] std::string ToString() const override;
    // The scene or prefab data this object was built from (null for objects made in code).
    [[nodiscard]] const std::shared_ptr<const ObjectSource>& source() const { return source_; }

private:
    friend class World;
    friend class Transform;
    friend class ObjectTree;
    bool Attach(const std::shared_ptr<Component>& component);
    template <typename T>
    void CollectInChildren(std::vector<std::shared_ptr<T>>& out, bool includeInactive, bool firstOnly) const;

    std::shared_ptr<Transform> transform_;
    ComponentList components_;
    std::shared_ptr<const ObjectSource> source_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    int sceneHandle_ = 0;  // for roots; children belong to their root's scene
    ActiveSelfListener* activeSelfListener_ = nullptr;
    std::size_t activeSelfToken_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
};

// The root objects of every loaded scene and of the "DontDestroyOnLoad"
// scene, in order (for searches over everything that exists).
[[nodiscard]] std::vector<std::shared_ptr<GameObject>> AllRootObjects();

// ---------------------------------------------------------------------------

template <typename T, typename... Args>
std::shared_ptr<T> GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    static_assert(!std::is_same_v<T, Transform>, "every scene object already has its Transform");
    auto component = std::allocate_shared<T>(PoolAllocator<T>{}, std::forward<Args>(args)...);
    if (!Attach(component)) return nullptr;
    return component;
}

namespace detail {
// Where a search for a T starts in a component list: past the Transform, which
// always comes first and can only be a T when T is one of its bases.
template <typename T>
[[nodiscard]] std::size_t FirstCandidate(const GameObject::ComponentList& components) {
    if constexpr (std::is_base_of_v<T, Transform>) return 0;
    else return components.empty() ? 0 : 1;
}
}  // namespace detail

template <typename T>
std::shared_ptr<T> GameObject::GetComponent() const {
    for (std::size_t i = detail::FirstCandidate<T>(components_); i < components_.size(); ++i)
        if (auto* typed = ComponentAs<T>(components_[i].get())) return std::shared_ptr<T>(components_[i], typed);
    return nullptr;
}

template <typename T>
std::vector<std::shared_ptr<T>> GameObject::GetComponents() const {
    std::vector<std::shared_ptr<T>> out;
    for (std::size_t i = detail::FirstCandidate<T>(components_); i < components_.size(); ++i)
        if (auto* typed = ComponentAs<T>(components_[i].get())) out.push_back(std::shared_ptr<T>(components_[i], typed));
    return out;
}

template <typename T>
void GameObject::CollectInChildren(std::vector<std::shared_ptr<T>>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (std::size_t i = detail::FirstCandidate<T>(components_); i < components_.size(); ++i) {
        if (auto* typed = ComponentAs<T>(components_[i].get())) {
            out.push_back(std::shared_ptr<T>(components_[i], typed));
            if (firstOnly) return;
        }
    }
    for (Transform* child : transform_->children()) {
        child->owner()->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <typename T>
std::shared_ptr<T> GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<std::shared_ptr<T>> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <typename T>
std::vector<std::shared_ptr<T>> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<std::shared_ptr<T>> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <typename T>
std::shared_ptr<T> GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = transform_.get(); t; t = t->parent()) {
        const GameObject* go = t->owner();
        if (!includeInactive && !go->activeInHierarchy()) continue;
        if (auto found = go->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <typename T>
std::shared_ptr<T> Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <typename T>
std::vector<std::shared_ptr<T>> Component::GetComponents() const {
    return owner_->GetComponents<T>();
}
template <typename T>
std::shared_ptr<T> Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
std::vector<std::shared_ptr<T>> Component::GetComponentsInChildren(bool includeInactive) const {
    return owner_->GetComponentsInChildren<T>(includeInactive);
}
template <typename T>
std::shared_ptr<T> Component::GetComponentInParent(bool includeInactive) const {
    return owner_->GetComponentInParent<T>(includeInactive);
}

template <typename T>
std::shared_ptr<T> Object::FindObjectOfType(bool includeInactive) {
    for (auto& root : AllRootObjects())
        if (auto found = root->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

template <typename T>
std::vector<std::shared_ptr<T>> Object::FindObjectsOfType(bool includeInactive) {
    std::vector<std::shared_ptr<T>> out;
    for (auto& root : AllRootObjects()) {
        auto found = root->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

template <typename T>
std::shared_ptr<T> Object::Instantiate(const std::shared_ptr<T>& component, Transform* parent,
                                       bool instantiateInWorldSpace) {
    static_assert(std::is_base_of_v<Component, T>, "Instantiate<T> copies the object of a component");
    if (!component) return nullptr;
    auto original = component->gameObject();
    const auto& list = original->components();
    std::size_t index = 0;
    while (index < list.size() && list[index].get() != component.get()) ++index;
    auto copy = Instantiate(original, parent, instantiateInWorldSpace);
    if (!copy || index >= copy->components().size()) return nullptr;
    const auto& match = copy->components()[index];
    if (auto* typed = ComponentAs<T>(match.get())) return std::shared_ptr<T>(match, typed);
    return nullptr;
}

}  // namespace engine
