/*
 * Registers a sink with engine::Debug for as long as the object lives and stores what the sink
 * receives in a vector. One mutex guards that vector, so lines may arrive on other threads while a
 * test queries them. The queries hand out copies, which stay valid after Clear or further logging.
 */
#pragma once
// Test helper: collects every log line written while it lives, so tests can
// assert the exact lines the program writes.
#include <mutex>
#include <string>
#include <vector>

#include "runtime/engine/Debug.h"

namespace testing_support {

struct LogLine {
    engine::LogType type;
    std::string message;
};

class CapturedLog {
public:
    CapturedLog() {
        // The sink keeps a pointer to this object, so the object must stay at one address until
        // RemoveSink; the deleted copy operations ensure that, as they also rule out moving.
        id_ = engine::Debug::AddSink([this](engine::LogType type, const std::string& message) {
            std::lock_guard lock(mutex_);
            lines_.push_back({type, message});
        });
    }
    ~CapturedLog() { engine::Debug::RemoveSink(id_); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    [[nodiscard]] std::vector<LogLine> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // Takes the lock itself, so Errors and Warnings must not hold it when they call in: std::mutex
    // is not recursive.
    [[nodiscard]] std::vector<std::string> Messages(engine::LogType type) const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (auto& l : lines_)
            if (l.type == type) out.push_back(l.message);
        return out;
    }
    // Holds Error lines only; lines of type Exception are covered by HasErrorsOrExceptions and
    // UnexpectedErrors.
    [[nodiscard]] std::vector<std::string> Errors() const { return Messages(engine::LogType::Error); }
    [[nodiscard]] std::vector<std::string> Warnings() const { return Messages(engine::LogType::Warning); }
    [[nodiscard]] bool Has(engine::LogType type, const std::string& message) const {
        std::lock_guard lock(mutex_);
        for (auto& l : lines_)
            if (l.type == type && l.message == message) return true;
        return false;
    }
    [[nodiscard]] bool HasContaining(const std::string& fragment) const {
        std::lock_guard lock(mutex_);
        for (auto& l : lines_)
            if (l.message.find(fragment) != std::string::npos) return true;
        return false;
    }
    [[nodiscard]] bool HasErrorsOrExceptions() const {
        std::lock_guard lock(mutex_);
        for (auto& l : lines_)
            if (l.type == engine::LogType::Error || l.type == engine::LogType::Exception) return true;
        return false;
    }
    // Errors and exceptions other than those whose message holds `expected`
    // (e.g. the asks a level makes of scripts that a test does not run).
    [[nodiscard]] std::vector<std::string> UnexpectedErrors(const std::string& expected) const {
        // An empty `expected` is found in every message, so the result is then empty.
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (auto& l : lines_)
            if ((l.type == engine::LogType::Error || l.type == engine::LogType::Exception) &&
                l.message.find(expected) == std::string::npos)
                out.push_back(l.message);
        return out;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    int id_ = 0;
};

}  // namespace testing_support
