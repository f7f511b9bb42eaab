/*
 * Loads prefabs and data assets from the resources folder and keeps each good result in one
 * process-wide cache. Both loads look in their map first, read and parse on a miss, and store only
 * what succeeded, so a missing or broken file is tried again on the next call. The asset resolver
 * leads into the same two loads.
 */
#include "match3/Match3Resources.h"

#include <map>
#include <mutex>
#include <string>

#include "match3/ResourceFiles.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/ComponentRegistry.h"

namespace Corvela {
namespace {

struct Cache {
    std::mutex lock;
    std::map<std::string, std::shared_ptr<engine::Prefab>> prefabs;
    std::map<std::string, engine::DataAsset> data;
};

Cache& Kept() {
    static Cache cache;
    return cache;
}

}  // namespace

std::shared_ptr<engine::Prefab> Match3Resources::LoadPrefab(std::string_view path) {
    // With the folder "res" and the path "a/b" the key is "res|a/b", so a change of folder never
    // returns an asset kept from the old one.
    const std::string key = engine::Application::resourcesPath() + "|" + std::string(path);
    {
        // The inner block frees the lock before the file is read; the same thread takes it again
        // below, which a std::mutex doesn't allow while it is held.
        std::lock_guard guard(Kept().lock);
        if (auto it = Kept().prefabs.find(key); it != Kept().prefabs.end()) return it->second;
    }
    const ResourceText text = ReadResourceFile(path, ".prefab.json");
    if (!text.found) return nullptr;
    const std::string file = std::string(path) + ".prefab.json";
    auto prefab = text.error.empty() ? engine::Prefab::FromJson(text.text, file) : nullptr;
    if (!prefab) return nullptr;
    std::lock_guard guard(Kept().lock);
    Kept().prefabs[key] = prefab;
    return prefab;
}

engine::DataAsset Match3Resources::LoadData(std::string_view path) {
    const std::string key = engine::Application::resourcesPath() + "|" + std::string(path);
    {
        std::lock_guard guard(Kept().lock);
        if (auto it = Kept().data.find(key); it != Kept().data.end()) return it->second;
    }
    const ResourceText text = ReadDataAssetText(path);
    if (!text.found || !text.error.empty()) return {};
    engine::DataAsset asset = engine::LoadDataAsset(text.text, std::string(path) + ".asset.json");
    if (!asset) return asset;
    std::lock_guard guard(Kept().lock);
    Kept().data[key] = asset;
    return asset;
}

void Match3Resources::InstallAssetResolver() {
    engine::ComponentRegistry::SetAssetResolver([](std::string_view path, const std::type_info& type) -> std::shared_ptr<engine::Object> {
        // Only an exact request for Prefab goes to the prefabs; every other type is looked up as a
        // data asset.
        if (type == typeid(engine::Prefab)) return LoadPrefab(path);
        return LoadData(path).asset;
    });
}

// Prefabs still held elsewhere through their shared_ptr live on; only the next load reads the file
// again.
void Match3Resources::Forget() {
    std::lock_guard guard(Kept().lock);
    Kept().prefabs.clear();
    Kept().data.clear();
}

}  // namespace Corvela
