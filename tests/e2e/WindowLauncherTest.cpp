// The launcher's --window run under a virtual display the tests start themselves.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/SourceTree.h"
#include "support/VirtualDisplay.h"

namespace fs = std::filesystem;

namespace {

struct Run {
    int exitCode = -1;
    std::string output;
};

// Runs the launcher with `environment` added; when `closeWhenSeen` shows in its
// output, sends it the termination a closed window turns into (SDL makes it a quit).
Run RunLauncher(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                const std::string& closeWhenSeen = {}) {
    int fds[2];
    Run run;
    if (pipe(fds) != 0) return run;
    const std::string binary = std::string(testing_support::TestBinaryDir()) + "/pellorin";
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        for (const auto& entry : environment) {
            const auto equals = entry.find('=');
            if (equals == std::string::npos) unsetenv(entry.c_str());
            else setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
        }
        std::vector<char*> argv{const_cast<char*>(binary.c_str())};
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    bool closed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(4);
    pollfd readable{fds[0], POLLIN, 0};
    while (std::chrono::steady_clock::now() < deadline && poll(&readable, 1, 1000) >= 0) {
        if (!(readable.revents & (POLLIN | POLLHUP))) continue;
        char buffer[4096];
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        run.output.append(buffer, static_cast<std::size_t>(got));
        if (!closed && !closeWhenSeen.empty() && run.output.find(closeWhenSeen) != std::string::npos) {
            closed = true;
            kill(pid, SIGTERM);
        }
    }
    close(fds[0]);
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == 0) {  // still running past the deadline
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WindowLauncher : public ::testing::Test {
protected:
    static void SetUpTestSuite() { display_ = new testing_support::VirtualDisplay(); }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }
    WindowLauncher() {
        std::string pattern = (fs::temp_directory_path() / "pellorin-window-XXXXXX").string();
        if (mkdtemp(pattern.data())) folder_ = pattern;
    }
    ~WindowLauncher() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    void SetUp() override {
        if (!display_->available()) GTEST_SKIP() << display_->why();
    }
    // The virtual display, and no sound card needed.
    std::vector<std::string> WithDisplay() const {
        return {"DISPLAY=" + display_->name(), "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy"};
    }

    static testing_support::VirtualDisplay* display_;
    fs::path folder_;
};

testing_support::VirtualDisplay* WindowLauncher::display_ = nullptr;

TEST(WindowLauncherWithoutDisplay, StopsWithAClearErrorAndCodeTwo) {
    const auto run = RunLauncher({"--window", "--frames", "5"}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("pellorin: --window: no display for a window"), std::string::npos) << run.output;
}

// The same seeded run with the same input script draws the same frame in a
// window as without one: the window shows what the snapshot holds and changes nothing.
TEST_F(WindowLauncher, AWindowedRunWithAnInputScriptDrawsTheSameFramesAsAHeadlessOne) {
    const fs::path script = folder_ / "taps.txt";
    std::ofstream(script) << "0.5 down 360 640\n0.6 move 380 640\n0.7 up 380 640\n1.5 down 200 300\n1.6 up 200 300\n";
    std::string snapshots[2];
    for (int windowed = 0; windowed < 2; ++windowed) {
        const fs::path data = folder_ / ("data" + std::to_string(windowed));
        const fs::path pictures = folder_ / ("pictures" + std::to_string(windowed));
        std::vector<std::string> arguments{"--fast", "--frames", "400", "--seed", "7", "--input", script.string(),
                                           "--data", data.string(), "--snapshot", pictures.string()};
        if (windowed) arguments.push_back("--window");
        const auto run = RunLauncher(arguments, windowed ? WithDisplay() : std::vector<std::string>{"DISPLAY"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.find("error:"), std::string::npos) << run.output;
        snapshots[windowed] = ReadFile(pictures / "frame-000400.png");
        ASSERT_FALSE(snapshots[windowed].empty()) << run.output;
    }
    EXPECT_TRUE(snapshots[0] == snapshots[1]) << "the windowed run drew another picture";
}

TEST_F(WindowLauncher, ClosingTheWindowQuitsAsTheGameQuits) {
    const fs::path data = folder_ / "data";
    const auto run = RunLauncher({"--window", "--data", data.string()}, WithDisplay(), "App init take ");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[Garden] quitting"), std::string::npos) << "the scripts got the quit\n" << run.output;
    EXPECT_TRUE(fs::exists(data / "prefs.json")) << "the preferences were saved\n" << run.output;
}

}  // namespace
