/*
 * Writes the first report of a kind at once and holds its message and count until Flush writes the
 * total and clears them.
 */
#include "runtime/engine/RepeatedLog.h"

#include <fmt/format.h>

namespace engine {
namespace {

void Write(LogType type, const std::string& message) {
    switch (type) {
        case LogType::Log: Debug::Log(message); break;
        case LogType::Warning: Debug::LogWarning(message); break;
        case LogType::Error:
        case LogType::Exception: Debug::LogError(message); break;
    }
}

}  // namespace

bool RepeatedLog::Report(LogType type, const std::string& kind, const std::string& message) {
    // An existing entry is left untouched, so the first message and type are kept; the count
    // starts at 0 because the next line counts the first report too.
    auto [entry, first] = seen_.try_emplace(kind, Seen{type, message, 0});
    ++entry->second.count;
    if (first) Write(type, message);
    return first;
}

void RepeatedLog::Flush() {
    for (const auto& [kind, seen] : seen_) {
        // A single report was already written in full.
        if (seen.count < 2) continue;
        const std::size_t lineEnd = seen.message.find('\n');
        std::string text = seen.message;
        // "timeout\nretrying" reported 3 times becomes "timeout (3 times in all)\nretrying".
        text.insert(lineEnd == std::string::npos ? text.size() : lineEnd, fmt::format(" ({} times in all)", seen.count));
        Write(seen.type, text);
    }
    seen_.clear();
}

int RepeatedLog::Count(const std::string& kind) const {
    auto found = seen_.find(kind);
    return found == seen_.end() ? 0 : found->second.count;
}

}  // namespace engine
