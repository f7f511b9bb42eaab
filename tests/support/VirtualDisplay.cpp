/*
 * Starts and stops an Xvfb server and points the environment at a display. The VirtualDisplay
 * constructor forks Xvfb and reads its display number from a pipe; pid_ is set only on success,
 * and a failure fills why_ instead. UseDisplay saves three variables, changes them, and restores
 * them when destroyed.
 */
#include "support/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace testing_support {

namespace {

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= rest.size()) {
        const std::size_t end = rest.find(':', start);
        const std::string folder = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Empty entries are skipped: "/usr/bin::/bin" tries two folders, not the current one.
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

}  // namespace

VirtualDisplay::VirtualDisplay(int width, int height) {
    if (!OnPath("Xvfb")) {
        why_ = "Xvfb is not installed (scripts/deps.sh installs it): the window tests need a virtual display";
        return;
    }
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        why_ = std::string("cannot start Xvfb: ") + std::strerror(errno);
        return;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
        }
        const std::string fd = std::to_string(pipeFds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        // Reached only when execlp fails; _exit leaves without running the parent's exit handlers
        // in the child.
        _exit(127);
    }
    // With the parent's write end closed, a child that exits early gives end of file at once
    // instead of a wait for the poll timeout.
    close(pipeFds[1]);
    if (pid < 0) {
        close(pipeFds[0]);
        why_ = std::string("cannot start Xvfb: ") + std::strerror(errno);
        return;
    }
    // Xvfb writes its display number once it takes connections.
    std::string number;
    pollfd ready{pipeFds[0], POLLIN, 0};
    // Each byte may take up to ten seconds. "99" and a newline give number "99" and name_ ":99".
    while (poll(&ready, 1, 10000) > 0) {
        char c;
        if (read(pipeFds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(pipeFds[0]);
    if (number.empty()) {
        // The child is reaped here because pid_ is still -1, which makes the destructor skip it.
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        why_ = "Xvfb did not start";
        return;
    }
    pid_ = pid;
    name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

UseDisplay::UseDisplay(const std::string& display)
    : saved_{{"DISPLAY", false, {}}, {"WAYLAND_DISPLAY", false, {}}, {"SDL_VIDEODRIVER", false, {}}} {
    for (auto& saved : saved_) {
        if (const char* value = std::getenv(saved.name)) {
            // Tells an empty variable from an unset one, so the destructor restores either
            // correctly.
            saved.set = true;
            saved.value = value;
        }
    }
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
}

UseDisplay::~UseDisplay() {
    for (auto& saved : saved_) {
        if (saved.set) setenv(saved.name, saved.value.c_str(), 1);
        else unsetenv(saved.name);
    }
}

}  // namespace testing_support
