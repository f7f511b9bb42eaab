/*
 * Keeps the client's state and its call list behind one mutex, which every method except Instance
 * holds for its whole body. Start and Record append to the same list, so their order there is the
 * order in which they took the lock.
 */
#include "runtime/services/AnalyticsClient.h"

namespace services {

AnalyticsClient& AnalyticsClient::Instance() {
    static AnalyticsClient client;
    return client;
}

void AnalyticsClient::Start(const std::string& appKey, const std::string& channel) {
    std::lock_guard lock(mutex_);
    started_ = true;
    // Appended directly because Record would lock the mutex again, and std::mutex is not
    // recursive.
    calls_.push_back({"start", {appKey, channel}});
}

bool AnalyticsClient::Started() const {
    std::lock_guard lock(mutex_);
    return started_;
}

void AnalyticsClient::SetLogEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    logSwitchSet_ = true;
    logEnabled_ = enabled;
}

bool AnalyticsClient::LogSwitchSet() const {
    std::lock_guard lock(mutex_);
    return logSwitchSet_;
}

bool AnalyticsClient::LogEnabled() const {
    std::lock_guard lock(mutex_);
    return logEnabled_;
}

void AnalyticsClient::Record(std::string name, std::vector<std::string> args) {
    std::lock_guard lock(mutex_);
    calls_.push_back({std::move(name), std::move(args)});
}

std::vector<AnalyticsClient::Call> AnalyticsClient::Calls() const {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so the caller can read it while other threads go on
    // recording.
    return calls_;
}

void AnalyticsClient::ResetForTests() {
    std::lock_guard lock(mutex_);
    started_ = false;
    logSwitchSet_ = false;
    logEnabled_ = false;
    calls_.clear();
}

}  // namespace services
