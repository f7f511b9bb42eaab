#pragma once
// Running a program from a test as a person runs it from a shell: its exit
// code and everything it printed (stdout and stderr together).
#include <csignal>
#include <string>
#include <vector>

namespace testing_support {

struct ProgramRun {
    int exitCode = -1;  // -1 when it could not be started or did not exit normally
    std::string output;
};

// Runs `command` through the shell, with stderr joined to stdout.
ProgramRun RunShell(const std::string& command);
// Runs the build's launcher with `arguments` (shell words, quoted as needed).
ProgramRun RunPellorin(const std::string& arguments);

// Starts the launcher itself (no shell) with `environment` changed ("NAME=value"
// sets, a bare "NAME" unsets); once `marker` shows in its output it is sent
// `signal`. The run is killed when it has not ended after four minutes. When the
// marker never came, the output says so.
struct PellorinRunOptions {
    std::vector<std::string> environment;
    std::string marker;
    int signal = SIGTERM;
};
ProgramRun RunPellorinWatched(const std::vector<std::string>& arguments, const PellorinRunOptions& options = {});

}  // namespace testing_support
