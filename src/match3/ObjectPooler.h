#pragma once
// The match-3 scene's own pool of template copies (pieces, bonus pieces,
// effects): copies are made at start, switched on when taken and off when
// given back, and found by the name of their template. The entries come
// from the data asset "Scriptable/PoolSettings".
//
// Lookups go through one list per template name, in the order the copies
// were made, with a bit per copy that is switched off (kept up to date by the
// copies' active-flag listener): a request takes the first switched-off copy
// of its template, exactly the copy a scan of every copy in order would find.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Prefab.h"
#include "runtime/engine/ScriptableObject.h"

namespace Corvela {

namespace Scripts::Items {
class Item;
}

// One pool entry.
struct ObjectPoolItem {
    std::string objectToPool;  // the template: a prefab of the resources folder ("Match3/Items/Item")
    std::string poolName;      // the scene object under which its copies are grouped
    int amountToPool = 0;      // copies made at start
    bool shouldExpand = false;  // more copies may be made on demand
    bool inEditor = false;

    // The template's name: the last segment of its path.
    [[nodiscard]] std::string TemplateName() const;
};

class PoolerScriptable final : public engine::ScriptableObject {
public:
    std::vector<ObjectPoolItem> itemsToPool;
};

// Marks a pooled copy with the name of its template.
class PoolBehaviour final : public engine::Behaviour {
public:
    std::string templateName;
};

class ObjectPooler final : public engine::Behaviour, public engine::ActiveSelfListener {
public:
    ~ObjectPooler() override;
    // The pool of the running match-3 scene (set when it is enabled).
    static ObjectPooler* Instance;

    std::string rootPoolName = "Pooled Objects";
    std::vector<std::shared_ptr<PoolBehaviour>> pooledObjects;  // every copy made, in order
    std::vector<ObjectPoolItem> itemsToPool;
    std::shared_ptr<PoolerScriptable> PoolSettings;

    // A copy of the template named `tag`: the first switched-off copy (any
    // copy with canBeActive) that carries no piece or a piece that may be
    // pooled; else a new copy when the template's entry may expand. Switched
    // on or off as `active` says; null when there is none.
    std::shared_ptr<engine::GameObject> GetPooledObject(std::string_view tag, engine::Object* activatedBy = nullptr,
                                                        bool active = true, bool canBeActive = false);
    // Switches the copy off (a piece's animated body gets its scale back).
    void PutBack(const std::shared_ptr<engine::GameObject>& object);
    // Makes the start copies now (Start does this; tests may call it earlier).
    void FillPool();
    // Reads "Scriptable/PoolSettings"; false (logged) when it is missing or broken.
    bool LoadSettings();

private:
    // One copy as the lookup sees it; `piece` is the copy's piece, if any.
    struct Slot {
        engine::GameObject* object = nullptr;
        std::shared_ptr<Scripts::Items::Item> piece;
        std::size_t bucket = 0;
        std::size_t position = 0;  // in the bucket
    };
    // The copies of one template in order, and a bit per switched-off copy.
    struct Bucket {
        std::vector<std::size_t> slots;
        std::vector<std::uint64_t> off;
    };
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override { ReleaseCopies(); }
    // Copies may outlive the pool (a piece moved elsewhere): they stop telling it.
    void ReleaseCopies();
    void ActiveSelfChanged(engine::GameObject& object, std::size_t token) override;
    std::shared_ptr<PoolBehaviour> MakeCopy(const ObjectPoolItem& entry);
    void DropDead();
    // Brings the lists in line with pooledObjects (after copies were dropped or added from outside).
    void SyncSlots();
    void Track(const std::shared_ptr<PoolBehaviour>& marker);
    void Untrack();
    [[nodiscard]] bool MayHandOut(const Slot& slot) const;

    std::vector<std::shared_ptr<engine::Prefab>> templates_;  // parallel to itemsToPool, loaded on first use
    std::vector<Slot> slots_;  // parallel to pooledObjects
    std::vector<Bucket> buckets_;
    std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> bucketOf_;
    std::uint64_t checkedDestroyed_ = ~std::uint64_t{0};  // Object::destroyedCount() at the last DropDead
};

}  // namespace Corvela
