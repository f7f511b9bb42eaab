/*
 * Keeps ready-made copies of prefabs and hands them out by template name, making more where an
 * entry allows it. pooledObjects is the full list of copies, in use or not; slots_, buckets_ and
 * bucketOf_ are an index over it that can be rebuilt at any time. Each bucket holds the copies of
 * one template and a bit per copy that is set while it is switched off. Copies report their
 * switching through ActiveSelfChanged, which keeps the bits right without a search. Every request
 * first drops destroyed copies and then brings the index up to date.
 */
#include "match3/ObjectPooler.h"

#include <algorithm>
#include <bit>

#include <fmt/format.h>

#include "match3/Item.h"
#include "match3/Match3Resources.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/Transform.h"
#include "runtime/ui/Renderer.h"

namespace Corvela {

using Scripts::Items::Item;

ObjectPooler* ObjectPooler::Instance = nullptr;

// "a/b/Piece" gives "Piece", and a path without a slash is returned whole.
std::string ObjectPoolItem::TemplateName() const {
    const auto slash = objectToPool.rfind('/');
    return slash == std::string::npos ? objectToPool : objectToPool.substr(slash + 1);
}

bool ObjectPooler::LoadSettings() {
    auto data = Match3Resources::LoadData("Scriptable/PoolSettings");
    PoolSettings = data.As<PoolerScriptable>();
    if (!PoolSettings) {
        engine::Debug::LogError("pool settings Scriptable/PoolSettings: missing or not a Corvela.PoolerScriptable");
        itemsToPool.clear();
        templates_.clear();
        return false;
    }
    itemsToPool = PoolSettings->itemsToPool;
    // One place per entry with the same index; the prefabs are loaded when MakeCopy first needs
    // them.
    templates_.assign(itemsToPool.size(), nullptr);
    return true;
}

ObjectPooler::~ObjectPooler() {
    if (Instance == this) Instance = nullptr;
    ReleaseCopies();
}

void ObjectPooler::ReleaseCopies() {
    // A copy can outlive the pooler and would then report to a dead listener. One that has since
    // been given another listener is left alone.
    for (const auto& marker : pooledObjects)
        if (marker && marker->owner() && marker->owner()->activeSelfListener() == this)
            marker->owner()->SetActiveSelfListener(nullptr);
    Untrack();
}

void ObjectPooler::OnEnable() {
    if (!PoolSettings) LoadSettings();
    Instance = this;
}

void ObjectPooler::OnDisable() {
    if (Instance == this) Instance = nullptr;
}

void ObjectPooler::Start() {
    if (engine::Application::isPlaying()) FillPool();
}

void ObjectPooler::DropDead() {
    // Nothing was destroyed since the last check: no entry can be dead.
    if (checkedDestroyed_ == engine::Object::destroyedCount()) return;
    checkedDestroyed_ = engine::Object::destroyedCount();
    const std::size_t before = pooledObjects.size();
    // A destroyed copy marks its components destroyed too.
    std::erase_if(pooledObjects, [this](const std::shared_ptr<PoolBehaviour>& p) {
        if (p && !p->destroyed()) return false;
        if (p && p->owner() && p->owner()->activeSelfListener() == this) p->owner()->SetActiveSelfListener(nullptr);
        return true;
    });
    // Removing an entry shifts the ones behind it, so the stored indexes and tokens no longer fit.
    // The emptied index is rebuilt by SyncSlots.
    if (pooledObjects.size() != before) Untrack();
}

void ObjectPooler::Untrack() {
    slots_.clear();
    buckets_.clear();
    bucketOf_.clear();
}

void ObjectPooler::SyncSlots() {
    // Equal sizes mean the index is current. Whatever removes or reorders entries of pooledObjects
    // must therefore call Untrack.
    if (slots_.size() == pooledObjects.size()) return;
    Untrack();
    for (const auto& marker : pooledObjects) Track(marker);
}

// Adds one copy at the end of the index; calls must follow the order of pooledObjects, since slot
// i stands for copy i. The 70th copy of a template has position 69, which is word 1, bit 5.
void ObjectPooler::Track(const std::shared_ptr<PoolBehaviour>& marker) {
    Slot slot;
    if (marker && !marker->destroyed()) slot.object = marker->owner();
    if (slot.object) slot.piece = slot.object->GetComponent<Item>();
    auto [at, added] = bucketOf_.try_emplace(marker ? marker->templateName : std::string{}, buckets_.size());
    if (added) buckets_.emplace_back();
    Bucket& bucket = buckets_[at->second];
    slot.bucket = at->second;
    slot.position = bucket.slots.size();
    const std::size_t index = slots_.size();
    bucket.slots.push_back(index);
    // One word serves 64 copies: with 64 the test is 64 < 64 and nothing is added, and the 65th
    // brings a second word.
    if (bucket.off.size() * 64 < bucket.slots.size()) bucket.off.push_back(0);
    if (slot.object) {
        // The token is the slot's index and comes back in ActiveSelfChanged.
        slot.object->SetActiveSelfListener(this, index);
        if (!slot.object->activeSelf()) bucket.off[slot.position / 64] |= std::uint64_t{1} << (slot.position % 64);
    }
    slots_.push_back(std::move(slot));
}

void ObjectPooler::ActiveSelfChanged(engine::GameObject& object, std::size_t token) {
    // After a rebuild an old token may lie past the end or belong to another copy; such a report
    // is ignored.
    if (token >= slots_.size() || slots_[token].object != &object) return;
    const Slot& slot = slots_[token];
    std::uint64_t& word = buckets_[slot.bucket].off[slot.position / 64];
    const std::uint64_t bit = std::uint64_t{1} << (slot.position % 64);
    if (object.activeSelf()) word &= ~bit;
    else word |= bit;
}

bool ObjectPooler::MayHandOut(const Slot& slot) const {
    if (!slot.object) return false;
    // A piece whose body is still being reset stays in the pool.
    return !slot.piece || slot.piece->destroyed() || slot.piece->canBePooled;
}

void ObjectPooler::FillPool() {
    DropDead();
    for (const auto& entry : itemsToPool) {
        if (entry.objectToPool.empty()) continue;
        const std::string name = entry.TemplateName();
        // Counts copies in use as well, so amountToPool is a total: with 4 present and 10 wanted,
        // 6 are made.
        int have = static_cast<int>(std::count_if(pooledObjects.begin(), pooledObjects.end(),
                                                  [&](const std::shared_ptr<PoolBehaviour>& p) { return p->templateName == name; }));
        while (have < entry.amountToPool) {
            if (!MakeCopy(entry)) break;
            ++have;
        }
    }
}

std::shared_ptr<PoolBehaviour> ObjectPooler::MakeCopy(const ObjectPoolItem& entry) {
    // The index comes from the entry's address, so entry must be an element of itemsToPool itself
    // and never a copy of one.
    const std::size_t index = static_cast<std::size_t>(&entry - itemsToPool.data());
    if (index < templates_.size() && !templates_[index]) templates_[index] = Match3Resources::LoadPrefab(entry.objectToPool);
    auto prefab = index < templates_.size() ? templates_[index] : Match3Resources::LoadPrefab(entry.objectToPool);
    if (!prefab) {
        engine::Debug::LogError(fmt::format("pool entry {}: template {} was not found", entry.poolName, entry.objectToPool));
        return nullptr;
    }
    auto group = engine::GameObject::Find(entry.poolName);
    if (!group) {
        group = engine::GameObject::Create(entry.poolName);
        if (entry.poolName != rootPoolName) group->transform()->SetParent(transform(), false);
    }
    // Built switched off, so the copy wakes (and its piece initialises) only when it is taken.
    auto copy = engine::Object::Instantiate(prefab, group->transform());
    if (!copy) return nullptr;
    copy->SetActive(false);
    auto marker = copy->AddComponent<PoolBehaviour>();
    marker->templateName = entry.TemplateName();
    pooledObjects.push_back(marker);
    // Tracks at once only if the index was complete before this copy; otherwise the next SyncSlots
    // takes them all in.
    if (slots_.size() + 1 == pooledObjects.size()) Track(marker);
    return marker;
}

std::shared_ptr<engine::GameObject> ObjectPooler::GetPooledObject(std::string_view tag, engine::Object* /*activatedBy*/,
                                                                  bool active, bool canBeActive) {
    // This order is needed: DropDead may empty the index, and SyncSlots then rebuilds it before
    // the lookup.
    DropDead();
    SyncSlots();
    std::shared_ptr<engine::GameObject> found;
    if (auto at = bucketOf_.find(tag); at != bucketOf_.end()) {
        const Bucket& bucket = buckets_[at->second];
        auto take = [&](std::size_t index) {
            if (!MayHandOut(slots_[index])) return false;
            found = pooledObjects[index]->gameObject();
            return found != nullptr;
        };
        // With canBeActive the first copy that may be handed out is taken, even one in use.
        // Otherwise only set bits are visited, and bits & (bits - 1) clears the lowest: binary
        // 10100 gives position 2, then 4.
        if (canBeActive) {
            for (std::size_t index : bucket.slots)
                if (take(index)) break;
        } else {
            // The switched-off copies in order, lowest bit first.
            for (std::size_t w = 0; w < bucket.off.size() && !found; ++w)
                for (std::uint64_t bits = bucket.off[w]; bits && !found; bits &= bits - 1)
                    take(bucket.slots[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))]);
        }
    }
    if (!found) {
        if (itemsToPool.empty()) LoadSettings();
        // Only the first entry that matches and may expand is tried; if its copy fails, the result
        // is null.
        for (const auto& entry : itemsToPool) {
            if (entry.TemplateName() != tag || !entry.shouldExpand) continue;
            if (auto marker = MakeCopy(entry)) found = marker->gameObject();
            break;
        }
    }
    // Switching the copy on clears its bit, which marks it as taken. With active false it stays
    // marked as free, so the caller must switch it on before the next request or may get the same
    // copy again.
    if (found) found->SetActive(active);
    return found;
}

void ObjectPooler::PutBack(const std::shared_ptr<engine::GameObject>& object) {
    if (!engine::Alive(object)) return;
    object->SetActive(false);
    // Copies that aren't pieces are only switched off; the repairs below concern a piece's
    // picture.
    if (!object->GetComponent<Item>()) return;
    if (object->transform()->childCount() > 0) object->transform()->GetChild(0)->SetLocalScale(engine::Vector3::one());
    // Effects hide a piece's picture on its way out (a blast hides the pieces
    // around it); the copy goes back as its template made it, or the next
    // piece taken from it would stand on the board unseen.
    if (engine::Transform* sprite = object->transform()->Find("Sprite")) sprite->gameObject()->SetActive(true);
    // The argument true includes switched-off objects, which is needed because the copy itself was
    // switched off above. "SelectedMark" keeps its state, so a returned piece doesn't come back
    // looking selected.
    for (const auto& renderer : object->GetComponentsInChildren<ui::Renderer>(true))
        if (renderer->gameObject()->name() != "SelectedMark") renderer->SetEnabled(true);
}

}  // namespace Corvela
