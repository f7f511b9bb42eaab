#pragma once
// Test helper: starts an Xvfb virtual display of its own (the server picks a
// free display number) and stops it when destroyed. `available()` is false
// when Xvfb is not installed or did not start; `why()` says which.
//
//   testing_support::VirtualDisplay display;
//   if (!display.available()) GTEST_SKIP() << display.why();
//   setenv("DISPLAY", display.name().c_str(), 1);
#include <sys/types.h>

#include <string>

namespace testing_support {

class VirtualDisplay {
public:
    VirtualDisplay(int width = 1280, int height = 1400);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    [[nodiscard]] bool available() const { return pid_ > 0; }
    [[nodiscard]] const std::string& why() const { return why_; }
    // ":N", for DISPLAY.
    [[nodiscard]] const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_, why_;
};

// Sets DISPLAY to the display for its lifetime (and clears the Wayland and
// SDL driver choices, so SDL takes the X display), putting the old values back after.
class UseDisplay {
public:
    explicit UseDisplay(const std::string& display);
    ~UseDisplay();
    UseDisplay(const UseDisplay&) = delete;
    UseDisplay& operator=(const UseDisplay&) = delete;

private:
    struct Saved {
        const char* name;
        bool set;
        std::string value;
    };
    Saved saved_[3];
};

}  // namespace testing_support
