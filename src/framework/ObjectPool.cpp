/*
 * Reuses copies of a template object instead of making and destroying one for each use. Each copy
 * is reached through a wrapper that receives the hooks and moves between the active list and the
 * despawned queue: Spawn takes from the queue or makes a copy, and DespawnInternal puts it back or
 * destroys it. A copy can also be destroyed elsewhere, so liveness is checked before a wrapper is
 * handed out or counted. A process-wide registry maps keys to pools, and no lock guards either
 * part.
 */
#include "framework/ObjectPool.h"

#include <algorithm>

#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Object.h"
#include "runtime/engine/Prefab.h"
#include "runtime/engine/Transform.h"

namespace Pellorin {

namespace {

constexpr const char* kNullPrefab = "The parameter 'prefab' can not be null in the ObjectPool.";

// Turns a raw pointer into a weak one through the owning object, so the pool neither keeps the
// parent alive nor dangles. A null transform or one without an owner gives an empty pointer,
// meaning no parent.
std::weak_ptr<engine::Transform> HoldTransform(engine::Transform* transform) {
    if (!transform) return {};
    auto owner = transform->gameObject();
    if (!owner) return {};
    return owner->sharedTransform();
}

void DestroyCopy(const ObjectPool::Wrapper& wrapper) {
    if (!wrapper) return;
    auto object = wrapper->poolObject();
    if (engine::Alive(object)) engine::Object::Destroy(object);
}

}  // namespace

// --- registry -------------------------------------------------------------

std::map<std::string, std::shared_ptr<ObjectPool>, std::less<>>& ObjectPool::poolDict() {
    // The transparent comparator lets find take a string_view without building a string.
    static std::map<std::string, std::shared_ptr<ObjectPool>, std::less<>> pools;
    return pools;
}

bool ObjectPool::HasPool(std::string_view key) { return poolDict().find(key) != poolDict().end(); }

// The first pool under a key stays; a second one is logged and dropped.
void ObjectPool::RegisterPool(const std::string& key, std::shared_ptr<ObjectPool> pool) {
    if (HasPool(key)) {
        engine::Debug::LogError("[ERROR] Pool key " + key + " has been registered!");
        return;
    }
    poolDict().emplace(key, std::move(pool));
}

std::shared_ptr<ObjectPool> ObjectPool::RetrievePool(std::string_view key) {
    auto it = poolDict().find(key);
    if (it == poolDict().end())
        throw std::out_of_range("ObjectPool: no pool is registered under the key \"" + std::string(key) + "\"");
    return it->second;
}

// True means the key was known. The entry is erased only if it still holds the same pool, so one
// that a hook registered under this key meanwhile survives.
bool ObjectPool::RemovePool(std::string_view key) {
    auto it = poolDict().find(key);
    if (it == poolDict().end()) return false;
    auto pool = it->second;  // keeps the pool alive while it disposes
    if (pool) pool->Dispose();
    // Disposing runs wrapper hooks, which may have changed the registry meanwhile.
    if (auto again = poolDict().find(key); again != poolDict().end() && again->second == pool) poolDict().erase(again);
    return true;
}

void ObjectPool::RemoveAllPool() {
    auto pools = poolDict();  // a pool's hooks may touch the registry while it disposes
    for (auto& [key, pool] : pools)
        if (pool) pool->Dispose();
    poolDict().clear();
}

// --- a pool -----------------------------------------------------------------

ObjectPool::ObjectPool(Factory objectClassRef, std::shared_ptr<engine::Object> prefab, engine::Transform* parent,
                       int preallocateAmount)
    : objectClassRef_(std::move(objectClassRef)), prefab_(std::move(prefab)), parent_(HoldTransform(parent)) {
    if (!prefab_) throw std::invalid_argument(kNullPrefab);
    // Zero or a negative amount makes nothing. A copy that cannot be made is logged, and the pool
    // then simply starts with fewer.
    Allocate(preallocateAmount);
}

ObjectPool::~ObjectPool() = default;

bool ObjectPool::IsLive(const Wrapper& wrapper) { return wrapper && engine::Alive(wrapper->poolObject()); }

// Wrappers whose copy is gone leave the list without a hook being called.
void ObjectPool::DropGoneActive() { std::erase_if(activeObjects_, [](const Wrapper& w) { return !IsLive(w); }); }

void ObjectPool::DropGoneQueued() {
    std::erase_if(despawnedElements_, [](const Wrapper& w) { return !IsLive(w); });
}

ObjectPool::Wrapper ObjectPool::Instantiate() {
    if (!engine::Alive(prefab_)) {
        engine::Debug::LogError("[ERROR] ObjectPool: the template has been destroyed; no copy made");
        return nullptr;
    }
    std::shared_ptr<engine::GameObject> copy;
    if (auto asset = std::dynamic_pointer_cast<engine::Prefab>(prefab_))
        copy = engine::Object::Instantiate(asset);
    else if (auto original = std::dynamic_pointer_cast<engine::GameObject>(prefab_))
        copy = engine::Object::Instantiate(original);
    else {
        engine::Debug::LogError("[ERROR] ObjectPool: the template " + prefab_->ToString() +
                                " is neither a prefab nor a scene object");
        return nullptr;
    }
    if (!copy) {
        engine::Debug::LogError("[ERROR] ObjectPool: the template " + prefab_->ToString() + " could not be copied");
        return nullptr;
    }
    // Without a live parent the copy is not moved under anything.
    if (engine::Transform* under = parent()) copy->transform()->SetParent(under, true);

    Wrapper wrapper = objectClassRef_ ? objectClassRef_() : nullptr;
    if (!wrapper) {
        engine::Debug::LogError("[ERROR] ObjectPool: the wrapper factory made no wrapper for " + copy->name());
        // No wrapper would ever refer to this copy, so it is destroyed here instead of being left
        // in the scene.
        engine::Object::Destroy(copy);
        return nullptr;
    }
    // The copy is set first so that the hooks can reach it. OnDespawn then puts the new wrapper in
    // the same idle state as a returned one, so OnSpwan starts from one state whether the copy is
    // new or reused.
    wrapper->SetPoolObject(copy);
    wrapper->OnAwake();
    wrapper->OnDespawn();
    return wrapper;
}

// Takes the longest-waiting wrapper first and discards gone ones on the way: with a gone A, then B
// and C queued, B is returned, C stays, and no copy is made.
ObjectPool::Wrapper ObjectPool::TakeOrMake() {
    while (!despawnedElements_.empty()) {
        Wrapper wrapper = std::move(despawnedElements_.front());
        despawnedElements_.pop_front();
        if (IsLive(wrapper)) return wrapper;
    }
    return Instantiate();
}

void ObjectPool::Activate(const Wrapper& wrapper) {
    // Listed before the hook runs, so OnSpwan already finds the wrapper active and may despawn it.
    activeObjects_.push_back(wrapper);
    wrapper->OnSpwan();
}

ObjectPool::Wrapper ObjectPool::Spawn() {
    Wrapper wrapper = TakeOrMake();
    if (wrapper) Activate(wrapper);
    return wrapper;
}

ObjectPool::Wrapper ObjectPool::Spawn(std::optional<engine::Vector3> position,
                                      std::optional<engine::Quaternion> rotation) {
    Wrapper wrapper = TakeOrMake();
    if (!wrapper) return nullptr;
    if (engine::Transform* t = wrapper->poolObject()->transform()) {
        // The pose is set before Activate, so OnSpwan sees it. A missing position or rotation
        // resets to zero or identity; a reused copy does not keep its last pose.
        t->SetPosition(position.value_or(engine::Vector3::zero()));
        t->SetRotation(rotation.value_or(engine::Quaternion::identity()));
    }
    Activate(wrapper);
    return wrapper;
}

// Returns true only if the wrapper was active with a live copy. With nullcheck the gone ones are
// purged first; without it, the later IsLive test catches a gone copy. Both ways give false and
// run no hook.
bool ObjectPool::DespawnInternal(const Wrapper& wrapper, bool destroyObject, bool nullcheck) {
    if (nullcheck) DropGoneActive();
    if (!wrapper) return false;
    auto it = std::find(activeObjects_.begin(), activeObjects_.end(), wrapper);
    if (it == activeObjects_.end()) return false;
    // Taken off the list before the hooks, so a hook that despawns the same wrapper again gets
    // false instead of recursing.
    activeObjects_.erase(it);
    if (!IsLive(wrapper)) return false;  // its copy was destroyed elsewhere: dropped
    if (destroyObject) {
        // The hook runs while the copy still exists.
        wrapper->OnDestroy();
        DestroyCopy(wrapper);
    } else {
        // Queued only after the hook, so a Spawn made inside OnDespawn cannot hand out this same
        // wrapper.
        wrapper->OnDespawn();
        despawnedElements_.push_back(wrapper);
    }
    return true;
}

bool ObjectPool::DespawnAllActiveObjects(bool destroyObject) {
    // Starts again from the front each round because hooks may change the list; wrappers they
    // spawn are despawned too.
    for (;;) {
        DropGoneActive();
        if (activeObjects_.empty()) return true;
        // A copy of the wrapper, because DespawnInternal takes a reference and erases the very
        // element it would refer to.
        Wrapper first = activeObjects_.front();
        if (!DespawnInternal(first, destroyObject, false)) return false;
    }
}

void ObjectPool::Allocate(int amount) {
    for (int i = 0; i < amount; ++i) {
        Wrapper wrapper = Instantiate();
        if (!wrapper) return;  // logged; more attempts would fail the same way
        despawnedElements_.push_back(std::move(wrapper));
    }
}

// Destroys idle copies from the front of the queue without calling OnDestroy. With 5 queued, an
// amount of 3 leaves 2 and an amount of 10 empties the queue; entries whose copy is already gone
// count too.
void ObjectPool::DeAllocate(int amount) {
    for (int i = 0; i < amount && !despawnedElements_.empty(); ++i) {
        Wrapper wrapper = std::move(despawnedElements_.front());
        despawnedElements_.pop_front();
        DestroyCopy(wrapper);
    }
}

// Active copies get OnDestroy, idle ones do not. The parent's object is destroyed as well, so a
// parent given to a pool should not be shared with anything that must outlast it.
void ObjectPool::Dispose() {
    DespawnAllActiveObjects(true);
    DeAllocate(static_cast<int>(despawnedElements_.size()));
    auto parentTransform = parent_.lock();
    parent_.reset();
    if (parentTransform) {
        auto owner = parentTransform->gameObject();
        if (engine::Alive(owner)) engine::Object::Destroy(owner);
    }
}

bool ObjectPool::Contains(const Wrapper& wrapper) { return ContainsActive(wrapper) || ContainsInactive(wrapper); }

bool ObjectPool::ContainsActive(const Wrapper& wrapper) {
    DropGoneActive();
    return wrapper && std::find(activeObjects_.begin(), activeObjects_.end(), wrapper) != activeObjects_.end();
}

bool ObjectPool::ContainsInactive(const Wrapper& wrapper) {
    auto& queue = despawnedElements();
    return wrapper && std::find(queue.begin(), queue.end(), wrapper) != queue.end();
}

// Both counts purge gone copies first, so asking for one can shrink its container.
int ObjectPool::activeCount() { return static_cast<int>(activeObjectList().size()); }

int ObjectPool::inactiveCount() { return static_cast<int>(despawnedElements().size()); }

// Hands out the pool's own list, so spawning or despawning while iterating over it invalidates the
// iterators.
std::vector<ObjectPool::Wrapper>& ObjectPool::activeObjectList() {
    DropGoneActive();
    return activeObjects_;
}

std::deque<ObjectPool::Wrapper>& ObjectPool::despawnedElements() {
    DropGoneQueued();
    return despawnedElements_;
}

// Affects later copies only: wrappers already queued keep copies of the old template and are still
// handed out first.
void ObjectPool::SetPrefab(std::shared_ptr<engine::Object> prefab) {
    if (!prefab) throw std::invalid_argument(kNullPrefab);
    prefab_ = std::move(prefab);
}

// The pointer is not owning, so use it at once and do not store it.
engine::Transform* ObjectPool::parent() const {
    auto held = parent_.lock();
    if (!held) return nullptr;
    auto owner = held->gameObject();
    return engine::Alive(owner) ? held.get() : nullptr;
}

// Existing copies stay where they are; Instantiate uses the new parent from the next copy on.
void ObjectPool::SetParent(engine::Transform* parent) { parent_ = HoldTransform(parent); }

}  // namespace Pellorin
