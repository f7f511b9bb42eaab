#pragma once
// The match-3 scene's own pool of template copies (pieces, bonus pieces,
// effects): copies are made at start, switched on when taken and off when
// given back, and found by the name of their template. The entries come
// from the data asset "Scriptable/PoolSettings".
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Prefab.h"
#include "runtime/engine/ScriptableObject.h"

namespace Corvela {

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

class ObjectPooler final : public engine::Behaviour {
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
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    std::shared_ptr<PoolBehaviour> MakeCopy(const ObjectPoolItem& entry);
    void DropDead();

    std::vector<std::shared_ptr<engine::Prefab>> templates_;  // parallel to itemsToPool, loaded on first use
};

}  // namespace Corvela
