#pragma once
// A part attached to a scene object (GameObject): its Transform, behaviours
// and other layers' components (renderers, colliders, ...). A component
// belongs to exactly one object for its whole life and answers that object's
// name, tag and other components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/engine/Object.h"

namespace engine {

class Behaviour;
class GameObject;
class Transform;

// Whether SendMessage logs an error when no component handles the message.
enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

class Component : public Object {
public:
    ~Component() override;

    // The owning scene object. A component keeps its object alive, so this
    // stays valid (flagged destroyed) after destruction; only a Transform held
    // after its object was destroyed and released answers null.
    [[nodiscard]] std::shared_ptr<GameObject> gameObject() const { return ownerWeak_.lock(); }
    [[nodiscard]] Transform* transform() const;

    [[nodiscard]] const std::string& name() const override;
    void SetName(std::string name) override;
    [[nodiscard]] const std::string& tag() const;
    [[nodiscard]] bool CompareTag(std::string_view tag) const;

    // The same lookups as the scene object's (defined in GameObject.h).
    template <typename T>
    [[nodiscard]] std::shared_ptr<T> GetComponent() const;
    template <typename T>
    [[nodiscard]] std::vector<std::shared_ptr<T>> GetComponents() const;
    template <typename T>
    [[nodiscard]] std::shared_ptr<T> GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    [[nodiscard]] std::vector<std::shared_ptr<T>> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    [[nodiscard]] std::shared_ptr<T> GetComponentInParent(bool includeInactive = false) const;

    bool SendMessage(std::string_view method, const std::string& text = {},
                     SendMessageOptions options = SendMessageOptions::RequireReceiver) const;

    [[nodiscard]] std::string ToString() const override;

    // The owning object without a reference count, for walks (valid while the
    // component is alive and attached).
    [[nodiscard]] GameObject* owner() const { return owner_; }

protected:
    Component();

private:
    friend class GameObject;
    friend class World;
    friend class Behaviour;
    // The engine's walks ask "is it a behaviour?" for every component; a flag
    // set by the Behaviour constructor answers it without a dynamic cast.
    [[nodiscard]] Behaviour* AsBehaviour();
    GameObject* owner_ = nullptr;
    bool isBehaviour_ = false;
    std::weak_ptr<GameObject> ownerWeak_;
    // Every component but the Transform holds its object; the object holds its
    // Transform, and drops its other components when it is destroyed.
    std::shared_ptr<GameObject> ownerStrong_;
};

}  // namespace engine
