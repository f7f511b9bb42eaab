/*
 * Answers requests for remote files from memory first, then from a copy on disk, then from the
 * network. Each typed form goes through LoadResource, which answers at once, joins a running
 * transfer or starts a coroutine on the host. Callbacks wait in tables under the relative URL, so
 * one transfer answers all who asked for it. A routine takes its URL out of the running table and
 * stores the object before it calls them. A downloaded object is handed out before its bytes are
 * written to disk on a task, and an unreadable disk copy leads to a download.
 */
#include "resources/RemoteResourceCache.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "framework/Task.h"
#include "resources/AssetBundleUtility.h"
#include "runtime/assets/TextAsset.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/Debug.h"

namespace AssetBundles {

namespace fs = std::filesystem;
using engine::Debug;

TextAssetBuffer::TextAssetBuffer(std::vector<std::uint8_t> data, std::string decoded)
    : bytes(std::move(data)), text(std::move(decoded)) {}

RemoteResourceCache::RemoteResourceCache(engine::Behaviour& host, RemoteRoot remoteRoot)
    : host_(host), remoteRoot_(std::move(remoteRoot)) {}

RemoteResourceCache::~RemoteResourceCache() {
    // Only the running requests are ended here; finish callbacks still waiting go with their table
    // and get no answer.
    for (auto& [url, request] : downloadingResDict) request->Dispose();
    for (auto& [url, request] : loadingResDict) request->Dispose();
}

void RemoteResourceCache::SetRetryPolicy(int attempts, std::chrono::milliseconds wait) {
    // At least one attempt is made: 0 or -2 becomes 1.
    attempts_ = std::max(1, attempts);
    wait_ = wait;
}

// --- addresses ------------------------------------------------------------------------------------

std::string RemoteResourceCache::GetResourceRemoteUrl(const std::string& relativeUrl) const {
    // The root is asked for at each call, so a changed root changes the URL and, through its
    // digest, the name of the cache file. Root "r" and "a/b.png" give "r/a/b.png".
    return remoteRoot_() + "/" + relativeUrl;
}

std::string RemoteResourceCache::GetResourceLocalCacheName(const std::string& relativeUrl) const {
    // A digest of the whole URL: whatever the URL holds, the name stays one plain file name.
    return Utility::MD5Encrypt(GetResourceRemoteUrl(relativeUrl));
}

std::string RemoteResourceCache::GetResourceLocalCacheFullPath(const std::string& relativeUrl) const {
    return engine::Application::persistentDataPath() + "/" + cachePath + "/" + GetResourceLocalCacheName(relativeUrl);
}

std::string RemoteResourceCache::GetResourceLocalUrl(const std::string& relativeUrl) const {
    return Utility::MakeUrl(GetResourceLocalCacheFullPath(relativeUrl));
}

// --- state ----------------------------------------------------------------------------------------

bool RemoteResourceCache::CheckResourceLocalCache(const std::string& relativeUrl) const {
    // The overload with an error code does not throw; a path that can't be examined counts as not
    // cached.
    std::error_code error;
    return fs::is_regular_file(GetResourceLocalCacheFullPath(relativeUrl), error);
}

bool RemoteResourceCache::IsResourceLoading(const std::string& relativeUrl) const {
    // True for a disk read as well as a download. The write to disk after a download no longer
    // counts.
    return loadingResDict.contains(relativeUrl) || downloadingResDict.contains(relativeUrl);
}

int RemoteResourceCache::GetLoadingResourceCount() const {
    return static_cast<int>(downloadingResDict.size() + loadingResDict.size());
}

engine::LoadedAsset RemoteResourceCache::GetResourceObject(const std::string& relativeUrl) const {
    auto found = loadedResDict.find(relativeUrl);
    // An empty asset means "not loaded"; nothing is started by asking.
    return found == loadedResDict.end() ? engine::LoadedAsset() : found->second;
}

void RemoteResourceCache::UnloadResource(const std::string& relativeUrl) {
    auto found = loadedResDict.find(relativeUrl);
    if (found == loadedResDict.end()) return;
    // Destroyed before the erase, since the reference points into the entry. The file on disk
    // stays, so the next load can read it from there.
    if (const auto& object = found->second.object()) engine::Object::Destroy(object);
    loadedResDict.erase(found);
}

// --- typed forms ----------------------------------------------------------------------------------

void RemoteResourceCache::LoadTextAssetResource(const std::string& relativeUrl,
                                                engine::Delegate<void(std::shared_ptr<TextAssetBuffer>)> finish,
                                                ProgressCallback progress) {
    LoadResource(relativeUrl, DownloadHandlerType::TextAsset,
                 FinishCallback([finish](engine::LoadedAsset object) {
                     if (finish) finish(object.As<TextAssetBuffer>());
                 }),
                 std::move(progress));
}

void RemoteResourceCache::LoadTextureResource(const std::string& relativeUrl,
                                              engine::Delegate<void(std::shared_ptr<engine::Texture2D>)> finish,
                                              ProgressCallback progress) {
    LoadResource(relativeUrl, DownloadHandlerType::Texture,
                 FinishCallback([finish](engine::LoadedAsset object) {
                     if (finish) finish(object.As<engine::Texture2D>());
                 }),
                 std::move(progress));
}

void RemoteResourceCache::LoadAudioClipResource(const std::string& relativeUrl, FinishCallback finish,
                                                ProgressCallback progress) {
    LoadResource(relativeUrl, DownloadHandlerType::AudioClip,
                 FinishCallback([finish](engine::LoadedAsset object) {
                     if (!finish) return;
                     // Memory is keyed by URL alone, not by kind: a URL first loaded as text is
                     // answered from that entry here too, and this check turns it into an empty
                     // asset.
                     finish(object && object.kind() == engine::AssetType::Audio ? object : engine::LoadedAsset());
                 }),
                 std::move(progress));
}

// --- loading --------------------------------------------------------------------------------------

void RemoteResourceCache::LoadResource(const std::string& relativeUrl, DownloadHandlerType kind,
                                       FinishCallback finish, ProgressCallback progress) {
    if (auto loaded = loadedResDict.find(relativeUrl); loaded != loadedResDict.end()) {
        // A copy, because a callback may unload this URL and so erase the entry that the iterator
        // points to.
        engine::LoadedAsset object = loaded->second;
        if (progress) progress(1.0f);
        if (finish) finish(object);
        return;
    }
    // No file yet: DownloadResource itself joins a download that is already running, so no check
    // is needed here.
    if (!CheckResourceLocalCache(relativeUrl)) {
        DownloadResource(relativeUrl, kind, std::move(finish), std::move(progress));
        return;
    }
    // With a file present, a read or a download may still be running, for example a download
    // started after a failed read that left the file in place. Joining it avoids a second
    // transfer.
    if (IsResourceLoading(relativeUrl)) {
        AddActions(relativeUrl, std::move(finish), std::move(progress));
        return;
    }
    host_.StartCoroutine(ReadCacheRoutine(relativeUrl, kind, std::move(finish), std::move(progress)));
}

void RemoteResourceCache::DownloadResource(const std::string& relativeUrl, DownloadHandlerType kind,
                                           FinishCallback finish, ProgressCallback progress) {
    if (downloadingResDict.contains(relativeUrl)) {
        AddActions(relativeUrl, std::move(finish), std::move(progress));
        return;
    }
    host_.StartCoroutine(DownloadRoutine(relativeUrl, kind, std::move(finish), std::move(progress)));
}

// The URL and callbacks are taken by value: the coroutine goes on after the caller has returned,
// when references to the caller's strings could be gone.
engine::Routine RemoteResourceCache::ReadCacheRoutine(std::string relativeUrl, DownloadHandlerType kind,
                                                      FinishCallback finish, ProgressCallback progress) {
    AddActions(relativeUrl, finish, progress);
    const std::string localUrl = GetResourceLocalUrl(relativeUrl);
    // The callbacks are registered by now, so the read already running answers them too.
    if (loadingResDict.contains(relativeUrl)) co_return;
    auto request = GetDownloadHandler(localUrl, kind);
    loadingResDict[relativeUrl] = request;
    request->SendWebRequest();
    while (!request->isDone()) {
        InvokeProgressAction(relativeUrl, request->downloadProgress());
        co_await engine::NextFrame{};
    }
    if (progress) progress(1.0f);
    // Taken out before any callback runs, so IsResourceLoading no longer reports this read.
    loadingResDict.erase(relativeUrl);

    std::string error;
    engine::LoadedAsset object;
    if (request->result() == web::Result::Success)
        object = GetDownloadHandlerAsset(*request, kind, GetResourceRemoteUrl(relativeUrl), error);
    else
        error = request->error();
    // Tells a bad copy from a failed read: bytes that arrived but did not decode condemn the file,
    // while other errors say nothing about its content and leave it.
    const bool readButBroken = request->result() == web::Result::Success ||
                               request->result() == web::Result::DataProcessingError;
    request->Dispose();
    if (object) {
        loadedResDict[relativeUrl] = object;
        InvokeFinishAction(relativeUrl, object);
        co_return;
    }
    Debug::LogError("[ERROR] Download resource from local error! " + localUrl + ". error: " + error);
    if (readButBroken) {
        // A copy that does not decode is useless: drop it so the transfer writes a good one.
        std::error_code ignored;
        // A failed removal is ignored, since the download below goes ahead either way.
        fs::remove(GetResourceLocalCacheFullPath(relativeUrl), ignored);
    }
    // No callbacks are passed, because those of this request and of all who joined still wait in
    // the tables; passing them again would call them twice.
    DownloadResource(relativeUrl, kind, nullptr, nullptr);
}

engine::Routine RemoteResourceCache::DownloadRoutine(std::string relativeUrl, DownloadHandlerType kind,
                                                     FinishCallback finish, ProgressCallback progress) {
    // Registered once, before the loop, so the callbacks stay in place over all attempts.
    AddActions(relativeUrl, finish, progress);
    int errorCount = 0;
    const std::string remoteUrl = GetResourceRemoteUrl(relativeUrl);
    for (;;) {
        // Each attempt needs a request of its own; the new one replaces the ended one in the
        // table.
        auto request = GetDownloadHandler(remoteUrl, kind);
        downloadingResDict[relativeUrl] = request;
        request->SendWebRequest();
        while (!request->isDone()) {
            InvokeProgressAction(relativeUrl, request->downloadProgress());
            co_await engine::NextFrame{};
        }
        // Reported when an attempt ends, even if it failed, so progress can reach 1 and then fall
        // back when the next attempt starts.
        InvokeProgressAction(relativeUrl, 1.0f);

        std::string error;
        engine::LoadedAsset object;
        if (request->result() == web::Result::Success)
            object = GetDownloadHandlerAsset(*request, kind, remoteUrl, error);
        else
            error = request->error();
        // Covers both a failed transfer and bytes that arrived but did not decode; both use up an
        // attempt.
        if (!object) {
            Debug::LogError("[ERROR] Download resource from network error! " + remoteUrl + ". error: " + error);
            request->Dispose();
            // With attempts_ at 3, failures 1 and 2 wait and try again, and failure 3 gives up.
            if (++errorCount >= attempts_) {
                // Erased before the callbacks are answered, so that one asking again starts a new
                // download instead of joining this ended one.
                downloadingResDict.erase(relativeUrl);
                // Nobody is left waiting for ever: the last failure answers every request.
                InvokeFinishAction(relativeUrl, {});
                co_return;
            }
            // Milliseconds to seconds: 2500 becomes 2.5. The URL stays in the downloading table
            // during the wait, so new requests join instead of starting a second loop.
            co_await engine::WaitForSecondsRealtime(static_cast<float>(wait_.count()) / 1000.0f);
            continue;
        }

        downloadingResDict.erase(relativeUrl);
        // Stored before the callbacks run: one that loads the same URL again is answered from
        // memory.
        loadedResDict[relativeUrl] = object;
        // Copied out for the disk write, while the request still holds its data.
        std::vector<std::uint8_t> bytes = request->data();
        request->Dispose();
        InvokeFinishAction(relativeUrl, object);

        // Shared by the routine and the task, so the flag stays alive for whichever ends last. The
        // release store and the acquire load make the task's work visible to the routine once it
        // sees the new state.
        auto state = std::make_shared<std::atomic<std::uint8_t>>(kPending);
        // Raised before the task is queued and lowered when the routine sees the outcome, so a
        // write under way is counted.
        ++pendingWrites_;
        // The path is worked out here, not in the task, so remoteRoot_ is not called from there;
        // the task holds its own copies and does not touch this object.
        Pellorin::Task::Queue([state, bytes = std::move(bytes), file = GetResourceLocalCacheFullPath(relativeUrl),
                               remoteUrl] {
            try {
                fs::create_directories(fs::path(file).parent_path());
                Utility::WriteFileAtomically(file, bytes);
                state->store(kWritten, std::memory_order_release);
            } catch (const std::exception& failure) {
                // A failed write is only logged: the object is in memory and was already handed
                // out, and without a file the next load after an unload downloads again.
                Debug::LogError("[ERROR] Write file to local disk error ! url: " + remoteUrl + ". " + failure.what());
                state->store(kFailed, std::memory_order_release);
            }
        });
        while (state->load(std::memory_order_acquire) == kPending) co_await engine::NextFrame{};
        --pendingWrites_;
        co_return;
    }
}

std::shared_ptr<web::WebRequest> RemoteResourceCache::GetDownloadHandler(const std::string& url,
                                                                         DownloadHandlerType kind) {
    switch (kind) {
        case DownloadHandlerType::Texture:
            return web::WebRequest::GetTexture(url);
        case DownloadHandlerType::AudioClip:
            return web::WebRequest::GetAudioClip(url);
        case DownloadHandlerType::TextAsset:
            // Text needs no decoding by the request, so it uses the plain form below.
            break;
    }
    return web::WebRequest::Get(url);
}

// Turns a finished request into an asset. An empty answer means that the bytes are not of the
// wanted kind, with the reason in `error`; text is accepted as it comes and leaves `error` alone.
engine::LoadedAsset RemoteResourceCache::GetDownloadHandlerAsset(web::WebRequest& request, DownloadHandlerType kind,
                                                                 const std::string& remoteUrl, std::string& error) {
    switch (kind) {
        case DownloadHandlerType::TextAsset: {
            auto buffer = std::make_shared<TextAssetBuffer>(request.data(), request.text());
            return engine::LoadedAsset::Make(std::move(buffer), engine::AssetType::Text);
        }
        case DownloadHandlerType::Texture: {
            auto texture = request.texture();
            if (!texture) {
                // The request's own message is preferred; the general text serves when it has
                // none.
                error = request.error().empty() ? "not a picture" : request.error();
                return {};
            }
            return engine::LoadedAsset::Make(std::move(texture), engine::AssetType::Picture);
        }
        case DownloadHandlerType::AudioClip: {
            // The remote URL is used even when the bytes came from disk, so a clip gets the same
            // name either way. It equals the name of its cache file.
            const std::string name = Utility::MD5Encrypt(remoteUrl);
            // The bytes are wrapped as if they were an entry of a bundle, so the bundle loader's
            // conversion can be used for a single file.
            engine::BundleAsset stored{name, engine::AssetType::Audio,
                                       std::make_shared<const std::vector<std::uint8_t>>(request.data())};
            engine::LoadedAsset clip = engine::BundleAssetLoader::Convert(stored, remoteUrl);
            if (!clip) {
                error = "not an audio clip";
                return {};
            }
            clip.SetName(name);
            return clip;
        }
    }
    return {};
}

// --- waiting callbacks ----------------------------------------------------------------------------

void RemoteResourceCache::AddActions(const std::string& relativeUrl, FinishCallback finish,
                                     ProgressCallback progress) {
    // Empty callbacks are not stored, so the Invoke methods can call each entry without a check.
    if (finish) finishActionDict[relativeUrl].push_back(std::move(finish));
    if (progress) progressActionDict[relativeUrl].push_back(std::move(progress));
}

void RemoteResourceCache::InvokeProgressAction(const std::string& relativeUrl, float progress) {
    auto found = progressActionDict.find(relativeUrl);
    if (found == progressActionDict.end()) return;
    // A copy, because a callback may add to this list or clear it while the loop runs. One added
    // during the loop hears from the next report on.
    std::vector<ProgressCallback> callbacks = found->second;
    for (auto& each : callbacks) each(progress);
}

void RemoteResourceCache::InvokeFinishAction(const std::string& relativeUrl, const engine::LoadedAsset& object) {
    std::vector<FinishCallback> callbacks;
    if (auto found = finishActionDict.find(relativeUrl); found != finishActionDict.end())
        callbacks = std::move(found->second);
    ClearActions(relativeUrl);
    for (auto& each : callbacks) each(object);
}

void RemoteResourceCache::ClearActions(const std::string& relativeUrl) {
    // Both tables go together; a progress callback left behind would hear about a later transfer
    // of the same URL.
    finishActionDict.erase(relativeUrl);
    progressActionDict.erase(relativeUrl);
}

}  // namespace AssetBundles
