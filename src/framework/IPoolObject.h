#pragma once
// What an object pool hands out: a wrapper that stands for one copy of the
// pool's template (its scene object) and reacts to being created, spawned,
// despawned and destroyed. PoolObject is the usual base; the garden derives
// its pooled characters, effects and tutorial arrows from it.
#include <memory>

namespace engine {
class GameObject;
}

namespace Pellorin {

// Whoever listens to a wrapper; the wrapper only keeps a reference to it.
class IPoolObjectListener {
public:
    virtual ~IPoolObjectListener() = default;
};

class IPoolObject {
public:
    virtual ~IPoolObject() = default;

    // The scene object (the template copy) this wrapper stands for; null once
    // it is gone.
    [[nodiscard]] virtual std::shared_ptr<engine::GameObject> poolObject() const = 0;
    virtual void SetPoolObject(const std::shared_ptr<engine::GameObject>& object) = 0;
    // Right after the copy is made (the pool then despawns it once).
    virtual void OnAwake() = 0;
    virtual void OnSpwan() = 0;
    virtual void OnDespawn() = 0;
    // Before the copy is destroyed from the pool's active list.
    virtual void OnDestroy() = 0;
};

}  // namespace Pellorin
