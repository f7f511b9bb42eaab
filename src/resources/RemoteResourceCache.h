#pragma once
// Loose files of a module fetched by a URL relative to its remote folder:
// texts, pictures and audio clips. Each loaded object is kept in memory by
// that URL, a copy of the downloaded bytes goes to the device cache (shared
// by all modules, "<persistent data>/cache/<MD5 of the remote URL>"), and
// equal requests share one transfer, so a later run reads the device copy
// instead of the network. Each ResourceManager owns one; its routines run on
// the manager's component.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/assets/BundleAssetLoader.h"
#include "runtime/assets/Texture2D.h"
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Delegate.h"
#include "runtime/engine/Object.h"
#include "runtime/engine/Routine.h"
#include "runtime/web/WebRequest.h"

namespace AssetBundles {

// The kind of a remote resource.
enum class DownloadHandlerType { TextAsset = 0, Texture = 1, AudioClip = 2 };

// The result of a text load: the downloaded bytes and the same bytes as UTF-8 text.
class TextAssetBuffer final : public engine::Object {
public:
    TextAssetBuffer(std::vector<std::uint8_t> data, std::string decoded);

    std::vector<std::uint8_t> bytes;
    std::string text;
};

class RemoteResourceCache {
public:
    using FinishCallback = engine::Delegate<void(engine::LoadedAsset)>;
    using ProgressCallback = engine::Delegate<void(float)>;
    // The remote folder of the module ("<base>/<module lower-cased>"), asked for each request.
    using RemoteRoot = std::function<std::string()>;

    static constexpr const char* cachePath = "cache";

    // `host` runs the routines; it must outlive this cache.
    RemoteResourceCache(engine::Behaviour& host, RemoteRoot remoteRoot);
    ~RemoteResourceCache();
    RemoteResourceCache(const RemoteResourceCache&) = delete;
    RemoteResourceCache& operator=(const RemoteResourceCache&) = delete;

    [[nodiscard]] bool CheckResourceLocalCache(const std::string& relativeUrl) const;
    [[nodiscard]] bool IsResourceLoading(const std::string& relativeUrl) const;
    [[nodiscard]] int GetLoadingResourceCount() const;
    [[nodiscard]] engine::LoadedAsset GetResourceObject(const std::string& relativeUrl) const;
    // Forgets the loaded object (destroying it when it is an engine object); the device copy stays.
    void UnloadResource(const std::string& relativeUrl);

    // Each answers the object of the expected kind, or null (also when the URL
    // was loaded as another kind, or every attempt failed).
    void LoadTextAssetResource(const std::string& relativeUrl,
                               engine::Delegate<void(std::shared_ptr<TextAssetBuffer>)> finish,
                               ProgressCallback progress = nullptr);
    void LoadTextureResource(const std::string& relativeUrl,
                             engine::Delegate<void(std::shared_ptr<engine::Texture2D>)> finish,
                             ProgressCallback progress = nullptr);
    // Audio decoded by the installed audio converter, named by the MD5 of the remote URL.
    void LoadAudioClipResource(const std::string& relativeUrl, FinishCallback finish,
                               ProgressCallback progress = nullptr);
    // Any kind; the finish callback gets the loaded object as it is.
    void LoadResource(const std::string& relativeUrl, DownloadHandlerType kind, FinishCallback finish,
                      ProgressCallback progress);

    [[nodiscard]] std::string GetResourceRemoteUrl(const std::string& relativeUrl) const;
    // The device cache file: inside "<persistent data>/cache/" whatever the URL holds.
    [[nodiscard]] std::string GetResourceLocalCacheFullPath(const std::string& relativeUrl) const;
    [[nodiscard]] std::string GetResourceLocalCacheName(const std::string& relativeUrl) const;
    [[nodiscard]] std::string GetResourceLocalUrl(const std::string& relativeUrl) const;

    // Device copies handed to the thread pool and not yet written (or failed).
    [[nodiscard]] int GetPendingWriteCount() const { return pendingWrites_; }

    // Attempts per transfer and the wait between them (61 and 1 s by default).
    void SetRetryPolicy(int attempts, std::chrono::milliseconds wait);

private:
    // Written once by the thread-pool writer, polled by the transfer routine.
    enum WriteState : std::uint8_t { kPending = 0, kWritten = 1, kFailed = 2 };

    engine::Routine ReadCacheRoutine(std::string relativeUrl, DownloadHandlerType kind, FinishCallback finish,
                                     ProgressCallback progress);
    engine::Routine DownloadRoutine(std::string relativeUrl, DownloadHandlerType kind, FinishCallback finish,
                                    ProgressCallback progress);
    void DownloadResource(const std::string& relativeUrl, DownloadHandlerType kind, FinishCallback finish,
                          ProgressCallback progress);
    [[nodiscard]] static std::shared_ptr<web::WebRequest> GetDownloadHandler(const std::string& url,
                                                                             DownloadHandlerType kind);
    // The object of a finished request; empty (with `error` set) when it does not decode.
    [[nodiscard]] static engine::LoadedAsset GetDownloadHandlerAsset(web::WebRequest& request,
                                                                     DownloadHandlerType kind,
                                                                     const std::string& remoteUrl, std::string& error);
    void AddActions(const std::string& relativeUrl, FinishCallback finish, ProgressCallback progress);
    void InvokeProgressAction(const std::string& relativeUrl, float progress);
    void InvokeFinishAction(const std::string& relativeUrl, const engine::LoadedAsset& object);
    void ClearActions(const std::string& relativeUrl);

    engine::Behaviour& host_;
    RemoteRoot remoteRoot_;
    int attempts_ = 61;
    std::chrono::milliseconds wait_{1000};
    int pendingWrites_ = 0;

    std::map<std::string, std::shared_ptr<web::WebRequest>> downloadingResDict;
    std::map<std::string, std::shared_ptr<web::WebRequest>> loadingResDict;
    std::map<std::string, engine::LoadedAsset> loadedResDict;
    std::map<std::string, std::vector<ProgressCallback>> progressActionDict;
    std::map<std::string, std::vector<FinishCallback>> finishActionDict;
};

}  // namespace AssetBundles
