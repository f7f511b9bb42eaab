#pragma once
// The base wrapper of pooled objects: it refers to its scene object (weakly,
// as the scene owns it), activates it when spawned and deactivates it when
// despawned. Deriving classes override the hooks and call the base first.
#include <memory>

#include "framework/IPoolObject.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Pellorin {

class PoolObject : public IPoolObject {
public:
    PoolObject() = default;
    ~PoolObject() override = default;

    [[nodiscard]] std::shared_ptr<engine::GameObject> poolObject() const override { return poolObject_.lock(); }
    void SetPoolObject(const std::shared_ptr<engine::GameObject>& object) override { poolObject_ = object; }

    // Caches the scene object as gameObject and its transform as transform.
    void OnAwake() override;
    // Activates the scene object (when it is still there).
    void OnSpwan() override;
    // Deactivates the scene object (when it is still there).
    void OnDespawn() override;
    void OnDestroy() override {}

    // The values cached by OnAwake; null once the scene object is gone.
    [[nodiscard]] std::shared_ptr<engine::GameObject> gameObject() const { return _gameObject.lock(); }
    [[nodiscard]] engine::Transform* transform() const;

    // The listener, or null with the warning "[WARN] IPoolObjectListener is null!"
    // when none is set (or it no longer exists).
    [[nodiscard]] std::shared_ptr<IPoolObjectListener> listener() const;
    void SetListener(const std::shared_ptr<IPoolObjectListener>& listener) { _listener = listener; }

private:
    std::weak_ptr<engine::GameObject> poolObject_;
    std::weak_ptr<engine::GameObject> _gameObject;
    std::weak_ptr<engine::Transform> _transform;
    std::weak_ptr<IPoolObjectListener> _listener;
};

}  // namespace Pellorin
