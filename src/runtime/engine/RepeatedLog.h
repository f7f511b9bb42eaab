#pragma once
// A log for failures that repeat (a server that stays away, a request retried
// every few seconds): the first failure of each kind is written at once, the
// same kind again is only counted, and the count is written once, when the
// failures stop (Flush: the work succeeded, or the game quits).
#include <map>
#include <string>

#include "runtime/engine/Debug.h"

namespace engine {

class RepeatedLog {
public:
    RepeatedLog() = default;
    RepeatedLog(const RepeatedLog&) = delete;
    RepeatedLog& operator=(const RepeatedLog&) = delete;

    // Writes `message` when `kind` was not seen since the last Flush, else
    // counts it. Answers whether it was written.
    bool Report(LogType type, const std::string& kind, const std::string& message);
    // For each kind seen more than once: its first message again, the first
    // line ending in "(N times in all)"; then every count starts over.
    void Flush();
    // How often `kind` was reported since the last Flush.
    [[nodiscard]] int Count(const std::string& kind) const;

private:
    struct Seen {
        LogType type;
        std::string message;
        int count = 0;
    };
    std::map<std::string, Seen> seen_;
};

}  // namespace engine
