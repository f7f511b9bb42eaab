#pragma once
// A module's bundle loader, on top of its update run: opens the module's
// asset bundles from the device folder (at most ten file loads at a time, the
// rest waiting first in first out), counts references per bundle, opens and
// releases the dependencies the module's manifest names, repairs a device
// bundle that does not open by fetching it again from the server, and loads
// assets and scenes from open bundles through operations it polls once per
// frame. ABManager and the per-module ResourceManager derive from it.
//
//   manager->LoadObjectAsync("UI", "Panel", [](engine::LoadedAsset panel) { ... });
//   manager->LoadLevelAsync("Scenes", "Garden", false, true,
//                           [](bool done, float progress) { ... });
#include <chrono>
#include <concepts>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "resources/AssetBundleLoadOperation.h"
#include "resources/AssetBundleValidationOperation.h"
#include "runtime/assets/AssetBundleFile.h"
#include "runtime/assets/BundleAssetLoader.h"
#include "runtime/engine/Delegate.h"
#include "runtime/engine/Routine.h"
#include "runtime/web/WebRequest.h"

namespace AssetBundles {

// A bool parameter that takes nothing but bool: in overload sets that also
// take names, a text literal would otherwise pick the bool form.
class Flag {
public:
    template <std::same_as<bool> B>
    constexpr Flag(B value) : value_(value) {}  // NOLINT: implicit on purpose
    constexpr operator bool() const { return value_; }  // NOLINT

private:
    bool value_;
};

class AssetBundleManager : public AssetBundleValidationOperation {
public:
    struct LoadedAssetBundle {
        std::shared_ptr<engine::AssetBundle> m_AssetBundle;
        int m_ReferencedCount = 1;
    };
    struct WaitingAssetBundle {
        std::string m_AssetBundleName;
        std::string m_AssetBundleUrl;  // the device file
    };

    using AssetList = std::vector<engine::LoadedAsset>;
    // Callbacks get an empty asset (no list, false) when the load failed.
    using ObjectCallback = engine::Delegate<void(engine::LoadedAsset)>;
    using ObjectsCallback = engine::Delegate<void(const std::optional<AssetList>&)>;
    using LevelCallback = engine::Delegate<void(bool)>;
    using LevelProgressCallback = engine::Delegate<void(bool, float)>;
    using BatchProgressCallback = engine::Delegate<void(float, float)>;
    using BatchStepCallback = engine::Delegate<void(const std::string&, const std::string&, engine::LoadedAsset)>;
    using BatchEndCallback = engine::Delegate<void()>;

    AssetBundleManager();
    ~AssetBundleManager() override;

    // --- bundles ---------------------------------------------------------------------------------
    // Takes a reference to a bundle and, when it holds none yet, to its dependencies.
    void LoadAssetBundle(const std::string& assetBundleName, bool isLoadingAssetBundleManifest = false);
    // The same for the bundle of a main asset.
    void LoadMainAssetBundle(const std::string& assetName, bool isLoadingAssetBundleManifest = false);
    // One reference. False when this call started or queued the load. A bundle
    // missing from the asset list throws std::invalid_argument.
    bool LoadAssetBundleInternal(const std::string& assetBundleName, bool isLoadingAssetBundleManifest = false);
    // References to every dependency of a bundle, recorded for its release.
    void LoadAssetDependencies(const std::string& assetBundleName);
    // The open bundle when it and its dependencies are open; null otherwise.
    // `error` tells why a load that waits for it cannot finish (empty while it may still open).
    [[nodiscard]] const LoadedAssetBundle* GetLoadedAssetBundle(const std::string& assetBundleName,
                                                                std::string& error) const;
    [[nodiscard]] const LoadedAssetBundle* GetLoadedAssetBundle(const std::string& assetBundleName) const;
    // Releases the bundle of a main asset (and, with its last reference, its dependencies).
    void UnloadAssetMainAssetBundle(const std::string& assetName);
    // Releases one reference; the last one closes the bundle (objects loaded
    // from it stay usable) and gives back the references it took on its dependencies.
    void UnloadAssetBundleInternal(const std::string& assetBundleName);
    // Gives back the references a bundle took on its dependencies.
    void UnloadAssetDependencies(const std::string& assetBundleName);
    void ForceUnloadAllLoadedAssetBundles(bool unloadAllLoadedObjects);
    [[nodiscard]] std::vector<std::string> GetAssetBundleAllDependencies(const std::string& assetBundleName) const;
    // The asset names of the dependencies of a main asset's bundle, in manifest
    // order; throws std::invalid_argument for a name that is no main asset.
    [[nodiscard]] std::vector<std::string> GetAssetAllDependencies(const std::string& assetName) const;
    // Opens a main asset's dependencies from their files at once.
    void LoadAssetDependenciesSync(const std::string& assetName);

