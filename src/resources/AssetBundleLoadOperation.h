#pragma once
// Load operations of a module's bundle loader: one asset, all assets of a
// bundle, or a scene. Each waits until its bundle (and the bundles it depends
// on) is open, then starts the engine's asynchronous load. The manager polls
// them once per frame (Update); routines co_await them (keepWaiting), and
// callers read the result once IsDone answers true.
#include <optional>
#include <string>
#include <vector>

#include "runtime/assets/BundleAssetLoader.h"
#include "runtime/engine/AsyncOperation.h"
#include "runtime/engine/Scene.h"

namespace AssetBundles {

class AssetBundleManager;

class AssetBundleLoadOperation {
public:
    virtual ~AssetBundleLoadOperation() = default;

    // The routine's step: it keeps waiting while the operation is not done.
    [[nodiscard]] bool keepWaiting() { return !IsDone(); }

    // Called by the manager each frame; true while the operation still waits
    // for its bundle (it then stays in the manager's poll).
    virtual bool Update() = 0;
    virtual bool IsDone() = 0;
    // 0..1 of the engine load; 0 before it started.
    [[nodiscard]] virtual float GetProgress() = 0;
    // Done without a result: the bundle had an error, or the engine load failed.
    [[nodiscard]] virtual bool IsFailed() = 0;
    // The bundle's error seen on the last Update (empty when none).
    [[nodiscard]] const std::string& GetDownloadingError() const { return m_DownloadingError; }

protected:
    std::string m_DownloadingError;
    bool errorReported_ = false;
};

class AssetBundleLoadAssetOperation : public AssetBundleLoadOperation {
public:
    // The loaded asset when done (empty before, or when nothing of the asked type loaded).
    [[nodiscard]] virtual engine::LoadedAsset GetAsset() = 0;
    template <typename T>
    [[nodiscard]] std::shared_ptr<T> GetAsset() {
        return GetAsset().As<T>();
    }
    // The name the asset was asked by (the embedded name).
    [[nodiscard]] virtual const std::string& GetAssetName() const = 0;
};

// One asset of a bundle.
class AssetBundleLoadAssetOperationFull : public AssetBundleLoadAssetOperation {
public:
    AssetBundleLoadAssetOperationFull(AssetBundleManager& manager, std::string bundleName, std::string assetName,
                                      engine::AssetFilter type);

    bool Update() override;
    bool IsDone() override;
    [[nodiscard]] float GetProgress() override;
    [[nodiscard]] bool IsFailed() override;
    [[nodiscard]] engine::LoadedAsset GetAsset() override;
    [[nodiscard]] const std::string& GetAssetName() const override { return m_AssetName; }

protected:
    AssetBundleManager* m_AssetBundleManager;
    std::string m_AssetBundleName;
    std::string m_AssetName;
    engine::AssetFilter m_Type;
    std::shared_ptr<engine::AssetBundleRequest> m_Request;
};

// Every asset of a bundle (of the asked type).
class AssetBundleLoadAllAssetsOperationFull : public AssetBundleLoadAssetOperation {
public:
    AssetBundleLoadAllAssetsOperationFull(AssetBundleManager& manager, std::string bundleName, std::string assetName,
                                          engine::AssetFilter type);

    bool Update() override;
    bool IsDone() override;
    [[nodiscard]] float GetProgress() override;
    [[nodiscard]] bool IsFailed() override;
    // The first loaded asset.
    [[nodiscard]] engine::LoadedAsset GetAsset() override;
    [[nodiscard]] const std::string& GetAssetName() const override { return m_AssetName; }
    // Every loaded asset once done; empty (no value) before and on failure.
    [[nodiscard]] std::optional<std::vector<engine::LoadedAsset>> GetAssets();

protected:
    AssetBundleManager* m_AssetBundleManager;
    std::string m_AssetBundleName;
    std::string m_AssetName;  // the main asset name the load was asked by
    engine::AssetFilter m_Type;
    std::shared_ptr<engine::AssetBundleRequest> m_Request;
};

// A scene of a bundle, loaded into the engine replacing the open scenes or added to them.
class AssetBundleLoadLevelOperation : public AssetBundleLoadOperation {
public:
    AssetBundleLoadLevelOperation(AssetBundleManager& manager, std::string bundleName, std::string levelName,
                                  bool isAdditive);

    bool Update() override;
    bool IsDone() override;
    [[nodiscard]] float GetProgress() override;
    [[nodiscard]] bool IsFailed() override;
    [[nodiscard]] const std::string& GetLevelName() const { return m_LevelName; }

protected:
    AssetBundleManager* m_AssetBundleManager;
    std::string m_AssetBundleName;
    std::string m_LevelName;
    bool m_IsAdditive;
    std::shared_ptr<engine::AsyncOperation> m_Request;
};

}  // namespace AssetBundles
