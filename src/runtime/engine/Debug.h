#pragma once
// The engine log: every part of the program writes here, and sinks decide where
// lines go (stderr in the launcher, a capturing sink in tests). Messages are
// passed through unchanged, so callers write their own "[ERROR] " prefixes.
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace engine {

enum class LogType { Log, Warning, Error, Exception };

class Debug {
public:
    using Sink = std::function<void(LogType, const std::string&)>;

    // Sinks are called in the order they were added, under one lock, so lines
    // from worker threads never interleave. Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    // Logs the exception's text (what()); an unknown exception as "unknown exception".
    static void LogException(const std::exception& error);
    static void LogException(std::exception_ptr error);

    template <typename... Args>
    static void LogFormat(fmt::format_string<Args...> format, Args&&... args) {
        Log(fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void LogErrorFormat(fmt::format_string<Args...> format, Args&&... args) {
        LogError(fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void LogWarningFormat(fmt::format_string<Args...> format, Args&&... args) {
        LogWarning(fmt::format(format, std::forward<Args>(args)...));
    }

private:
    static void Write(LogType type, std::string_view message);
};

// Writes each line to stderr, with the log type for warnings and errors.
void WriteLogLineToStderr(LogType type, const std::string& message);

}  // namespace engine
