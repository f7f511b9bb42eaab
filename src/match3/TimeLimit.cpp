#include "match3/TimeLimit.h"

#include <algorithm>

#include "match3/LevelData.h"

namespace Corvela {

std::vector<std::pair<std::weak_ptr<LevelData>, float>> TimeLimit::taken_;

namespace {
// Routines waiting one second wake on the first frame after it, so a label's
// own next ask always comes at least this long after its last one.
constexpr float kMinimumGap = 0.99f;
}  // namespace

bool TimeLimit::TakeSecond(const std::shared_ptr<LevelData>& record, float now) {
    if (!record) return false;
    std::erase_if(taken_, [](const auto& entry) { return entry.first.expired(); });
    auto entry = std::find_if(taken_.begin(), taken_.end(), [&](const auto& e) { return e.first.lock() == record; });
    if (entry == taken_.end()) {
        taken_.emplace_back(record, now);
    } else {
        // A clock that went back (a new run) does not block the countdown.
        if (now >= entry->second && now - entry->second < kMinimumGap) return false;
        entry->second = now;
    }
    --record->limit;
    return true;
}

void TimeLimit::Reset() { taken_.clear(); }

}  // namespace Corvela
