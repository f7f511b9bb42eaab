#pragma once
// Gives up a web request that has received nothing for too long, so an update
// never waits for ever on a dead connection while a slow but moving download
// of a large bundle still finishes. Checked from the main thread: once per
// pass by the bundle downloader, or as a routine's wait (keepWaiting).
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/web/WebRequest.h"

namespace AssetBundles {

class RequestIdleWatch {
public:
    using Clock = std::chrono::steady_clock;

    RequestIdleWatch(std::shared_ptr<web::WebRequest> request, std::chrono::milliseconds limit,
                     Clock::time_point now = Clock::now());

    // Aborts the request when no byte arrived for the limit; answers whether it is done.
    bool Check(Clock::time_point now);
    // For routines: true until the request is done or given up.
    [[nodiscard]] bool keepWaiting() { return !Check(Clock::now()); }

    [[nodiscard]] bool timedOut() const { return timedOut_; }
    // Why the request failed: its own error, or the time-out when this watch gave it up.
    [[nodiscard]] std::string error() const;
    [[nodiscard]] const std::shared_ptr<web::WebRequest>& request() const { return request_; }

private:
    std::shared_ptr<web::WebRequest> request_;
    std::chrono::milliseconds limit_;
    std::int64_t lastBytes_ = -1;
    Clock::time_point lastActivity_;
    bool timedOut_ = false;
};

}  // namespace AssetBundles
