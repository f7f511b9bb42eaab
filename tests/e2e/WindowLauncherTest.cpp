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

#include "support/ProgramRun.h"
#include "support/SourceTree.h"
#include "support/VirtualDisplay.h"

namespace fs = std::filesystem;
using testing_support::RunPellorinWatched;

namespace {

// Opens in binary so two pictures can be compared byte for byte. A file that cannot be opened
// gives an empty string, not an error, so callers must check for empty.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WindowLauncher : public ::testing::Test {
protected:
    // One display serves the whole suite: it is made before the first test and deleted after the
    // last, so tests must not leave state in it.
    static void SetUpTestSuite() { display_ = new testing_support::VirtualDisplay(); }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }
    WindowLauncher() {
        // mkdtemp overwrites the six X characters in place, so the string holds the real name
        // afterwards. If it fails, folder_ stays empty.
        std::string pattern = (fs::temp_directory_path() / "pellorin-window-XXXXXX").string();
        if (mkdtemp(pattern.data())) folder_ = pattern;
    }
    ~WindowLauncher() override {
        std::error_code ignored;
        // The error_code overload reports failure without throwing, which matters inside a
        // destructor.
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
    const auto run = RunPellorinWatched({"--window", "--frames", "5"}, {.environment = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}});
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("pellorin: --window: no display for a window"), std::string::npos) << run.output;
}

// The same seeded run with the same input script draws the same frame in a
// window as without one: the window shows what the snapshot holds and changes nothing.
TEST_F(WindowLauncher, AWindowedRunWithAnInputScriptDrawsTheSameFramesAsAHeadlessOne) {
    const fs::path script = folder_ / "taps.txt";
    // Two touches: the first moves from x 360 to 380 before its release, the second goes up where
    // it went down.
    std::ofstream(script) << "0.5 down 360 640\n0.6 move 380 640\n0.7 up 380 640\n1.5 down 200 300\n1.6 up 200 300\n";
    std::string snapshots[2];
    for (int windowed = 0; windowed < 2; ++windowed) {
        // Separate data folders keep the windowed pass from starting with anything the headless
        // pass saved.
        const fs::path data = folder_ / ("data" + std::to_string(windowed));
        const fs::path pictures = folder_ / ("pictures" + std::to_string(windowed));
        std::vector<std::string> arguments{"--fast", "--frames", "400", "--seed", "7", "--input", script.string(),
                                           "--data", data.string(), "--snapshot", pictures.string()};
        if (windowed) arguments.push_back("--window");
        const auto run = RunPellorinWatched(arguments, {.environment = windowed ? WithDisplay() : std::vector<std::string>{"DISPLAY"}});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.find("error:"), std::string::npos) << run.output;
        // The run has 400 frames, and the file name carries that number padded to six digits.
        snapshots[windowed] = ReadFile(pictures / "frame-000400.png");
        // Without this check, two missing pictures would compare equal as empty strings.
        ASSERT_FALSE(snapshots[windowed].empty()) << run.output;
    }
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both binary pictures.
    EXPECT_TRUE(snapshots[0] == snapshots[1]) << "the windowed run drew another picture";
}

TEST_F(WindowLauncher, ClosingTheWindowQuitsAsTheGameQuits) {
    const fs::path data = folder_ / "data";
    // No --frames is passed here, so no frame count is there to end the run.
    const auto run = RunPellorinWatched({"--window", "--data", data.string()}, {.environment = WithDisplay(), .marker = "App init take "});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[Garden] quitting"), std::string::npos) << "the scripts got the quit\n" << run.output;
    EXPECT_TRUE(fs::exists(data / "prefs.json")) << "the preferences were saved\n" << run.output;
}

}  // namespace
