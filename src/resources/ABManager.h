#pragma once
// The bundle loader with an object cache: a loaded object is kept per main
// asset and embedded name and answered from the cache afterwards, and equal
// requests in flight share one load. ResourceManager derives from it; the
// garden's services, panels and the scripts load their assets through it.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "resources/AssetBundleManager.h"

namespace AssetBundles {

class ABManager : public AssetBundleManager {
public:
    using AssetBundleManager::LoadAllAssetsAsync;
    using AssetBundleManager::LoadAssetAsync;

    // One asset: from the cache at once, else through one load shared by equal requests.
    void LoadAssetAsync(const std::string& assetName, const std::string& embeddedAssetName, Flag autoUnload,
                        engine::AssetFilter type, ObjectCallback callback);
    // Every asset of a package (no cache lookup); each object is cached under its own name.
    void LoadAllAssetsAsync(const std::string& assetName, Flag autoUnload, engine::AssetFilter type,
                            ObjectsCallback callback);

    // Enters an object in the cache; an entry, once made, is never replaced.
    void AddLoadedAsset(const std::string& assetName, const std::string& embeddedAssetName,
                        const engine::LoadedAsset& object);
    // The cached object, or an empty asset. An empty main asset name finds the
    // main asset the embedded name was first cached under.
    [[nodiscard]] engine::LoadedAsset GetAssetObject(const std::string& assetName,
                                                     const std::string& embeddedAssetName) const;
    [[nodiscard]] engine::LoadedAsset GetAssetObject(const std::string& embeddedAssetName) const;

    // The scripts call these around their loads; loads here need no lock.
    void LockLoadAsset() {}
    void UnlockLoadAsset() {}

    // Requests waiting for a load in flight (for hosts and tests).
    [[nodiscard]] int GetWaitingRequestCount(const std::string& assetName, const std::string& embeddedAssetName) const;

    // Adapters for script callbacks: called only with a result, and let go
    // after their one call (a failure calls nothing).
    [[nodiscard]] static ObjectCallback OnlyOnSuccess(std::function<void(engine::LoadedAsset)> call);
    [[nodiscard]] static ObjectsCallback OnlyOnSuccess(std::function<void(const AssetList&)> call);
    // A scene callback that hears only the completion: (true, progress) once.
    [[nodiscard]] static LevelProgressCallback OnlyOnCompletion(std::function<void(bool, float)> call);

protected:
    std::map<std::string, std::map<std::string, engine::LoadedAsset>> loadedObjectDict;
    std::map<std::string, std::string> loadedEmbeddedObjectDict;
    // Keyed by main asset, embedded name and type, so equal names of two packages never mix.
    std::map<std::tuple<std::string, std::string, std::string>, std::vector<ObjectCallback>> loadedCallbackDict;
    std::map<std::pair<std::string, std::string>, std::vector<ObjectsCallback>> loadedAllCallbackDict;

private:
    engine::Routine LoadAssetRoutine(std::string assetName, std::string embeddedAssetName, bool autoUnload,
                                     engine::AssetFilter type, ObjectCallback callback);
    engine::Routine LoadAllAssetsRoutine(std::string assetName, bool autoUnload, engine::AssetFilter type,
                                         ObjectsCallback callback);
};

}  // namespace AssetBundles