    // State, for hosts and tests.
    [[nodiscard]] int GetReferencedCount(const std::string& assetBundleName) const;  // 0 when not open
    [[nodiscard]] int GetDownloadingCount() const { return static_cast<int>(m_DownloadingWWWs.size()); }
    [[nodiscard]] int GetWaitingCount() const { return static_cast<int>(m_WaitingAssetBundles.size()); }
    [[nodiscard]] bool IsDownloading(const std::string& assetBundleName) const;
    [[nodiscard]] bool IsWaiting(const std::string& assetBundleName) const;
    [[nodiscard]] bool IsInError(const std::string& assetBundleName) const;
    [[nodiscard]] int GetProgressiveOperationCount() const { return static_cast<int>(m_ProgressiveOperations.size()); }
    // A failed repair download is made again after this wait, doubled per failure up to `longest`.
    void SetRepairRetryDelays(std::chrono::milliseconds first, std::chrono::milliseconds longest);

    // --- operations -------------------------------------------------------------------------------
    // Each takes a reference to the bundle and answers the operation the
    // manager polls, or null after logging. An equal request while one is
    // polled answers that same operation.
    std::shared_ptr<AssetBundleLoadAssetOperation> LoadAssetAsync(const std::string& assetBundleName,
                                                                  const std::string& assetName,
                                                                  engine::AssetFilter type);
    std::shared_ptr<AssetBundleLoadAssetOperation> LoadMainAssetAsync(const std::string& assetName,
                                                                      engine::AssetFilter type);
    std::shared_ptr<AssetBundleLoadAssetOperation> LoadMainAssetAsync(const std::string& assetName,
                                                                      const std::string& embeddedAssetName,
                                                                      engine::AssetFilter type);
    std::shared_ptr<AssetBundleLoadAllAssetsOperationFull> LoadAllAssetsAsync(const std::string& assetName,
                                                                              engine::AssetFilter type);
    std::shared_ptr<AssetBundleLoadLevelOperation> LoadLevelAsync(const std::string& levelName, Flag isAdditive);
    std::shared_ptr<AssetBundleLoadLevelOperation> LoadLevelAsync(const std::string& assetName,
                                                                  const std::string& levelName, Flag isAdditive);

    // --- callback forms (routines on this component; autoUnload releases the bundle afterwards)
    void LoadObjectAsync(const std::string& assetName, ObjectCallback completedAction);
    void LoadObjectAsync(const std::string& assetName, Flag autoUnload, ObjectCallback completedAction);
    void LoadObjectAsync(const std::string& assetName, const std::string& embeddedAssetName,
                         ObjectCallback completedAction);
    void LoadObjectAsync(const std::string& assetName, const std::string& embeddedAssetName, Flag autoUnload,
                         ObjectCallback completedAction);
    void LoadAllObjectsAsync(const std::string& assetName, engine::AssetFilter type, ObjectsCallback completedAction);
    void LoadAllObjectsAsync(const std::string& assetName, Flag autoUnload, engine::AssetFilter type,
                             ObjectsCallback completedAction);
    // Scenes: the callback says whether the scene was loaded.
    void LoadLevelAsync(const std::string& levelName, Flag isAdditive, LevelCallback completedAction);
    void LoadLevelAsync(const std::string& assetName, const std::string& levelName, Flag isAdditive,
                        LevelCallback completedAction);
    void LoadLevelAsync(const std::string& levelName, Flag isAdditive, Flag autoUnload, LevelCallback completedAction);
    void LoadLevelAsync(const std::string& assetName, const std::string& levelName, Flag isAdditive, Flag autoUnload,
                        LevelCallback completedAction);
    // With progress: (false, p) once per frame while loading, then (true, 1), or (false, 0) on failure.
    void LoadLevelAsync(const std::string& levelName, Flag isAdditive, LevelProgressCallback completedAction);
    void LoadLevelAsync(const std::string& assetName, const std::string& levelName, Flag isAdditive,
                        LevelProgressCallback completedAction);
    void LoadLevelAsync(const std::string& levelName, Flag isAdditive, Flag autoUnload,
                        LevelProgressCallback completedAction);
    void LoadLevelAsync(const std::string& assetName, const std::string& levelName, Flag isAdditive, Flag autoUnload,
                        LevelProgressCallback completedAction);
    // Audio clips (an audio asset, named by the MD5 of "<asset>.<embedded>").
    void LoadAudioClipAsync(const std::string& assetName, ObjectCallback completedAction);
    void LoadAudioClipAsync(const std::string& assetName, const std::string& embeddedAssetName,
                            ObjectCallback completedAction);
    void LoadAudioClipAsync(const std::string& assetName, const std::string& embeddedAssetName, Flag autoUnload,
                            ObjectCallback completedAction);

