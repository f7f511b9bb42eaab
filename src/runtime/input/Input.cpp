/*
 * Pointer events wait in one shared queue until ApplyQueued, run by a hook at the start of the
 * Player's frame, moves them into the per-finger state that the getters read. Feeders run first in
 * that frame, so an event they queue can be applied in the same frame. Applying an event also
 * hands it to the recorder and, for finger 0, to the UI while forwarding is on. Queue and
 * AddFeeder add the hook when it is needed.
 */
#include "runtime/input/Input.h"

#include <deque>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "runtime/engine/Debug.h"
#include "runtime/engine/Player.h"
#include "runtime/physics2d/Physics2D.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/UIInput.h"

namespace input {

namespace {

struct Finger {
    bool held = false, down = false, up = false;
    engine::Vector3 position;
};

struct State {
    std::deque<PointerEvent> queue;
    Finger fingers[kMaxFingers];
    bool forwardToUI = true;
    std::function<void(const PointerEvent&)> recorder;
    std::vector<std::function<void()>> feeders;
    engine::Player* hookedPlayer = nullptr;
};

State& S() {
    static State s;
    return s;
}

// Dropped with the frame hook, so a fresh Player gets the hook again.
struct HookGuard {
    // The hook's lambda holds the guard, so this runs when the hook is destroyed; feeders end with
    // it, while queued events and finger states stay.
    ~HookGuard() {
        S().hookedPlayer = nullptr;
        S().feeders.clear();
    }
};

// Without a running Player nothing is hooked; what was queued stays until a later Queue or
// AddFeeder call finds one.
void EnsureHook() {
    engine::Player* player = engine::Player::Current();
    if (!player || S().hookedPlayer == player) return;
    S().hookedPlayer = player;
    auto guard = std::make_shared<HookGuard>();
    player->AddHook(engine::PlayerHook::FrameStart, [guard] { Input::ApplyQueued(); });
}

bool ValidFinger(int finger) { return finger >= 0 && finger < kMaxFingers; }

}  // namespace

void Input::Queue(PointerEvent event) {
    if (!ValidFinger(event.finger)) {
        engine::Debug::LogError(fmt::format("[ERROR] Input: finger {} is outside 0 to {}; its pointer event is dropped",
                                            event.finger, kMaxFingers - 1));
        return;
    }
    EnsureHook();
    S().queue.push_back(event);
}

// Moves, Move, Down, Move, Up queued together take four frames: both moves, then the press, then
// the move, then the release.
void Input::ApplyQueued() {
    State& s = S();
    // Goes by index and reads the size again each pass, because a feeder that adds another may
    // reallocate the vector; the added one still runs this frame.
    for (std::size_t i = 0; i < s.feeders.size(); ++i) {
        auto feeder = s.feeders[i];  // a copy: a feeder may add another
        feeder();
    }
    // Press and release flags last one frame; held stays until an Up or a Reset.
    for (Finger& f : s.fingers) f.down = f.up = false;
    // A press or release is a frame of its own: moves before it are applied in
    // the frame before, moves after it in the next one.
    bool applied = false;
    while (!s.queue.empty()) {
        const PointerEvent e = s.queue.front();
        const bool button = e.action != PointerAction::Move;
        if (button && applied) break;
        s.queue.pop_front();
        applied = true;
        Finger& f = s.fingers[e.finger];
        f.position = engine::Vector3(e.x, e.y, 0);
        if (s.recorder) s.recorder(e);
        const bool toUI = s.forwardToUI && e.finger == 0;
        switch (e.action) {
            case PointerAction::Down:
                // A second Down for a held finger raises no new press flag, though finger 0's
                // still reaches the UI; Up without a press works the same way.
                if (!f.held) f.down = true;
                f.held = true;
                if (toUI) ui::UIInput::PointerDown(e.x, e.y);
                break;
            case PointerAction::Move:
                // A move with no finger held, such as a hovering mouse, changes the position only.
                if (toUI && f.held) ui::UIInput::PointerMove(e.x, e.y);
                break;
            case PointerAction::Up:
                if (f.held) f.up = true;
                f.held = false;
                if (toUI) ui::UIInput::PointerUp(e.x, e.y);
                break;
        }
        if (button) break;
    }
}

bool Input::GetMouseButtonDown(int button) { return button == 0 && S().fingers[0].down; }
bool Input::GetMouseButton(int button) { return button == 0 && S().fingers[0].held; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().fingers[0].up; }
engine::Vector3 Input::mousePosition() { return S().fingers[0].position; }
bool Input::GetFingerDown(int finger) { return ValidFinger(finger) && S().fingers[finger].down; }
bool Input::GetFinger(int finger) { return ValidFinger(finger) && S().fingers[finger].held; }
bool Input::GetFingerUp(int finger) { return ValidFinger(finger) && S().fingers[finger].up; }
engine::Vector3 Input::fingerPosition(int finger) {
    return ValidFinger(finger) ? S().fingers[finger].position : engine::Vector3();
}
int Input::fingerCount() {
    int count = 0;
    for (const Finger& f : S().fingers) count += f.held ? 1 : 0;
    return count;
}
bool Input::pointerEventsPending() { return !S().queue.empty(); }
void Input::SetForwardToUI(bool forward) { S().forwardToUI = forward; }
void Input::SetRecorder(std::function<void(const PointerEvent&)> recorder) { S().recorder = std::move(recorder); }
void Input::AddFeeder(std::function<void()> feeder) {
    EnsureHook();
    S().feeders.push_back(std::move(feeder));
}

engine::Vector3 Input::ScreenToWorldPoint(const ui::Camera& camera, engine::Vector3 screen) {
    return camera.ScreenToWorldPoint(screen);
}

physics2d::Collider2D* Input::PickObject(engine::Vector2 world, int layerMask) {
    return physics2d::Physics2D::OverlapPoint(world, layerMask);
}

// The frame hook, the recorder and the UI forwarding setting are kept. A held finger simply stops
// being held, with no release flag to read.
void Input::Reset() {
    State& s = S();
    s.queue.clear();
    s.feeders.clear();
    for (Finger& f : s.fingers) f = Finger{};
}

}  // namespace input
