/*
 * Script text becomes timed events in Parse, and Play feeds them to Input's queue as their times
 * come. Record goes the other way: Input's recorder callback hands over each applied event, and
 * Format writes it as a line that Parse can read. Both clocks count unscaled time from the first
 * frame their feeder runs, which lets a recording's times line up with a playback's. One recording
 * can be active at a time.
 */
#include "runtime/input/InputScript.h"

#include <charconv>
#include <fstream>
#include <memory>
#include <sstream>

#include <fmt/format.h>

#include "runtime/engine/Player.h"
#include "runtime/engine/Time.h"

namespace input {

namespace {

// The whole word must be a number: "1.5x" fails because parsing stops before the end, and
// comparing out with itself rejects NaN.
bool ReadFloat(const std::string& word, float& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end && out == out;
}

bool ReadFinger(const std::string& word, int& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end && out >= 0 && out < kMaxFingers;
}

}  // namespace

// All or nothing: the first bad line ends parsing with its message, and the events read before it
// are discarded.
std::optional<std::vector<TimedPointerEvent>> InputScript::Parse(std::string_view text, std::string& error) {
    std::vector<TimedPointerEvent> events;
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    float last = 0;
    while (std::getline(lines, line)) {
        ++number;
        // getline leaves the carriage return of a Windows line ending, which Load's binary mode
        // does not strip.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line);
        std::string time, action, x, y, finger, extra;
        words >> time >> action >> x >> y >> finger;
        TimedPointerEvent e;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why + " in \"" + line + "\"";
            return std::nullopt;
        };
        // Words are filled in order, so an empty y means fewer than four were given.
        if (y.empty()) return fail("expected: seconds action x y [finger]");
        if (words >> extra) return fail("unexpected text \"" + extra + "\"");
        if (!ReadFloat(time, e.time) || e.time < 0) return fail("the time \"" + time + "\" is not a number of seconds");
        // Equal times pass and keep their line order, so two fingers can act at the same moment.
        if (e.time < last) return fail("the time " + time + " is before the line above");
        if (action == "down") e.event.action = PointerAction::Down;
        else if (action == "move") e.event.action = PointerAction::Move;
        else if (action == "up") e.event.action = PointerAction::Up;
        else return fail("the action \"" + action + "\" is not down, move or up");
        if (!ReadFloat(x, e.event.x) || !ReadFloat(y, e.event.y)) return fail("the point (" + x + ", " + y + ") is not two numbers");
        // Without a fifth word the event keeps its default finger 0.
        if (!finger.empty() && !ReadFinger(finger, e.event.finger))
            return fail("the finger \"" + finger + "\" is not a whole number from 0 to " + std::to_string(kMaxFingers - 1));
        last = e.time;
        events.push_back(e);
    }
    return events;
}

// An empty file gives an empty list, not an error.
std::optional<std::vector<TimedPointerEvent>> InputScript::Load(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "input script " + path + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream text;
    text << file.rdbuf();
    auto events = Parse(text.str(), error);
    if (!events) error = "input script " + path + ": " + error;
    return events;
}

// Does nothing without a running Player or without events.
void InputScript::Play(std::vector<TimedPointerEvent> events) {
    if (!engine::Player::Current() || events.empty()) return;
    struct Playing {
        std::vector<TimedPointerEvent> events;
        std::size_t next = 0;
        float start = 0;
        bool started = false;
    };
    auto state = std::make_shared<Playing>();
    state->events = std::move(events);
    // Fed before the queue is applied, so an event is applied on the frame that reached its time
    // (the frame a recording noted it on).
    Input::AddFeeder([state] {
        // The clock starts at the first call, so an event at time 0 is queued on the first frame.
        if (!state->started) {
            state->start = engine::Time::unscaledTime();
            state->started = true;
        }
        // With frames at 0.48 and 0.52, an event timed 0.50 is queued at 0.52. The small tolerance
        // absorbs rounding in the subtraction. The loop stops at the first event not yet due, so
        // it relies on the times being in order, as Parse ensures.
        const float now = engine::Time::unscaledTime() - state->start;
        while (state->next < state->events.size() && state->events[state->next].time <= now + 1e-6f)
            Input::Queue(state->events[state->next++].event);
    });
}

std::string InputScript::Format(const TimedPointerEvent& e) {
    const char* action = e.event.action == PointerAction::Down ? "down" : e.event.action == PointerAction::Up ? "up" : "move";
    if (e.event.finger != 0) return fmt::format("{} {} {} {} {}", e.time, action, e.event.x, e.event.y, e.event.finger);
    return fmt::format("{} {} {} {}", e.time, action, e.event.x, e.event.y);
}

namespace {

struct Recording {
    std::ofstream file;
    float start = 0;
    bool started = false;
};

// Holds the one lasting reference to the active recording; the callbacks keep weak pointers, so
// resetting this one closes the file.
std::shared_ptr<Recording>& CurrentRecording() {
    static std::shared_ptr<Recording> recording;
    return recording;
}

}  // namespace

// Any earlier recording is stopped first, even if this one then fails to start.
bool InputScript::Record(const std::string& path, std::string& error) {
    StopRecording();
    if (!engine::Player::Current()) {
        error = "input recording " + path + ": no running player";
        return false;
    }
    auto recording = std::make_shared<Recording>();
    recording->file.open(path, std::ios::binary | std::ios::trunc);
    if (!recording->file) {
        error = "input recording " + path + ": cannot be written";
        return false;
    }
    recording->file << "# pointer events recorded by pellorin --record-input\n";
    recording->file.flush();
    // The clock starts on the first frame, as Play's does.
    Input::AddFeeder([weak = std::weak_ptr(recording)] {
        auto r = weak.lock();
        if (r && !r->started) {
            r->start = engine::Time::unscaledTime();
            r->started = true;
        }
    });
    Input::SetRecorder([weak = std::weak_ptr(recording)](const PointerEvent& event) {
        // The lock fails once the recording has been dropped; its feeder may still be registered
        // with Input and then does nothing in the same way.
        auto r = weak.lock();
        if (!r) return;
        // An event applied before the feeder has started the clock is stamped 0.
        const float now = r->started ? engine::Time::unscaledTime() - r->start : 0.0f;
        r->file << Format({now, event}) << '\n';
        r->file.flush();  // a run that is killed keeps what it recorded
    });
    CurrentRecording() = std::move(recording);
    return true;
}

void InputScript::StopRecording() {
    auto& recording = CurrentRecording();
    // Returning here leaves a recorder set by other code in place when no recording is active.
    if (!recording) return;
    Input::SetRecorder({});
    recording.reset();
}

}  // namespace input
