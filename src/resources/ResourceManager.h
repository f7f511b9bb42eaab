#pragma once
// One per module, on the child of "Managers" named "ResourceManager(<module>)":
// the one object through which native code and the module's scripts update
// the module's content (the update run it inherits), load assets, packages
// and scenes from its bundles (the loader and cache it inherits), and fetch
// remote files by URL (its RemoteResourceCache).
//
//   rm->LoadAsset("UI", "Panel", true, [](engine::LoadedAsset panel) { ... });
//   rm->LoadScene("Scenes", "Garden", false, [](bool done, float progress) { ... });
#include <cstdint>
#include <memory>
#include <string>

#include "framework/UIAsset.h"
#include "resources/ABManager.h"
#include "resources/RemoteResourceCache.h"

namespace AssetBundles {

class ResourceManager : public ABManager, public Pellorin::IModuleAssetSource {
public:
    ResourceManager();
    ~ResourceManager() override;

    // Lets UIAsset's asynchronous Clone find a module's manager: module name ->
    // the manager Managers holds for it (none before the start-up command has
    // stored Managers, or for a module without one). Looked up at each clone.
    static void InstallModuleAssetSourceLookup();

    // A view template of a package, kept loaded (no automatic unload); null when not found.
    void LoadPrefabAsync(const std::string& bundleName, const std::string& assetName,
                         PrefabCallback callback) override;

    using AssetBundleValidationOperation::Validation;

    // Remote base of this module's loose files; empty means the server base of the update run.
    std::string baseUrl;

    // The module this manager serves, before any update run has named it.
    void SetModuleName(const std::string& moduleName);

    // The update run with a module id: the same run as without it.
    void Validation(const std::string& baseSeverPath, const std::string& gameName, int moduleId,
                    std::int64_t filterWaitingUpdateSize, int progressCount);

    // Batch loading for a host: progress reports mix package and asset progress
    // by the two ratios; each finished asset is cached before the step callback;
    // the end resets the batch before the end callback.
    void InitializeBatchLoadSetUp(const BatchNames& assetNames, engine::Delegate<void(float)> progress,
                                  BatchStepCallback step, BatchEndCallback end, float assetBundleLoadingProgressRatio,
                                  float embeddedAssetLoadingProgressRatio);

    // Assets (autoUnload true unless given; any engine type unless given).
    void LoadAsset(const std::string& assetName, ObjectCallback callback);
    void LoadAsset(const std::string& assetName, const std::string& embeddedAssetName, ObjectCallback callback);
    void LoadAsset(const std::string& assetName, Flag autoUnload, ObjectCallback callback);
    void LoadAsset(const std::string& assetName, const std::string& embeddedAssetName, Flag autoUnload,
                   ObjectCallback callback);
    void LoadAsset(const std::string& assetName, const std::string& embeddedAssetName, Flag autoUnload,
                   engine::AssetFilter type, ObjectCallback callback);
    void LoadAllAssets(const std::string& assetName, engine::AssetFilter type, ObjectsCallback callback);
    void LoadAllAssets(const std::string& assetName, Flag autoUnload, engine::AssetFilter type,
                       ObjectsCallback callback);
    // Scenes (autoUnload true unless given).
    void LoadScene(const std::string& levelName, Flag isAdditive, LevelProgressCallback callback);
    void LoadScene(const std::string& assetName, const std::string& levelName, Flag isAdditive,
                   LevelProgressCallback callback);
    void LoadScene(const std::string& levelName, Flag isAdditive, Flag autoUnload, LevelProgressCallback callback);
    // Releases one package reference per object cached under the main asset (the objects stay cached).
    void UnloadAssetBundle(const std::string& assetName);

    // --- remote resources (see RemoteResourceCache)
    void SetResourceRemoteBaseUrl(const std::string& url) { baseUrl = url; }
    [[nodiscard]] RemoteResourceCache& remoteResources() { return *remote_; }
    [[nodiscard]] bool CheckResourceLocalCache(const std::string& relativeUrl) const;
    [[nodiscard]] bool IsResourceLoading(const std::string& relativeUrl) const;
    [[nodiscard]] int GetLoadingResourceCount() const;
    [[nodiscard]] engine::LoadedAsset GetResourceObject(const std::string& relativeUrl) const;
    void UnloadResource(const std::string& relativeUrl);
    void LoadTextAssetResource(const std::string& relativeUrl,
                               engine::Delegate<void(std::shared_ptr<TextAssetBuffer>)> finish,
                               RemoteResourceCache::ProgressCallback progress = nullptr);
    void LoadTextureResource(const std::string& relativeUrl,
                             engine::Delegate<void(std::shared_ptr<engine::Texture2D>)> finish,
                             RemoteResourceCache::ProgressCallback progress = nullptr);
    void LoadAudioClipResource(const std::string& relativeUrl, RemoteResourceCache::FinishCallback finish,
                               RemoteResourceCache::ProgressCallback progress = nullptr);

private:
    std::unique_ptr<RemoteResourceCache> remote_;
};

}  // namespace AssetBundles
