#pragma once
// The countdown of a time-limited level: one second off the record's limit
// per second of play, whichever and however many "Limit" labels run it. Each
// label's routine asks TakeSecond once a second; only the first ask of each
// second takes one off that record.
#include <memory>
#include <utility>
#include <vector>

namespace Corvela {

class LevelData;

class TimeLimit {
public:
    // Takes one off the record's limit unless one was taken for the same record
    // less than a second ago (at game time `now`). True when it took one.
    static bool TakeSecond(const std::shared_ptr<LevelData>& record, float now);
    // Forgets the records (a new run, or a test).
    static void Reset();

private:
    // The game time of the last second taken, per live record.
    static std::vector<std::pair<std::weak_ptr<LevelData>, float>> taken_;
};

}  // namespace Corvela
