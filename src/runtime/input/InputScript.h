#pragma once
// A timed script of pointer events, as `pellorin --input FILE` plays it.
// One event per line: seconds since the script started, the action and the
// screen point in pixels (origin bottom left):
//
//   # a swap to the right, then a tap
//   0.50 down 300 400
//   0.55 move 330 400
//   0.60 move 360 400
//   0.70 up   360 400
//   2.00 down 300 400
//   2.05 up   300 400
//
// A fifth column, a whole number from 1 to kMaxFingers - 1, gives the event
// to another finger (for gestures of two fingers); without it the event is
// finger 0's, the primary pointer's:
//
//   # a pinch: a second finger joins and both move apart
//   1.00 down 300 600
//   1.05 down 420 600 1
//   1.10 move 280 600
//   1.10 move 440 600 1
//   1.20 up   280 600
//   1.20 up   440 600 1
//
// Blank lines and lines starting with '#' are skipped. Times must not go
// backwards. Each event is queued on the first frame whose time has reached it.
// A recording writes the events a run applies in the same form (the finger
// column only for fingers other than 0), timed by the frame that applied them, so playing it on the same seeded run repeats it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/input/Input.h"

namespace input {

struct TimedPointerEvent {
    float time = 0;
    PointerEvent event;
};

class InputScript {
public:
    // The events of a script text; empty with `error` set ("line 3: ...") when a line cannot be read.
    [[nodiscard]] static std::optional<std::vector<TimedPointerEvent>> Parse(std::string_view text, std::string& error);
    // Reads and parses a file; the error names the file.
    [[nodiscard]] static std::optional<std::vector<TimedPointerEvent>> Load(const std::string& path, std::string& error);
    // Plays the events on the running Player from now on (unscaled time).
    static void Play(std::vector<TimedPointerEvent> events);

    // One script line for an event ("8.05 move 213 759", "8.05 move 213 759 1"); times and points read back exactly.
    [[nodiscard]] static std::string Format(const TimedPointerEvent& event);
    // Writes every pointer event the running Player applies from now on to `path`
    // (replaced), a line each as it is applied, timed like Play's clock; false
    // with `error` set when the file cannot be written.
    static bool Record(const std::string& path, std::string& error);
    // Ends a recording (closes the file); nothing without one.
    static void StopRecording();
};

}  // namespace input
