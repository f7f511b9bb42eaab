#include "resources/BundleDownloader.h"

#include <algorithm>

#include <fmt/format.h>

#include "framework/Task.h"
#include "resources/AssetBundleUtility.h"
#include "resources/BundleFileCheck.h"
#include "runtime/engine/Debug.h"

namespace AssetBundles {

BundleDownloader::BundleDownloader(BundleUpdatePlan plan, UrlForKey urlForKey, AssetNameOf assetNameOf,
                                   std::shared_ptr<const UpdateStaging> staging, Settings settings)
    : keys_(plan.updateList),
      m_UpdateList(std::move(plan.updateList)),
      m_UpdateSizeDict(std::move(plan.updateSizeDict)),
      expected_(std::move(plan.expected)),
      urlForKey_(std::move(urlForKey)),
      assetNameOf_(std::move(assetNameOf)),
      staging_(std::move(staging)),
      settings_(settings),
      m_MaxUpdateProgressCount(std::max(1, settings.maxInFlight)) {}

BundleDownloader::~BundleDownloader() { Cancel(); }

void BundleDownloader::Start(Clock::time_point now) {
    lastFlush_ = now;
    while (m_CurUpdateProgressCount < m_MaxUpdateProgressCount && !m_UpdateList.empty()) {
        std::string key = std::move(m_UpdateList.back());
        m_UpdateList.pop_back();
        Send(key, now);
    }
}

void BundleDownloader::Send(const std::string& key, Clock::time_point now) {
    auto request = web::WebRequest::Get(urlForKey_(key));
    // Handled as soon as the frame loop delivers the completion, so the freed
    // slot is refilled at once rather than at the next pass.
    request->OnCompleted([alive = std::weak_ptr<char>(alive_), this](web::WebRequest&) {
        if (alive.lock()) Tick(Clock::now());
    });
    request->SendWebRequest();
    m_UpdateWWWs.insert_or_assign(key, InFlight{RequestIdleWatch(std::move(request), settings_.idleTimeout, now)});
    ++m_CurUpdateProgressCount;
    ++requestsSent_;
}

void BundleDownloader::Fail(const std::string& key, const std::string& error, const std::string& url,
                            Clock::time_point now) {
    engine::Debug::LogError(fmt::format("[ERROR] {0} . Will auto try download again ! {1}", error, url));
    const int failures = ++failures_[key];
    auto delay = settings_.firstRetryDelay;
    for (int i = 1; i < failures && delay < settings_.maxRetryDelay; ++i) delay *= 2;
    m_UpdateErrors.push_back(Retry{key, now + std::min(delay, settings_.maxRetryDelay)});
}

std::int64_t BundleDownloader::SizeOf(const std::string& key) const {
    auto found = m_UpdateSizeDict.find(key);
    return found == m_UpdateSizeDict.end() ? 0 : found->second;
}

void BundleDownloader::Tick(Clock::time_point now) {
    auto& batch = batch_;
    for (auto it = m_UpdateWWWs.begin(); it != m_UpdateWWWs.end();) {
        auto& watch = it->second.watch;
        if (!watch.Check(now)) {
            ++it;
            continue;
        }
        const std::string& key = it->first;
        const auto& request = watch.request();
        const std::int64_t size = SizeOf(key);
        std::string failure;
        if (request->result() != web::Result::Success)
            failure = watch.error();
        else if (static_cast<std::int64_t>(request->data().size()) != size)
            failure = fmt::format("received {} bytes, the bundle has {}", request->data().size(), size);
        if (failure.empty()) {
            m_CurUpdateSize += size;
            const auto& info = expected_.at(key);
            std::string bundleName = key.substr(key.rfind('/') + 1);
            std::string assetName = assetNameOf_ ? assetNameOf_(bundleName) : std::string();
            batch.push_back(BatchItem{key, request, info.checkCode, std::move(bundleName), std::move(assetName)});
            m_UpdateCompleteWWWs.insert_or_assign(key, request);
        } else {
            Fail(key, failure, request->url(), now);
            request->Dispose();
        }
        --m_CurUpdateProgressCount;
        it = m_UpdateWWWs.erase(it);
    }
    // Finished downloads go to a writer in batches: a full round of slots, or
    // whatever has gathered by the pass, or the last ones.
    if (!batch.empty() && (batch.size() >= static_cast<std::size_t>(m_MaxUpdateProgressCount) ||
                           now - lastFlush_ >= kBatchPass || m_UpdateWWWs.empty())) {
        QueueWriter(std::move(batch));
        batch.clear();
        lastFlush_ = now;
    }
    Retire(now);

    while (m_CurUpdateProgressCount < m_MaxUpdateProgressCount) {
        auto due = std::min_element(m_UpdateErrors.begin(), m_UpdateErrors.end(),
                                    [](const Retry& a, const Retry& b) { return a.due < b.due; });
        if (due != m_UpdateErrors.end() && due->due <= now) {
            std::string key = std::move(due->key);
            m_UpdateErrors.erase(due);
            Send(key, now);
        } else if (!m_UpdateList.empty()) {
            std::string key = std::move(m_UpdateList.back());
            m_UpdateList.pop_back();
            Send(key, now);
        } else {
            break;
        }
    }
}

void BundleDownloader::QueueWriter(std::vector<BatchItem> batch) {
    Pellorin::Task::Queue([shared = shared_, staging = staging_, batch = std::move(batch)] {
        std::map<std::string, std::string> refused;
        for (const auto& item : batch) {
            if (shared->cancelled.load(std::memory_order_acquire)) break;
            const auto& bytes = item.request->data();
            std::string digest;
            try {
                digest = Utility::ComputeCheckCode(bytes);
            } catch (const std::exception& error) {
                refused[item.key] = fmt::format("cannot compute the check code: {}", error.what());
                continue;
            }
            if (!SameCheckCode(digest, item.checkCode)) {
                refused[item.key] = fmt::format("check code {} of the received bytes does not match {}", digest,
                                                item.checkCode);
                continue;
            }
            try {
                staging->Stage(item.key, bytes, std::move(digest));
            } catch (const std::exception& error) {
                engine::Debug::LogError(fmt::format(
                    "[ERROR] Write file to local disk error ! assetName: {0}, assetBundleName: {1} Error message: "
                    "{2}.",
                    item.assetName, item.assetBundleName, error.what()));
                shared->writeFailed.store(true, std::memory_order_release);
                break;  // the rest of the batch is given up with it
            }
        }
        std::lock_guard lock(shared->m_CacheThreadLock);
        for (const auto& item : batch) shared->m_CachedKeys.push_back(item.key);
        for (auto& [key, why] : refused) shared->refused.insert_or_assign(key, std::move(why));
    });
}

void BundleDownloader::Retire(Clock::time_point now) {
    struct Refused {
        std::string key, why, url;
    };
    std::vector<Refused> refused;
    {
        std::lock_guard lock(shared_->m_CacheThreadLock);
        auto& cached = shared_->m_CachedKeys;
        for (auto it = cached.begin(); it != cached.end();) {
            auto complete = m_UpdateCompleteWWWs.find(*it);
            if (complete == m_UpdateCompleteWWWs.end()) {
                engine::Debug::LogError(fmt::format("[ERROR] Do not find completed key {0}.", *it));
                ++it;
                continue;
            }
            auto why = shared_->refused.find(*it);
            if (why != shared_->refused.end()) {
                refused.push_back(Refused{*it, std::move(why->second), complete->second->url()});
                shared_->refused.erase(why);
            }
            complete->second->Dispose();
            m_UpdateCompleteWWWs.erase(complete);
            it = cached.erase(it);
        }
    }
    for (const auto& entry : refused) {
        m_CurUpdateSize -= SizeOf(entry.key);
        Fail(entry.key, entry.why, entry.url, now);
    }
}

void BundleDownloader::Cancel() {
    shared_->cancelled.store(true, std::memory_order_release);
    for (auto& [key, entry] : m_UpdateWWWs) entry.watch.request()->Abort();
    m_UpdateWWWs.clear();
    // Finished requests may still be read by a writer, which holds them; they go with it.
    m_UpdateCompleteWWWs.clear();
    m_UpdateErrors.clear();
    m_UpdateList.clear();
    batch_.clear();
    m_CurUpdateProgressCount = 0;
}

bool BundleDownloader::Finished() const {
    return m_CurUpdateProgressCount == 0 && m_UpdateList.empty() && m_UpdateWWWs.empty() && m_UpdateErrors.empty() &&
           m_UpdateCompleteWWWs.empty();
}

std::int64_t BundleDownloader::CompletedBytes() const {
    double completed = static_cast<double>(m_CurUpdateSize);
    for (const auto& [key, entry] : m_UpdateWWWs) {
        const auto& request = *entry.watch.request();
        const auto result = request.result();
        if (result == web::Result::InProgress || result == web::Result::Success)
            completed += static_cast<double>(request.downloadProgress()) * static_cast<double>(SizeOf(key));
    }
    return static_cast<std::int64_t>(completed);
}

}  // namespace AssetBundles
