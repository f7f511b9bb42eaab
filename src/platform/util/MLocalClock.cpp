#include "platform/util/MLocalClock.h"

#include <ctime>
#include <mutex>

namespace GameCenterSDK {
namespace {

std::mutex& SourceLock() {
    static std::mutex lock;
    return lock;
}
std::function<MLocalDateTime()>& Source() {
    static std::function<MLocalDateTime()> source;
    return source;
}

}  // namespace

MLocalDateTime MLocalClock::Now() {
    {
        std::lock_guard lock(SourceLock());
        if (Source()) return Source()();
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return MLocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                          local.tm_hour,        local.tm_min,     local.tm_sec};
}

void MLocalClock::SetSource(std::function<MLocalDateTime()> source) {
    std::lock_guard lock(SourceLock());
    Source() = std::move(source);
}

void MLocalClock::Reset() { SetSource(nullptr); }

}  // namespace GameCenterSDK
