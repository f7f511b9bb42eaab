#include "resources/ResourceManager.h"

#include "resources/AssetBundleUtility.h"
#include "resources/LuaHelper.h"
#include "runtime/engine/Prefab.h"

namespace AssetBundles {

ResourceManager::ResourceManager()
    : remote_(std::make_unique<RemoteResourceCache>(*this, [this] {
          std::string base = baseUrl.empty() ? m_BaseServerDownloadingURL : baseUrl;
          return base + "/" + Utility::ToLower(m_GameName);
      })) {}

ResourceManager::~ResourceManager() = default;

void ResourceManager::InstallModuleAssetSourceLookup() {
    Pellorin::UIAsset::SetModuleAssetSourceLookup(
        [](const std::string& moduleName) -> std::shared_ptr<Pellorin::IModuleAssetSource> {
            const auto& managers = Kestrune::LuaHelper::managers();
            if (!managers) return nullptr;
            return managers->GetResourceManager(moduleName);
        });
}

void ResourceManager::LoadPrefabAsync(const std::string& bundleName, const std::string& assetName,
                                      PrefabCallback callback) {
    LoadAssetAsync(bundleName, assetName, false, engine::AssetFilter::Of<engine::Prefab>(),
                   ObjectCallback([callback = std::move(callback)](engine::LoadedAsset asset) {
                       if (callback) callback(asset.As<engine::Prefab>());
                   }));
}

void ResourceManager::SetModuleName(const std::string& moduleName) {
    if (!m_VersionValidation) m_GameName = moduleName;
}

void ResourceManager::Validation(const std::string& baseSeverPath, const std::string& gameName, int,
                                 std::int64_t filterWaitingUpdateSize, int progressCount) {
    Validation(baseSeverPath, gameName, filterWaitingUpdateSize, progressCount);
}

void ResourceManager::InitializeBatchLoadSetUp(const BatchNames& assetNames, engine::Delegate<void(float)> progress,
                                               BatchStepCallback step, BatchEndCallback end,
                                               float assetBundleLoadingProgressRatio,
                                               float embeddedAssetLoadingProgressRatio) {
    SetBatchLoadingAssetNameDict(assetNames);
    m_BatchLoadingProgressAction = BatchProgressCallback(
        [progress, assetBundleLoadingProgressRatio, embeddedAssetLoadingProgressRatio](float bundles, float assets) {
            if (progress)
                progress(assetBundleLoadingProgressRatio * bundles + embeddedAssetLoadingProgressRatio * assets);
        });
    m_BatchLoadingStepFinishedAction = BatchStepCallback(
        [this, step](const std::string& main, const std::string& embedded, engine::LoadedAsset object) {
            AddLoadedAsset(main, embedded, object);
            if (step) step(main, embedded, object);
        });
    m_BatchLoadingEndAction = BatchEndCallback([this, end] {
        ResetBatchLoadingSetUp();
        if (end) end();
    });
}

void ResourceManager::LoadAsset(const std::string& assetName, ObjectCallback callback) {
    LoadAssetAsync(assetName, assetName, true, engine::AssetFilter::Any(), std::move(callback));
}

void ResourceManager::LoadAsset(const std::string& assetName, const std::string& embeddedAssetName,
                                ObjectCallback callback) {
    LoadAssetAsync(assetName, embeddedAssetName, true, engine::AssetFilter::Any(), std::move(callback));
}

void ResourceManager::LoadAsset(const std::string& assetName, Flag autoUnload, ObjectCallback callback) {
    LoadAssetAsync(assetName, assetName, autoUnload, engine::AssetFilter::Any(), std::move(callback));
}

void ResourceManager::LoadAsset(const std::string& assetName, const std::string& embeddedAssetName, Flag autoUnload,
                                ObjectCallback callback) {
    LoadAssetAsync(assetName, embeddedAssetName, autoUnload, engine::AssetFilter::Any(), std::move(callback));
}

void ResourceManager::LoadAsset(const std::string& assetName, const std::string& embeddedAssetName, Flag autoUnload,
                                engine::AssetFilter type, ObjectCallback callback) {
    LoadAssetAsync(assetName, embeddedAssetName, autoUnload, type, std::move(callback));
}

void ResourceManager::LoadAllAssets(const std::string& assetName, engine::AssetFilter type, ObjectsCallback callback) {
    LoadAllAssetsAsync(assetName, true, type, std::move(callback));
}

void ResourceManager::LoadAllAssets(const std::string& assetName, Flag autoUnload, engine::AssetFilter type,
                                    ObjectsCallback callback) {
    LoadAllAssetsAsync(assetName, autoUnload, type, std::move(callback));
}

void ResourceManager::LoadScene(const std::string& levelName, Flag isAdditive, LevelProgressCallback callback) {
    LoadLevelAsync(levelName, levelName, isAdditive, true, std::move(callback));
}

void ResourceManager::LoadScene(const std::string& assetName, const std::string& levelName, Flag isAdditive,
                                LevelProgressCallback callback) {
    LoadLevelAsync(assetName, levelName, isAdditive, true, std::move(callback));
}

void ResourceManager::LoadScene(const std::string& levelName, Flag isAdditive, Flag autoUnload,
                                LevelProgressCallback callback) {
    LoadLevelAsync(levelName, levelName, isAdditive, autoUnload, std::move(callback));
}

void ResourceManager::UnloadAssetBundle(const std::string& assetName) {
    auto cached = loadedObjectDict.find(assetName);
    if (cached == loadedObjectDict.end()) return;
    const std::size_t count = cached->second.size();
    for (std::size_t i = 0; i < count; ++i) UnloadAssetMainAssetBundle(assetName);
}

bool ResourceManager::CheckResourceLocalCache(const std::string& relativeUrl) const {
    return remote_->CheckResourceLocalCache(relativeUrl);
}

bool ResourceManager::IsResourceLoading(const std::string& relativeUrl) const {
    return remote_->IsResourceLoading(relativeUrl);
}

int ResourceManager::GetLoadingResourceCount() const { return remote_->GetLoadingResourceCount(); }

engine::LoadedAsset ResourceManager::GetResourceObject(const std::string& relativeUrl) const {
    return remote_->GetResourceObject(relativeUrl);
}

void ResourceManager::UnloadResource(const std::string& relativeUrl) { remote_->UnloadResource(relativeUrl); }

void ResourceManager::LoadTextAssetResource(const std::string& relativeUrl,
                                            engine::Delegate<void(std::shared_ptr<TextAssetBuffer>)> finish,
                                            RemoteResourceCache::ProgressCallback progress) {
    remote_->LoadTextAssetResource(relativeUrl, std::move(finish), std::move(progress));
}

void ResourceManager::LoadTextureResource(const std::string& relativeUrl,
                                          engine::Delegate<void(std::shared_ptr<engine::Texture2D>)> finish,
                                          RemoteResourceCache::ProgressCallback progress) {
    remote_->LoadTextureResource(relativeUrl, std::move(finish), std::move(progress));
}

void ResourceManager::LoadAudioClipResource(const std::string& relativeUrl, RemoteResourceCache::FinishCallback finish,
                                            RemoteResourceCache::ProgressCallback progress) {
    remote_->LoadAudioClipResource(relativeUrl, std::move(finish), std::move(progress));
}

}  // namespace AssetBundles
