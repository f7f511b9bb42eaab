#include "match3/TimeLimit.h"

#include "match3/LevelData.h"

namespace Corvela {

std::weak_ptr<LevelData> TimeLimit::record_;
float TimeLimit::lastTakenAt_ = 0;

namespace {
// Routines waiting one second wake on the first frame after it, so a label's
// own next ask always comes at least this long after its last one.
constexpr float kMinimumGap = 0.99f;
}  // namespace

bool TimeLimit::TakeSecond(const std::shared_ptr<LevelData>& record, float now) {
    if (!record) return false;
    const bool sameRecord = record_.lock() == record;
    if (sameRecord && now >= lastTakenAt_ && now - lastTakenAt_ < kMinimumGap) return false;
    record_ = record;
    lastTakenAt_ = now;
    --record->limit;
    return true;
}

void TimeLimit::Reset() {
    record_.reset();
    lastTakenAt_ = 0;
}

}  // namespace Corvela
