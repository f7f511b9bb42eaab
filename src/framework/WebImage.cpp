/*
 * Fetches pictures by URL from memory, then from a cache file, then from the network. Load picks
 * the source and, unless the picture is in memory, hands over to a routine; callbacks wait in
 * per-URL lists in the shared State until InvokeFinishAction answers and clears them. A cache file
 * that does not load is removed and the URL downloaded instead. A finished download answers the
 * callbacks first and then writes the cache file; it leaves loadedResDict alone, which only a load
 * from the cache file fills.
 */
#include "framework/WebImage.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "framework/Task.h"
#include "framework/Utility.h"
#include "resources/AssetBundleUtility.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/DurableFile.h"
#include "runtime/engine/Routine.h"
#include "runtime/web/WebRequest.h"

namespace Pellorin {

namespace {

// What the cache-file writer reports back: 0 waiting, 1 written, 2 failed.
enum : std::uint8_t { kWriteWaiting = 0, kWriteDone = 1, kWriteFailed = 2 };

// Exceptions end here as log entries, so one throwing callback neither keeps the rest of its list
// from being called nor ends the routine that calls it.
template <typename F, typename... Args>
void CallSafely(const F& callback, Args&&... args) {
    if (!callback) return;
    try {
        callback(std::forward<Args>(args)...);
    } catch (const std::exception& error) {
        engine::Debug::LogException(error);
    } catch (...) {
        engine::Debug::LogException(std::current_exception());
    }
}

}  // namespace

// Everything is keyed by the original URL, not by the cache path. An entry in one of the first two
// maps marks work in progress, which later calls join instead of starting their own.
struct WebImage::State {
    std::unordered_map<std::string, std::shared_ptr<web::WebRequest>> downloadingResDict;
    std::unordered_map<std::string, std::shared_ptr<web::WebRequest>> loadingResDict;
    std::unordered_map<std::string, Picture> loadedResDict;
    std::unordered_map<std::string, std::vector<ProgressAction>> progressActionDict;
    std::unordered_map<std::string, std::vector<FinishAction>> finishActionDict;
};

WebImage::State& WebImage::state() {
    static State instance;
    return instance;
}

// The routines, kept out of the header; their parameters live in the routine frames.
struct WebImageRoutines {
    static engine::Routine LoadLocal(std::string url, WebImage::FinishAction finish, WebImage::ProgressAction progress);
    static engine::Routine Download(std::string url, WebImage::FinishAction finish,
                                    WebImage::ProgressAction progress, WebImage::CacheAction cacheAction);
};

engine::Routine WebImageRoutines::LoadLocal(std::string url, WebImage::FinishAction finish,
                                            WebImage::ProgressAction progress) {
    auto& s = WebImage::state();
    // Registered before the duplicate check, so a routine that leaves there has still queued its
    // callbacks for the running load.
    WebImage::AddActions(url, finish, progress);
    auto request = web::WebRequest::GetTexture(WebImage::GetLocalUrl(url));
    if (s.loadingResDict.count(url)) co_return;  // the running load answers the callbacks
    s.loadingResDict[url] = request;
    request->SendWebRequest();
    // At least one frame passes, as it would for any request: the transfer
    // thread may be done before this line, and answering inside Load would
    // make callers in the same frame race against the file system.
    do {
        WebImage::InvokeProgressAction(url, request->downloadProgress());
        co_await engine::NextFrame();
    } while (!request->isDone());
    CallSafely(progress, 1.0f);

    // Erased before any callback or the fallback download runs, so the URL no longer counts as
    // loading by then.
    s.loadingResDict.erase(url);
    if (request->result() == web::Result::Success) {
        WebImage::Picture picture = request->texture();
        // Stored before the finish callbacks, so a callback that calls Load for this URL is served
        // from memory.
        s.loadedResDict[url] = picture;
        request->Dispose();
        WebImage::InvokeFinishAction(url, picture);
        co_return;
    }
    engine::Debug::LogError("[ERROR] Download texture from local error! " + url + ". error: " + request->error());
    request->Dispose();
    // A cache file that cannot be read as a picture is useless: remove it so
    // the download below writes a fresh one and later loads do not stumble on it.
    std::error_code ec;
    // The error_code form does not throw when the removal fails, so the download below starts
    // regardless.
    std::filesystem::remove(WebImage::GetLocalCacheFullPath(url), ec);
    // If this URL is already downloading, the call starts nothing new and that download answers
    // the queued callbacks.
    WebImage::Download(url);  // the callbacks registered above are answered by it
}

engine::Routine WebImageRoutines::Download(std::string url, WebImage::FinishAction finish,
                                           WebImage::ProgressAction progress, WebImage::CacheAction cacheAction) {
    auto& s = WebImage::state();
    WebImage::AddActions(url, finish, progress);
    // Counts failed attempts within this routine. With a limit of 3, for example, there would be
    // three requests with two one-second waits between them, and the third failure would give up.
    std::uint16_t failures = 0;
    for (;;) {
        auto request = web::WebRequest::GetTexture(url);
        // Each attempt replaces the entry, which also stays during the wait between attempts.
        // IsDownloading therefore remains true, and new calls join this routine instead of
        // starting a second one.
        s.downloadingResDict[url] = request;
        request->SendWebRequest();
        do {  // at least one frame, as for the cache-file load
            WebImage::InvokeProgressAction(url, request->downloadProgress());
            co_await engine::NextFrame();
        } while (!request->isDone());
        WebImage::InvokeProgressAction(url, 1.0f);

        if (request->result() == web::Result::Success) {
            // Erased before the callbacks are answered, so a callback that calls Download again
            // starts a new one rather than joining one that has finished.
            s.downloadingResDict.erase(url);
            WebImage::Picture picture = request->texture();
            // Copied out before Dispose, because the file is written after the request has been
            // given up.
            std::vector<std::uint8_t> bytes = request->data();
            request->Dispose();
            WebImage::InvokeFinishAction(url, picture);

            // Shared by the queued task and this routine, so the flag lives until both have let go
            // of it. Polling it once per frame lets cacheAction run from the routine and not from
            // inside the task.
            auto written = std::make_shared<std::atomic<std::uint8_t>>(kWriteWaiting);
            Task::Queue([bytes = std::move(bytes), path = WebImage::GetLocalCacheFullPath(url), url, written] {
                // Written durably, so a crash or a full disk never leaves half a picture under the cache name.
                const engine::FileResult result = engine::WriteFileDurably(path, bytes, {.createFolders = true});
                if (result) {
                    written->store(kWriteDone, std::memory_order_release);
                } else {
                    engine::Debug::LogError("[ERROR] Write file to local disk error ! url: " + url + ". " + result.error);
                    written->store(kWriteFailed, std::memory_order_release);
                }
            });
            while (written->load(std::memory_order_acquire) == kWriteWaiting) co_await engine::NextFrame();
            // Reports only the file. The picture was handed out before the write began, so a
            // failed write does not take it back.
            CallSafely(cacheAction, written->load(std::memory_order_acquire) == kWriteDone);
            co_return;
        }

        engine::Debug::LogError("[ERROR] Download resource from network error! " + url +
                                ". error: " + request->error());
        ++failures;
        request->Dispose();
        if (failures >= WebImage::kMaxDownloadAttempts) {
            // Removed only on giving up; a failure that will be retried keeps the entry.
            s.downloadingResDict.erase(url);
            // Giving up answers everyone who waits, once, with no picture,
            // instead of leaving them waiting for a download that never comes.
            WebImage::InvokeFinishAction(url, nullptr);
            CallSafely(cacheAction, false);
            co_return;
        }
        co_await engine::WaitForSeconds(1.0f);
    }
}

// --- public operations --------------------------------------------------------

void WebImage::Load(const std::string& url, FinishAction finishAction, ProgressAction progressAction) {
    auto& s = state();
    if (auto it = s.loadedResDict.find(url); it != s.loadedResDict.end()) {
        // Copied out of the map first, because a callback may call Unload for this URL and
        // invalidate the iterator.
        Picture picture = it->second;
        CallSafely(progressAction, 1.0f);
        CallSafely(finishAction, picture);
        return;
    }
    // Without a cache file the network is the only source left; Download itself joins a running
    // download of the same URL.
    if (!CheckLocalCache(url)) {
        Download(url, std::move(finishAction), std::move(progressAction));
        return;
    }
    // A cache file exists, but work on this URL is already under way, so the callbacks just wait
    // for its answer.
    if (s.loadingResDict.count(url) || s.downloadingResDict.count(url)) {
        AddActions(url, std::move(finishAction), std::move(progressAction));
        return;
    }
    Utility::StartCoroutine(WebImageRoutines::LoadLocal(url, std::move(finishAction), std::move(progressAction)));
}

WebImage::Picture WebImage::Get(const std::string& url) {
    auto& loaded = state().loadedResDict;
    auto it = loaded.find(url);
    return it == loaded.end() ? nullptr : it->second;
}

// Forgets only the picture in memory. A cache file stays on disk, and the next Load reads it from
// there.
void WebImage::Unload(const std::string& url) { state().loadedResDict.erase(url); }

// Consults neither memory nor the cache file, so calling it directly fetches the URL anew and, on
// success, writes the cache file again.
void WebImage::Download(const std::string& url, FinishAction finishAction, ProgressAction progressAction,
                        CacheAction cacheAction) {
    if (state().downloadingResDict.count(url)) {
        AddActions(url, std::move(finishAction), std::move(progressAction));
        return;
    }
    Utility::StartCoroutine(WebImageRoutines::Download(url, std::move(finishAction), std::move(progressAction),
                                                       std::move(cacheAction)));
}

bool WebImage::CheckLocalCache(const std::string& url) {
    std::error_code ec;
    // With the error_code form a failed check counts as no cache file, which sends Load to the
    // network instead of throwing.
    return std::filesystem::is_regular_file(GetLocalCacheFullPath(url), ec);
}

// The check, the load, the write and the removal all take their path from here; a change to the
// naming leaves files stored under the old names unfound.
std::string WebImage::GetLocalCacheFullPath(const std::string& url) {
    return engine::Application::persistentDataPath() + "/webimage/" + AssetBundles::Utility::MD5Encrypt(url);
}

std::string WebImage::GetLocalUrl(const std::string& url) {
    return AssetBundles::Utility::MakeUrl(GetLocalCacheFullPath(url));
}

// Empty callbacks are not queued. The same callback added twice is called twice, as nothing looks
// for duplicates.
void WebImage::AddActions(const std::string& url, FinishAction finish, ProgressAction progress) {
    auto& s = state();
    if (finish) s.finishActionDict[url].push_back(std::move(finish));
    if (progress) s.progressActionDict[url].push_back(std::move(progress));
}

void WebImage::InvokeProgressAction(const std::string& url, float progress) {
    auto& actions = state().progressActionDict;
    auto it = actions.find(url);
    // A cleared list leaves its key in the map, so an empty list is treated like a missing one.
    if (it == actions.end() || it->second.empty()) return;
    std::vector<ProgressAction> current = it->second;  // a callback may register more
    for (const auto& action : current) CallSafely(action, progress);
}

// The finish list is swapped out and both lists are cleared before the first call. Each queued
// callback is thus answered once, and one that registers again for this URL waits for the next
// answer instead of being lost in the clearing.
void WebImage::InvokeFinishAction(const std::string& url, const Picture& picture) {
    auto& s = state();
    std::vector<FinishAction> current;
    if (auto it = s.finishActionDict.find(url); it != s.finishActionDict.end()) current.swap(it->second);
    ClearActions(url);
    for (const auto& action : current) CallSafely(action, picture);
}

void WebImage::ClearActions(const std::string& url) {
    auto& s = state();
    if (auto it = s.finishActionDict.find(url); it != s.finishActionDict.end()) it->second.clear();
    if (auto it = s.progressActionDict.find(url); it != s.progressActionDict.end()) it->second.clear();
}

bool WebImage::IsLoading(const std::string& url) { return state().loadingResDict.count(url) != 0; }

bool WebImage::IsDownloading(const std::string& url) { return state().downloadingResDict.count(url) != 0; }

std::size_t WebImage::PendingFinishCount(const std::string& url) {
    auto& finish = state().finishActionDict;
    auto it = finish.find(url);
    return it == finish.end() ? 0 : it->second.size();
}

void WebImage::ResetForTests() {
    auto& s = state();
    // Requests still running are disposed before the maps that hold them are emptied.
    for (auto& [url, request] : s.downloadingResDict)
        if (request) request->Dispose();
    for (auto& [url, request] : s.loadingResDict)
        if (request) request->Dispose();
    // Assigned in place, so references to the State kept in routine frames still refer to the same
    // object.
    s = State{};
}

}  // namespace Pellorin
