#include "runtime/input/Input.h"

#include <deque>
#include <memory>
#include <vector>

#include "runtime/engine/Player.h"
#include "runtime/physics2d/Physics2D.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/UIInput.h"

namespace input {

namespace {

struct State {
    std::deque<PointerEvent> queue;
    bool held = false, down = false, up = false;
    engine::Vector3 position;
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
    ~HookGuard() {
        S().hookedPlayer = nullptr;
        S().feeders.clear();
    }
};

void EnsureHook() {
    engine::Player* player = engine::Player::Current();
    if (!player || S().hookedPlayer == player) return;
    S().hookedPlayer = player;
    auto guard = std::make_shared<HookGuard>();
    player->AddHook(engine::PlayerHook::FrameStart, [guard] { Input::ApplyQueued(); });
}

}  // namespace

void Input::Queue(PointerEvent event) {
    EnsureHook();
    S().queue.push_back(event);
}

void Input::ApplyQueued() {
    State& s = S();
    for (std::size_t i = 0; i < s.feeders.size(); ++i) {
        auto feeder = s.feeders[i];  // a copy: a feeder may add another
        feeder();
    }
    s.down = false;
    s.up = false;
    // A press or release is a frame of its own: moves before it are applied in
    // the frame before, moves after it in the next one.
    bool applied = false;
    while (!s.queue.empty()) {
        const PointerEvent e = s.queue.front();
        const bool button = e.action != PointerAction::Move;
        if (button && applied) break;
        s.queue.pop_front();
        applied = true;
        s.position = engine::Vector3(e.x, e.y, 0);
        if (s.recorder) s.recorder(e);
        switch (e.action) {
            case PointerAction::Down:
                if (!s.held) s.down = true;
                s.held = true;
                if (s.forwardToUI) ui::UIInput::PointerDown(e.x, e.y);
                break;
            case PointerAction::Move:
                if (s.forwardToUI && s.held) ui::UIInput::PointerMove(e.x, e.y);
                break;
            case PointerAction::Up:
                if (s.held) s.up = true;
                s.held = false;
                if (s.forwardToUI) ui::UIInput::PointerUp(e.x, e.y);
                break;
        }
        if (button) break;
    }
}

bool Input::GetMouseButtonDown(int button) { return button == 0 && S().down; }
bool Input::GetMouseButton(int button) { return button == 0 && S().held; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().up; }
engine::Vector3 Input::mousePosition() { return S().position; }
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

void Input::Reset() {
    State& s = S();
    s.queue.clear();
    s.feeders.clear();
    s.held = s.down = s.up = false;
    s.position = engine::Vector3();
}

}  // namespace input
