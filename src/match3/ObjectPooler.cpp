#include "match3/ObjectPooler.h"

#include <algorithm>

#include <fmt/format.h>

#include "match3/Item.h"
#include "match3/Match3Resources.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/Debug.h"

namespace Corvela {

using Scripts::Items::Item;

ObjectPooler* ObjectPooler::Instance = nullptr;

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
    templates_.assign(itemsToPool.size(), nullptr);
    return true;
}

ObjectPooler::~ObjectPooler() {
    if (Instance == this) Instance = nullptr;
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
    // A destroyed copy marks its components destroyed too.
    std::erase_if(pooledObjects, [](const std::shared_ptr<PoolBehaviour>& p) { return !p || p->destroyed(); });
}

void ObjectPooler::FillPool() {
    DropDead();
    for (const auto& entry : itemsToPool) {
        if (entry.objectToPool.empty()) continue;
        const std::string name = entry.TemplateName();
        int have = static_cast<int>(std::count_if(pooledObjects.begin(), pooledObjects.end(),
                                                  [&](const std::shared_ptr<PoolBehaviour>& p) { return p->templateName == name; }));
        while (have < entry.amountToPool) {
            if (!MakeCopy(entry)) break;
            ++have;
        }
    }
}

std::shared_ptr<PoolBehaviour> ObjectPooler::MakeCopy(const ObjectPoolItem& entry) {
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
    return marker;
}

std::shared_ptr<engine::GameObject> ObjectPooler::GetPooledObject(std::string_view tag, engine::Object* /*activatedBy*/,
                                                                  bool active, bool canBeActive) {
    DropDead();
    std::shared_ptr<engine::GameObject> found;
    for (const auto& p : pooledObjects) {
        if (p->templateName != tag) continue;
        auto object = p->gameObject();
        if (object->activeSelf() && !canBeActive) continue;
        auto piece = object->GetComponent<Item>();
        if (piece && !piece->canBePooled) continue;
        found = object;
        break;
    }
    if (!found) {
        if (itemsToPool.empty()) LoadSettings();
        for (const auto& entry : itemsToPool) {
            if (entry.TemplateName() != tag || !entry.shouldExpand) continue;
            if (auto marker = MakeCopy(entry)) found = marker->gameObject();
            break;
        }
    }
    if (found) found->SetActive(active);
    return found;
}

void ObjectPooler::PutBack(const std::shared_ptr<engine::GameObject>& object) {
    if (!engine::Alive(object)) return;
    object->SetActive(false);
    if (object->GetComponent<Item>() && object->transform()->childCount() > 0)
        object->transform()->GetChild(0)->SetLocalScale(engine::Vector3::one());
}

}  // namespace Corvela
