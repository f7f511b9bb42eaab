/*
 * Runs programs and collects their exit code and output, in two ways. RunShell, and RunPellorin
 * through it, reads a popen pipe to its end. RunPellorinWatched forks and runs the launcher over
 * its own pipe, so it knows the process id and can signal the launcher at a marker or kill it
 * after the deadline.
 */
#include "support/ProgramRun.h"

#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>

#include "support/SourceTree.h"

namespace testing_support {

ProgramRun RunShell(const std::string& command) {
    ProgramRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) run.output += buffer.data();
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

ProgramRun RunPellorin(const std::string& arguments) {
    return RunShell(TestBinaryDir() + "/pellorin " + arguments);
}

ProgramRun RunPellorinWatched(const std::vector<std::string>& arguments, const PellorinRunOptions& options) {
    ProgramRun run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    const std::string binary = TestBinaryDir() + "/pellorin";
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        for (const auto& entry : options.environment) {
            // Splits at the first "=", so "A=b=c" sets A to "b=c" and "A=" sets it to an empty
            // value.
            const auto equals = entry.find('=');
            if (equals == std::string::npos) unsetenv(entry.c_str());
            else setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
        }
        std::vector<char*> argv{const_cast<char*>(binary.c_str())};
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        // Reached only when execv fails, so the exit code is then 127, not -1; _exit skips the
        // exit handlers and stream buffers inherited from the test process.
        _exit(127);
    }
    // While the parent held a write end, read would never report the end of the output.
    close(fds[1]);
    bool signalled = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(4);
    pollfd readable{fds[0], POLLIN, 0};
    // poll returns after at most a second, so the deadline is checked even when the program prints
    // nothing.
    while (std::chrono::steady_clock::now() < deadline && poll(&readable, 1, 1000) >= 0) {
        if (!(readable.revents & (POLLIN | POLLHUP))) continue;
        std::array<char, 4096> buffer{};
        const ssize_t got = read(fds[0], buffer.data(), buffer.size());
        if (got <= 0) break;
        run.output.append(buffer.data(), static_cast<std::size_t>(got));
        // Searches the whole output, so a marker split between two reads is still found.
        if (!signalled && !options.marker.empty() && run.output.find(options.marker) != std::string::npos) {
            signalled = true;
            kill(pid, options.signal);
        }
    }
    close(fds[0]);
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == 0) {  // still running past the deadline
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!options.marker.empty() && !signalled) run.output += "\n(the marker \"" + options.marker + "\" never came)";
    return run;
}

}  // namespace testing_support