    // The routines behind the callback forms, for callers that run them on their own behaviour.
    engine::Routine LoadObjectCoroutine(std::string assetName, std::string embeddedAssetName, bool autoUnload,
                                        ObjectCallback completedAction);
    engine::Routine LoadAllObjectsCoroutine(std::string assetName, bool autoUnload, engine::AssetFilter type,
                                            ObjectsCallback completedAction);
    engine::Routine LoadLevelCoroutine(std::string assetName, std::string levelName, bool isAdditive, bool autoUnload,
                                       LevelCallback completedAction);
    engine::Routine LoadLevelCoroutine(std::string assetName, std::string levelName, bool isAdditive, bool autoUnload,
                                       LevelProgressCallback completedAction);

    // --- synchronous forms (open files at once on the calling thread)
    [[nodiscard]] engine::LoadedAsset LoadAssetSync(const std::string& assetName, Flag autoUnload,
                                                    engine::AssetFilter type = engine::AssetFilter::Any());
    [[nodiscard]] engine::LoadedAsset LoadAssetSync(const std::string& assetName,
                                                    const std::string& embeddedAssetName, Flag autoUnload,
                                                    engine::AssetFilter type = engine::AssetFilter::Any());
    template <typename T>
    [[nodiscard]] std::shared_ptr<T> LoadAssetSync(const std::string& assetName, Flag autoUnload) {
        return LoadAssetSync(assetName, autoUnload, engine::AssetFilter::Of<T>()).template As<T>();
    }
    template <typename T>
    [[nodiscard]] std::shared_ptr<T> LoadAssetSync(const std::string& assetName, const std::string& embeddedAssetName,
                                                   Flag autoUnload) {
        return LoadAssetSync(assetName, embeddedAssetName, autoUnload, engine::AssetFilter::Of<T>()).template As<T>();
    }
    // With the dependencies opened first.
    [[nodiscard]] engine::LoadedAsset LoadMainAssetSync(const std::string& assetName, const std::string& embeddedAssetName,
                                                        Flag autoUnload = true,
                                                        engine::AssetFilter type = engine::AssetFilter::Any());
    template <typename T>
    [[nodiscard]] std::shared_ptr<T> LoadMainAssetSync(const std::string& assetName, Flag autoUnload = true) {
        return LoadMainAssetSync(assetName, assetName, autoUnload, engine::AssetFilter::Of<T>()).template As<T>();
    }
    template <typename T>
    [[nodiscard]] std::shared_ptr<T> LoadMainAssetSync(const std::string& assetName,
                                                       const std::string& embeddedAssetName, Flag autoUnload = true) {
        return LoadMainAssetSync(assetName, embeddedAssetName, autoUnload, engine::AssetFilter::Of<T>()).template As<T>();
    }
    // Audio at once: named by the MD5 of the asset name (of "<asset>.<embedded>" in the two-name form).
    [[nodiscard]] engine::LoadedAsset LoadAudioClip(const std::string& assetName);
    [[nodiscard]] engine::LoadedAsset LoadAudioClip(const std::string& assetName, const std::string& embeddedAssetName);

    // --- batch loading ---------------------------------------------------------------------------
    // Main asset name -> embedded names; ordered as given.
    using BatchNames = std::vector<std::pair<std::string, std::vector<std::string>>>;
    void InitializeBatchLoadingSetUp(const BatchNames& assetNameDict, BatchProgressCallback batchLoadingProgressAction,
                                     BatchStepCallback batchLoadingStepFinishedAction,
                                     BatchEndCallback batchLoadingEndAction);
    void SetBatchLoadingAssetNameDict(const BatchNames& assetNameDict);
    void SetBatchLoadingAssetNameList(const std::vector<std::string>& assetNameList);
    void SetBatchLoadingEmbeddedAssetNameList(std::vector<std::string> embededAssetNameList);
    void ResetBatchLoadingSetUp();
    [[nodiscard]] float GetAssetBundleBatchLoadingProgress() const;
    [[nodiscard]] float GetEmbeddedAssetBatchLoadingProgress() const;
    void CallBatchLoadingProgressAction();
    void CallBatchLoadingStepFinishedAction(const std::string& embeddedAssetName, const engine::LoadedAsset& asset);
    void CallBatchLoadingEndAction();
    [[nodiscard]] bool IsBatchLoadingSetted() const { return m_IsBatchLoadingSetted; }
    [[nodiscard]] std::int64_t GetBatchLoadingAssetBundleSize() const { return m_BatchLoadingAssetBundleSize; }

