#pragma once
// The countdown of a time-limited level: one second off the record's limit
// per second of play, whichever and however many "Limit" labels run it. Each
// label's routine asks TakeSecond once a second; only the first ask of each
// second, per record, takes one.
#include <memory>

namespace Corvela {

class LevelData;

class TimeLimit {
public:
    // Takes one off the record's limit unless one was taken for the same record
    // less than a second ago (at game time `now`). True when it took one.
    static bool TakeSecond(const std::shared_ptr<LevelData>& record, float now);
    // Forgets the last record (a new run, or a test).
    static void Reset();

private:
    static std::weak_ptr<LevelData> record_;
    static float lastTakenAt_;
};

}  // namespace Corvela
