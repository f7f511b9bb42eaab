#include "resources/ABManager.h"

#include <fmt/format.h>

#include "runtime/engine/Debug.h"

namespace AssetBundles {

using engine::Debug;

void ABManager::LoadAssetAsync(const std::string& assetName, const std::string& embeddedAssetName, Flag autoUnload,
                               engine::AssetFilter type, ObjectCallback callback) {
    StartCoroutine(LoadAssetRoutine(assetName, embeddedAssetName, autoUnload, type, std::move(callback)));
}

void ABManager::LoadAllAssetsAsync(const std::string& assetName, Flag autoUnload, engine::AssetFilter type,
                                   ObjectsCallback callback) {
    StartCoroutine(LoadAllAssetsRoutine(assetName, autoUnload, type, std::move(callback)));
}

engine::Routine ABManager::LoadAssetRoutine(std::string assetName, std::string embeddedAssetName, bool autoUnload,
                                            engine::AssetFilter type, ObjectCallback callback) {
    if (engine::LoadedAsset cached = GetAssetObject(assetName, embeddedAssetName); type.Accepts(cached)) {
        if (callback) callback(cached);
        co_return;
    }
    const auto key = std::make_tuple(assetName, embeddedAssetName, type.key());
    if (auto waiting = loadedCallbackDict.find(key); waiting != loadedCallbackDict.end()) {
        waiting->second.push_back(std::move(callback));
        co_return;
    }
    loadedCallbackDict[key].push_back(std::move(callback));
    // Answers and forgets every request waiting for this load; callbacks may start new ones.
    auto answer = [this, &key](const engine::LoadedAsset& asset) {
        auto waiting = loadedCallbackDict.find(key);
        if (waiting == loadedCallbackDict.end()) return;
        std::vector<ObjectCallback> callbacks = std::move(waiting->second);
        loadedCallbackDict.erase(waiting);
        for (auto& each : callbacks)
            if (each) each(asset);
    };

    auto operation = LoadMainAssetAsync(assetName, embeddedAssetName, type);
    if (!operation) {
        Debug::LogError(fmt::format("[ERROR] AssetBundleLoadAssetOperation is null ! This asset name {0} -> {1}",
                                    assetName, embeddedAssetName));
        answer({});
        co_return;
    }
    co_await operation;
    engine::LoadedAsset asset = operation->GetAsset();
    if (autoUnload) UnloadAssetMainAssetBundle(assetName);
    if (!asset) {
        Debug::LogError(fmt::format("[ERROR] prefab == null, This asset name {0} -> {1}", assetName, embeddedAssetName));
        answer({});
        co_return;
    }
    AddLoadedAsset(assetName, embeddedAssetName, asset);
    answer(asset);
}

engine::Routine ABManager::LoadAllAssetsRoutine(std::string assetName, bool autoUnload, engine::AssetFilter type,
                                                ObjectsCallback callback) {
    const auto key = std::make_pair(assetName, type.key());
    if (auto waiting = loadedAllCallbackDict.find(key); waiting != loadedAllCallbackDict.end()) {
        waiting->second.push_back(std::move(callback));
        co_return;
    }
    loadedAllCallbackDict[key].push_back(std::move(callback));
    auto answer = [this, &key](const std::optional<AssetList>& assets) {
        auto waiting = loadedAllCallbackDict.find(key);
        if (waiting == loadedAllCallbackDict.end()) return;
        std::vector<ObjectsCallback> callbacks = std::move(waiting->second);
        loadedAllCallbackDict.erase(waiting);
        for (auto& each : callbacks)
            if (each) each(assets);
    };

    auto operation = AssetBundleManager::LoadAllAssetsAsync(assetName, type);
    if (!operation) {
        Debug::LogError(fmt::format("[ERROR] AssetBundleLoadAssetOperation is null ! This asset name {0} -> {1}",
                                    assetName, "(load all assets)"));
        answer(std::nullopt);
        co_return;
    }
    co_await operation;
    std::optional<AssetList> assets = operation->GetAssets();
    if (autoUnload) UnloadAssetMainAssetBundle(assetName);
    if (!assets) {
        Debug::LogError(fmt::format("[ERROR] prefab == null, This asset name {0} -> {1}", assetName, "(load all assets)"));
        answer(std::nullopt);
        co_return;
    }
    for (const auto& each : *assets) AddLoadedAsset(assetName, each.name(), each);
    answer(assets);
}

void ABManager::AddLoadedAsset(const std::string& assetName, const std::string& embeddedAssetName,
                               const engine::LoadedAsset& object) {
    loadedObjectDict[assetName].try_emplace(embeddedAssetName, object);
    loadedEmbeddedObjectDict.try_emplace(embeddedAssetName, assetName);
}

engine::LoadedAsset ABManager::GetAssetObject(const std::string& assetName,
                                              const std::string& embeddedAssetName) const {
    std::string main = assetName;
    if (main.empty()) {
        auto found = loadedEmbeddedObjectDict.find(embeddedAssetName);
        if (found == loadedEmbeddedObjectDict.end()) return {};
        main = found->second;
    }
    auto package = loadedObjectDict.find(main);
    if (package == loadedObjectDict.end()) return {};
    auto object = package->second.find(embeddedAssetName);
    return object == package->second.end() ? engine::LoadedAsset() : object->second;
}

engine::LoadedAsset ABManager::GetAssetObject(const std::string& embeddedAssetName) const {
    return GetAssetObject(std::string(), embeddedAssetName);
}

int ABManager::GetWaitingRequestCount(const std::string& assetName, const std::string& embeddedAssetName) const {
    int count = 0;
    for (const auto& [key, callbacks] : loadedCallbackDict)
        if (std::get<0>(key) == assetName && std::get<1>(key) == embeddedAssetName)
            count += static_cast<int>(callbacks.size());
    return count;
}

ABManager::ObjectCallback ABManager::OnlyOnSuccess(std::function<void(engine::LoadedAsset)> call) {
    auto held = std::make_shared<std::function<void(engine::LoadedAsset)>>(std::move(call));
    return ObjectCallback([held](engine::LoadedAsset asset) {
        if (!asset || !*held) return;
        auto once = std::move(*held);
        *held = nullptr;
        once(std::move(asset));
    });
}

ABManager::ObjectsCallback ABManager::OnlyOnSuccess(std::function<void(const AssetList&)> call) {
    auto held = std::make_shared<std::function<void(const AssetList&)>>(std::move(call));
    return ObjectsCallback([held](std::optional<AssetList> assets) {
        if (!assets || !*held) return;
        auto once = std::move(*held);
        *held = nullptr;
        once(*assets);
    });
}

ABManager::LevelProgressCallback ABManager::OnlyOnCompletion(std::function<void(bool, float)> call) {
    auto held = std::make_shared<std::function<void(bool, float)>>(std::move(call));
    return LevelProgressCallback([held](bool done, float progress) {
        if (!done || !*held) return;
        auto once = std::move(*held);
        *held = nullptr;
        once(done, progress);
    });
}

}  // namespace AssetBundles
