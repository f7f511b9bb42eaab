#pragma once
// The download phase of an update run: fetches every key of a plan with at
// most `maxInFlight` requests at a time (taking keys from the end of the
// list), checks each answer against the bundle's size and check code, and
// hands the verified bytes in batches to thread-pool writers that stage them
// (UpdateStaging). A failed, stalled or mismatching download is logged and
// fetched again after a short back-off that grows per key, without limit,
// so the run finishes once the server answers properly. Main thread only,
// except the writers; the caller polls Tick() once per frame, and a request's
// completion callback (run by web::PollCompleted) ticks at once as well.
//
//   BundleDownloader downloader(std::move(plan), urlForKey, assetNameOf, staging, settings);
//   downloader.Start(Clock::now());
//   while (!downloader.Finished()) { nextFrame(); downloader.Tick(Clock::now()); }
//   if (!downloader.writeFailed()) staging->Commit(...);
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "resources/BundleListComparison.h"
#include "resources/RequestIdleWatch.h"
#include "resources/UpdateStaging.h"
#include "runtime/web/WebRequest.h"

namespace AssetBundles {

class BundleDownloader {
public:
    using Clock = std::chrono::steady_clock;

    struct Settings {
        int maxInFlight = 8;
        // A request that receives nothing for this long is given up and retried.
        std::chrono::milliseconds idleTimeout{20000};
        // Wait before the first retry of a key; doubled for each further failure of that key.
        std::chrono::milliseconds firstRetryDelay{100};
        std::chrono::milliseconds maxRetryDelay{3000};
    };

    // The URL of a fresh request for a key (a new time stamp on every attempt).
    using UrlForKey = std::function<std::string(const std::string& key)>;
    // The asset name of a bundle name, for the write-error line (empty when unknown).
    using AssetNameOf = std::function<std::string(const std::string& bundleName)>;

    BundleDownloader(BundleUpdatePlan plan, UrlForKey urlForKey, AssetNameOf assetNameOf,
                     std::shared_ptr<const UpdateStaging> staging, Settings settings);
    // Aborts what still runs; writers already queued finish on their own.
    ~BundleDownloader();
    BundleDownloader(const BundleDownloader&) = delete;
    BundleDownloader& operator=(const BundleDownloader&) = delete;

    // Sends the first requests.
    void Start(Clock::time_point now);
    // One pass: collects finished requests, queues a writer for their bytes,
    // retires what the writers handled, resends failed keys whose back-off is
    // over and fills free slots from the list.
    void Tick(Clock::time_point now);
    // Aborts every request in flight and forgets the run's state.
    void Cancel();

    // Every key was downloaded and handled by a writer.
    [[nodiscard]] bool Finished() const;
    // A staged write failed, so the set on disk is incomplete (the run must not install it).
    [[nodiscard]] bool writeFailed() const { return shared_->writeFailed.load(std::memory_order_acquire); }
    // Bytes of the finished downloads plus the received share of those in flight.
    [[nodiscard]] std::int64_t CompletedBytes() const;
    // Every key of the plan, in list order.
    [[nodiscard]] const std::vector<std::string>& keys() const { return keys_; }
    [[nodiscard]] int inFlight() const { return m_CurUpdateProgressCount; }
    // Keys not requested yet.
    [[nodiscard]] const std::vector<std::string>& pendingKeys() const { return m_UpdateList; }
    // Requests sent so far, retries included.
    [[nodiscard]] int requestsSent() const { return requestsSent_; }

private:
    struct InFlight {
        RequestIdleWatch watch;
    };
    struct Retry {
        std::string key;
        Clock::time_point due;
    };
    // What a writer needs of one finished download; the request keeps the bytes.
    struct BatchItem {
        std::string key;
        std::shared_ptr<const web::WebRequest> request;
        std::string checkCode;
        std::string assetBundleName;  // the key's last path segment
        std::string assetName;
    };
    // Shared with the writers, which may outlive this object.
    struct Shared {
        std::mutex m_CacheThreadLock;
        std::vector<std::string> m_CachedKeys;      // keys a writer handled
        std::map<std::string, std::string> refused;  // key -> why its bytes were not staged
        std::atomic<bool> writeFailed{false};
        std::atomic<bool> cancelled{false};  // writers stop staging once the run is given up
    };

    void Send(const std::string& key, Clock::time_point now);
    void Fail(const std::string& key, const std::string& error, const std::string& url, Clock::time_point now);
    void QueueWriter(std::vector<BatchItem> batch);
    void Retire(Clock::time_point now);
    [[nodiscard]] std::int64_t SizeOf(const std::string& key) const;

    std::vector<std::string> keys_;
    std::vector<std::string> m_UpdateList;
    std::map<std::string, std::int64_t> m_UpdateSizeDict;
    std::map<std::string, AssetBundleInfo> expected_;
    UrlForKey urlForKey_;
    AssetNameOf assetNameOf_;
    std::shared_ptr<const UpdateStaging> staging_;
    Settings settings_;

    int m_MaxUpdateProgressCount = 8;
    int m_CurUpdateProgressCount = 0;
    std::int64_t m_CurUpdateSize = 0;
    std::map<std::string, InFlight> m_UpdateWWWs;
    std::vector<Retry> m_UpdateErrors;  // failed keys waiting out their back-off (they hold no slot)
    std::map<std::string, std::shared_ptr<web::WebRequest>> m_UpdateCompleteWWWs;
    std::map<std::string, int> failures_;  // key -> failed attempts so far
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::shared_ptr<char> alive_ = std::make_shared<char>();  // completion callbacks check it
    std::vector<BatchItem> batch_;  // finished downloads not yet handed to a writer
    Clock::time_point lastFlush_;
    static constexpr std::chrono::milliseconds kBatchPass{20};
    int requestsSent_ = 0;
};

}  // namespace AssetBundles
