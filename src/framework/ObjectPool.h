#pragma once
// Recycles copies of one object template: callers spawn a wrapper from the
// pool and despawn it back, and the pool only deactivates and reactivates the
// copies instead of destroying and rebuilding them. Pools may be registered
// process-wide by a key. Main thread only.
//
// The pool owns its wrappers; the copies belong to the scene, so the pool
// refers to them (and to its parent) weakly: a copy destroyed elsewhere is
// dropped from the pool the next time the pool looks at its lists and is
// never handed out again.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "framework/IPoolObject.h"
#include "runtime/engine/Quaternion.h"
#include "runtime/engine/Vector3.h"

namespace engine {
class GameObject;
class Object;
class Prefab;
class Transform;
}  // namespace engine

namespace Pellorin {

class ObjectPool {
public:
    using Factory = std::function<std::shared_ptr<IPoolObject>()>;
    using Wrapper = std::shared_ptr<IPoolObject>;

    // --- registry --------------------------------------------------------
    [[nodiscard]] static bool HasPool(std::string_view key);
    // A key already registered logs "[ERROR] Pool key <key> has been registered!"
    // and keeps the first pool.
    static void RegisterPool(const std::string& key, std::shared_ptr<ObjectPool> pool);
    // Throws std::out_of_range naming the key when it is not registered (ask HasPool first).
    [[nodiscard]] static std::shared_ptr<ObjectPool> RetrievePool(std::string_view key);
    // Disposes the pool and forgets the key; false for an unregistered key.
    static bool RemovePool(std::string_view key);
    static void RemoveAllPool();

    // --- a pool ----------------------------------------------------------
    // The template is a prefab asset or a scene object to copy. A null
    // template throws std::invalid_argument("The parameter 'prefab' can not be
    // null in the ObjectPool."). Copies go under `parent` when one is given.
    ObjectPool(Factory objectClassRef, std::shared_ptr<engine::Object> prefab, engine::Transform* parent,
               int preallocateAmount = 0);
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;
    ~ObjectPool();

    // A new wrapper around a new copy of the template, inactive (OnAwake,
    // then OnDespawn), in neither list. Null, with a logged error, when the
    // template has been destroyed or cannot be copied, or the factory makes no wrapper.
    [[nodiscard]] Wrapper Instantiate();

    // The oldest queued wrapper whose copy still exists, else a new one; it
    // joins the active list and is spawned (OnSpwan). Null only when a new
    // wrapper was needed and Instantiate failed.
    Wrapper Spawn();
    // The same, first placing the copy at a world position (the origin when
    // none) and world rotation (none when none).
    Wrapper Spawn(std::optional<engine::Vector3> position, std::optional<engine::Quaternion> rotation);
    // Spawn cast to the wrapper type T. A wrapper of another type goes back to
    // the queue and std::bad_cast is thrown.
    template <typename T>
    std::shared_ptr<T> Spawn() {
        return CastSpawned<T>(Spawn());
    }
    template <typename T>
    std::shared_ptr<T> Spawn(std::optional<engine::Vector3> position, std::optional<engine::Quaternion> rotation) {
        return CastSpawned<T>(Spawn(position, rotation));
    }

    bool Despawn(const Wrapper& wrapper) { return DespawnInternal(wrapper, false, true); }
    bool Despawn(const Wrapper& wrapper, bool destroyObject) { return DespawnInternal(wrapper, destroyObject, true); }
    // Takes the wrapper out of the active list (false when it is not there).
    // With destroyObject: OnDestroy, its copy is destroyed and it leaves the
    // pool; without: OnDespawn and it joins the back of the queue. With
    // nullcheck, wrappers whose copies are gone are dropped first. A wrapper
    // whose copy is gone is dropped and answers false.
    bool DespawnInternal(const Wrapper& wrapper, bool destroyObject, bool nullcheck);

    bool DespawnAllActiveObjects() { return DespawnAllActiveObjects(false); }
    // Despawns the active wrappers oldest first; false at the first that fails.
    bool DespawnAllActiveObjects(bool destroyObject);

    // Queues `amount` new wrappers.
    void Allocate(int amount);
    // Destroys the copies of up to `amount` queued wrappers, oldest first.
    void DeAllocate(int amount);
    // Destroys every copy (active ones with OnDestroy) and the parent's scene object.
    void Dispose();

    [[nodiscard]] bool Contains(const Wrapper& wrapper);
    [[nodiscard]] bool ContainsActive(const Wrapper& wrapper);
    [[nodiscard]] bool ContainsInactive(const Wrapper& wrapper);

    [[nodiscard]] int activeCount();
    [[nodiscard]] int inactiveCount();
    [[nodiscard]] int allCount() { return activeCount() + inactiveCount(); }
    // The pool's own list of spawned wrappers (not a copy), oldest first.
    [[nodiscard]] std::vector<Wrapper>& activeObjectList();

    [[nodiscard]] std::vector<Wrapper>& activeObjects() { return activeObjectList(); }
    void SetActiveObjects(std::vector<Wrapper> list) { activeObjects_ = std::move(list); }
    [[nodiscard]] std::deque<Wrapper>& despawnedElements();
    void SetDespawnedElements(std::deque<Wrapper> queue) { despawnedElements_ = std::move(queue); }
    [[nodiscard]] const std::shared_ptr<engine::Object>& prefab() const { return prefab_; }
    // A null template is refused as in the constructor.
    void SetPrefab(std::shared_ptr<engine::Object> prefab);
    // Null when there is none or its object is gone.
    [[nodiscard]] engine::Transform* parent() const;
    void SetParent(engine::Transform* parent);

private:
    [[nodiscard]] static bool IsLive(const Wrapper& wrapper);
    // Drop wrappers whose copies are gone.
    void DropGoneActive();
    void DropGoneQueued();
    Wrapper TakeOrMake();
    void Activate(const Wrapper& wrapper);

    template <typename T>
    std::shared_ptr<T> CastSpawned(const Wrapper& wrapper) {
        if (!wrapper) return nullptr;
        auto typed = std::dynamic_pointer_cast<T>(wrapper);
        if (!typed) {
            DespawnInternal(wrapper, false, false);
            throw std::bad_cast();
        }
        return typed;
    }

    Factory objectClassRef_;
    std::vector<Wrapper> activeObjects_;
    std::deque<Wrapper> despawnedElements_;
    std::shared_ptr<engine::Object> prefab_;
    std::weak_ptr<engine::Transform> parent_;

    static std::map<std::string, std::shared_ptr<ObjectPool>, std::less<>>& poolDict();
};

}  // namespace Pellorin
