#pragma once
// Pictures from web addresses (the remote pictures the Lua scripts show), in
// three levels: pictures held in memory, one cache file per address under the
// persistent data folder ("webimage/" + the MD5 of the address), and the
// network. Several requests for one address share one load or download and
// each caller gets its own finish and progress callbacks. The work runs as
// routines on the application component; everything here is main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/assets/Texture2D.h"
#include "runtime/engine/Delegate.h"

namespace web {
class WebRequest;
}

namespace Pellorin {

class WebImage {
public:
    using Picture = std::shared_ptr<engine::Texture2D>;
    using FinishAction = engine::Delegate<void(Picture)>;
    using ProgressAction = engine::Delegate<void(float)>;  // 0..1
    using CacheAction = engine::Delegate<void(bool)>;        // true: the cache file was written

    // Attempts of one download before it gives up (about one second apart).
    static constexpr int kMaxDownloadAttempts = 61;

    // Delivers the picture of the url: from memory at once (progress 1, then
    // finish), else from its cache file, else from the network. A call for a
    // url whose load or download is running joins it.
    static void Load(const std::string& url, FinishAction finishAction = nullptr,
                     ProgressAction progressAction = nullptr);
    // The picture held in memory for the url, or null. Only pictures read from
    // a cache file are held; a fresh download belongs to its callers.
    [[nodiscard]] static Picture Get(const std::string& url);
    // Forgets the picture held in memory; the cache file and callbacks stay.
    static void Unload(const std::string& url);
    // Fetches from the network (joining a running download of the url) and
    // writes the cache file. cacheAction learns whether the file was written;
    // a call that joins a running download gives none to it.
    static void Download(const std::string& url, FinishAction finishAction = nullptr,
                         ProgressAction progressAction = nullptr, CacheAction cacheAction = nullptr);

    [[nodiscard]] static bool CheckLocalCache(const std::string& url);
    [[nodiscard]] static std::string GetLocalCacheFullPath(const std::string& url);
    [[nodiscard]] static std::string GetLocalUrl(const std::string& url);

    // Appends each given callback to the url's lists.
    static void AddActions(const std::string& url, FinishAction finish, ProgressAction progress);
    static void InvokeProgressAction(const std::string& url, float progress);
    // Calls every finish callback of the url in order, then empties both
    // lists. The lists are taken before the calls, so a callback that asks
    // for the url again registers for the next answer instead of being dropped.
    static void InvokeFinishAction(const std::string& url, const Picture& picture);
    static void ClearActions(const std::string& url);

    // Whether a cache-file load or a download of the url is running.
    [[nodiscard]] static bool IsLoading(const std::string& url);
    [[nodiscard]] static bool IsDownloading(const std::string& url);
    // Finish callbacks waiting for the url.
    [[nodiscard]] static std::size_t PendingFinishCount(const std::string& url);

    // Forgets every picture, request and callback (tests only; running
    // routines must have been stopped first).
    static void ResetForTests();

private:
    struct State;
    static State& state();
    friend struct WebImageRoutines;
};

}  // namespace Pellorin
