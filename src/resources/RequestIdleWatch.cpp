#include "resources/RequestIdleWatch.h"

#include <fmt/format.h>

namespace AssetBundles {

RequestIdleWatch::RequestIdleWatch(std::shared_ptr<web::WebRequest> request, std::chrono::milliseconds limit,
                                   Clock::time_point now)
    : request_(std::move(request)), limit_(limit), lastActivity_(now) {}

bool RequestIdleWatch::Check(Clock::time_point now) {
    if (!request_) return true;
    if (request_->isDone()) return true;
    const std::int64_t bytes = request_->downloadedBytes();
    if (bytes != lastBytes_) {
        lastBytes_ = bytes;
        lastActivity_ = now;
    } else if (limit_.count() > 0 && now - lastActivity_ >= limit_) {
        request_->Abort();
        // The answer may have completed just before the abort, which then did nothing.
        timedOut_ = request_->result() != web::Result::Success;
    }
    return request_->isDone();
}

std::string RequestIdleWatch::error() const {
    if (timedOut_)
        return fmt::format("Request timeout: nothing received for {} ms", limit_.count());
    return request_ ? request_->error() : std::string("no request");
}

}  // namespace AssetBundles
