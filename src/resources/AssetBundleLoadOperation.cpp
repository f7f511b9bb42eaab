/*
 * Waits for a bundle to open and then starts the engine's load of one asset, all assets or a scene
 * from it. Update asks the manager for the bundle, which is given out once its dependencies are
 * open too; the request made from it then answers for completion, progress and result. Before
 * that, a bundle error ends the wait through IsDone with no result. Update still answers true in
 * that case, so the manager goes on polling and the load can start later if the bundle opens after
 * all.
 */
#include "resources/AssetBundleLoadOperation.h"

#include "resources/AssetBundleManager.h"
#include "runtime/engine/Debug.h"

namespace AssetBundles {

namespace {

// A bundle error ends the waiting of a load; it is logged once per operation.
bool ReportError(const std::string& error, bool& reported) {
    if (error.empty()) return false;
    // The flag belongs to the operation, so repeated IsDone calls add no further log lines, even
    // if the error text changes later.
    if (!reported) {
        engine::Debug::LogError(error);
        reported = true;
    }
    return true;
}

}  // namespace

// --- one asset ------------------------------------------------------------------------------------

AssetBundleLoadAssetOperationFull::AssetBundleLoadAssetOperationFull(AssetBundleManager& manager,
                                                                     std::string bundleName, std::string assetName,
                                                                     engine::AssetFilter type)
    : m_AssetBundleManager(&manager),
      m_AssetBundleName(std::move(bundleName)),
      m_AssetName(std::move(assetName)),
      m_Type(type) {}

// True means still waiting for the bundle, false that the load has been started. The request is
// made once, so a poll after the start returns here at once and starts no second load.
bool AssetBundleLoadAssetOperationFull::Update() {
    if (m_Request) return false;
    auto* bundle = m_AssetBundleManager->GetLoadedAssetBundle(m_AssetBundleName, m_DownloadingError);
    if (!bundle) return true;
    m_Request = engine::BundleAssetLoader::LoadAssetAsync(bundle->m_AssetBundle, m_AssetName, m_Type);
    return false;
}

// After the start the request alone decides. Before it a bundle error counts as done, so those who
// wait do not hang.
bool AssetBundleLoadAssetOperationFull::IsDone() {
    if (m_Request) return m_Request->isDone();
    return ReportError(m_DownloadingError, errorReported_);
}

float AssetBundleLoadAssetOperationFull::GetProgress() { return m_Request ? m_Request->progress() : 0.0f; }

// IsDone has to be asked as well, because GetAsset is also empty while the load is still running.
bool AssetBundleLoadAssetOperationFull::IsFailed() { return IsDone() && !GetAsset(); }

engine::LoadedAsset AssetBundleLoadAssetOperationFull::GetAsset() {
    if (m_Request && m_Request->isDone()) return m_Request->asset();
    return {};
}

// --- all assets -----------------------------------------------------------------------------------

AssetBundleLoadAllAssetsOperationFull::AssetBundleLoadAllAssetsOperationFull(AssetBundleManager& manager,
                                                                             std::string bundleName,
                                                                             std::string assetName,
                                                                             engine::AssetFilter type)
    : m_AssetBundleManager(&manager),
      m_AssetBundleName(std::move(bundleName)),
      m_AssetName(std::move(assetName)),
      m_Type(type) {}

// Waits as the single-asset form does, but the request gets no name: the filter alone picks the
// assets, and m_AssetName only serves GetAssetName.
bool AssetBundleLoadAllAssetsOperationFull::Update() {
    if (m_Request) return false;
    auto* bundle = m_AssetBundleManager->GetLoadedAssetBundle(m_AssetBundleName, m_DownloadingError);
    if (!bundle) return true;
    m_Request = engine::BundleAssetLoader::LoadAllAssetsAsync(bundle->m_AssetBundle, m_Type);
    return false;
}

bool AssetBundleLoadAllAssetsOperationFull::IsDone() {
    if (m_Request) return m_Request->isDone();
    return ReportError(m_DownloadingError, errorReported_);
}

float AssetBundleLoadAllAssetsOperationFull::GetProgress() { return m_Request ? m_Request->progress() : 0.0f; }

bool AssetBundleLoadAllAssetsOperationFull::IsFailed() { return IsDone() && !GetAssets(); }

engine::LoadedAsset AssetBundleLoadAllAssetsOperationFull::GetAsset() {
    if (m_Request && m_Request->isDone()) return m_Request->asset();
    return {};
}

// No value covers both a load still running and one ended by a bundle error; IsFailed tells them
// apart through IsDone.
std::optional<std::vector<engine::LoadedAsset>> AssetBundleLoadAllAssetsOperationFull::GetAssets() {
    if (m_Request && m_Request->isDone()) return m_Request->allAssets();
    return std::nullopt;
}

// --- a scene --------------------------------------------------------------------------------------

AssetBundleLoadLevelOperation::AssetBundleLoadLevelOperation(AssetBundleManager& manager, std::string bundleName,
                                                             std::string levelName, bool isAdditive)
    : m_AssetBundleManager(&manager),
      m_AssetBundleName(std::move(bundleName)),
      m_LevelName(std::move(levelName)),
      m_IsAdditive(isAdditive) {}

bool AssetBundleLoadLevelOperation::Update() {
    if (m_Request) return false;
    auto* bundle = m_AssetBundleManager->GetLoadedAssetBundle(m_AssetBundleName, m_DownloadingError);
    if (!bundle) return true;
    m_Request = engine::BundleAssetLoader::LoadSceneAsync(
        *bundle->m_AssetBundle, m_LevelName, m_IsAdditive ? engine::LoadSceneMode::Additive : engine::LoadSceneMode::Single);
    return false;
}

bool AssetBundleLoadLevelOperation::IsDone() {
    if (m_Request) return m_Request->isDone();
    return ReportError(m_DownloadingError, errorReported_);
}

float AssetBundleLoadLevelOperation::GetProgress() { return m_Request ? m_Request->progress() : 0.0f; }

// A scene gives no object to test, so the request itself is asked. Being done without a request
// means that a bundle error ended the wait.
bool AssetBundleLoadLevelOperation::IsFailed() {
    if (!IsDone()) return false;
    return !m_Request || m_Request->failed();
}

}  // namespace AssetBundles