    // The host may set these itself after SetBatchLoadingAssetNameDict.
    BatchProgressCallback m_BatchLoadingProgressAction;
    BatchStepCallback m_BatchLoadingStepFinishedAction;
    BatchEndCallback m_BatchLoadingEndAction;

protected:
    friend class AssetBundleLoadAssetOperationFull;
    friend class AssetBundleLoadAllAssetsOperationFull;
    friend class AssetBundleLoadLevelOperation;

    // The per-frame poll.
    void Update() override;
    // Closes every open bundle together with what was loaded from it.
    void OnDestroy() override;

    // The device file of a bundle; throws std::invalid_argument for a bundle missing from the asset list.
    [[nodiscard]] std::string GetAssetBundleFilePath(const std::string& assetBundleName) const;

    // One repair of a bundle that did not open from its device file.
    struct Repair {
        std::shared_ptr<web::WebRequest> request;  // null while waiting for the next attempt
        std::chrono::steady_clock::time_point nextAttempt{};
        std::chrono::milliseconds delay{0};
        bool lastAttemptFailed = false;
        bool possible = true;  // false when no repair request can be made for the bundle
    };

    int m_MaxDownloadingWWWCount = 10;
    std::deque<WaitingAssetBundle> m_WaitingAssetBundles;
    std::map<std::string, std::string> m_WaitingDownloadAssetBundles;
    std::map<std::string, LoadedAssetBundle> m_LoadedAssetBundles;
    std::map<std::string, std::shared_ptr<engine::AssetBundleCreateRequest>> m_DownloadingWWWs;
    std::map<std::string, int> m_DownloadingWWWReferencedCounts;
    std::map<std::string, std::string> m_DownloadingErrors;
    std::map<std::string, std::vector<std::string>> m_Dependencies;
    std::map<std::string, Repair> m_ErrorRepairWWWs;
    std::vector<std::string> m_LoadedAssetBunldeNameList;
    std::map<std::string, std::shared_ptr<AssetBundleLoadOperation>> m_ProgressiveOperations;
    std::vector<std::string> m_LoadedAssetBunldeEmbeddedAssetNameList;
    std::vector<std::string> keysToRemove;
    std::vector<std::string> keysToError;

    bool m_IsBatchLoadingSetted = false;
    std::int64_t m_BatchLoadingAssetBundleSize = 0;
    std::vector<std::string> m_BatchLoadingAssetBundleNameList;
    std::vector<std::string> m_BatchLoadingEmbeddedAssetNameList;
    std::map<std::string, std::string> m_BatchLoadingEmbeddedAssetNameDict;

private:
    template <typename Op, typename... Args>
    std::shared_ptr<Op> StartOperation(const std::string& key, const std::string& bundle, Args&&... args);
    std::shared_ptr<AssetBundleLoadLevelOperation> StartLevel(const std::string& assetName,
                                                              const std::string& levelName, bool isAdditive);
    void StartFileLoad(const std::string& assetBundleName, const std::string& path);
    void EnterOpened(const std::string& assetBundleName, std::shared_ptr<engine::AssetBundle> bundle);
    void PollRepairs();
    void StartRepair(const std::string& assetBundleName, Repair& repair);
    void PollOperations();
    void NotifyDone(AssetBundleLoadOperation& operation);
    // Opens a bundle's file at once and enters it with count 1; null when it does not open.
    const LoadedAssetBundle* OpenSync(const std::string& assetBundleName);
    void FinishAllObjects(AssetBundleLoadAllAssetsOperationFull& operation, const std::string& assetName,
                          bool autoUnload, const ObjectsCallback& completedAction);
    engine::Routine LoadAudioClipCoroutine(std::string assetName, std::string embeddedAssetName, bool autoUnload,
                                           ObjectCallback completedAction);

    // Counts changes of what GetLoadedAssetBundle answers (opened, closed, errors, repairs, dependencies).
    void BundleStateChanged() { ++bundleState_; }
    std::uint64_t bundleState_ = 0;
    // The poll has nothing to do while no bundle changed, no operation was
    // added and none has a load under way.
    std::uint64_t polledState_ = ~std::uint64_t{0};
    bool operationsActive_ = true;
    std::vector<std::string> loadingScratch_;  // reused each frame
    std::chrono::milliseconds repairFirstDelay_{1000};
    std::chrono::milliseconds repairLongestDelay_{30000};
};

}  // namespace AssetBundles
