#include "runtime/engine/Debug.h"

#include "runtime/engine/LogText.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct SinkEntry {
    int id;
    Debug::Sink sink;
};

struct SinkList {
    std::recursive_mutex mutex;  // a sink may log again (it is then not re-entered twice)
    std::vector<SinkEntry> sinks;
    int nextId = 1;
};

SinkList& Sinks() {
    static SinkList list;
    return list;
}

}  // namespace

int Debug::AddSink(Sink sink) {
    auto& list = Sinks();
    std::lock_guard lock(list.mutex);
    int id = list.nextId++;
    list.sinks.push_back({id, std::move(sink)});
    return id;
}

void Debug::RemoveSink(int id) {
    auto& list = Sinks();
    std::lock_guard lock(list.mutex);
    std::erase_if(list.sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }
void Debug::LogException(const std::exception& error) { Write(LogType::Exception, error.what()); }

void Debug::LogException(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        LogException(e);
    } catch (...) {
        Write(LogType::Exception, "unknown exception");
    }
}

void Debug::Write(LogType type, std::string_view message) {
    auto& list = Sinks();
    std::lock_guard lock(list.mutex);
    // Copy so a sink that removes itself (or adds another) does not disturb the walk.
    auto sinks = list.sinks;
    std::string text(message);
    for (auto& entry : sinks) entry.sink(type, text);
}

void WriteLogLineToStderr(LogType type, const std::string& message) {
    // Asked once: whether stderr is a terminal does not change during a run.
    static const bool colours = StderrTakesColours();
    std::fprintf(stderr, "%s\n", FormatLogLine(type, message, colours).c_str());
}

}  // namespace engine
