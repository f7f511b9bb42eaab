/*
 * Back key presses are counted as they are queued, and a hook at the start of the Player's frame
 * takes one off, sets the key state and calls the listeners. QueuePress adds that hook when
 * needed.
 */
#include "runtime/input/Keys.h"

#include <memory>
#include <utility>
#include <vector>

#include "runtime/engine/Player.h"

namespace input {

namespace {

struct State {
    int queuedBack = 0;
    bool backDown = false;
    std::vector<std::pair<int, std::function<void()>>> listeners;
    int nextId = 1;
    engine::Player* hookedPlayer = nullptr;
};

State& S() {
    static State s;
    return s;
}

// Only the hook is forgotten with its Player; queued presses and listeners carry over to the next
// one.
struct HookGuard {
    ~HookGuard() { S().hookedPlayer = nullptr; }
};

void Apply() {
    State& s = S();
    // Set before the listeners run, so GetKeyDown is already true inside them. Two queued presses
    // read as down for two frames in a row.
    s.backDown = s.queuedBack > 0;
    if (!s.backDown) return;
    // One press per frame, as with a finger on the key; the rest wait for the next frames.
    --s.queuedBack;
    // A listener removed during this press is still called from the copy, and one added waits for
    // the next press.
    auto listeners = s.listeners;  // a listener may remove itself
    for (auto& [id, listener] : listeners) listener();
}

void EnsureHook() {
    engine::Player* player = engine::Player::Current();
    if (!player || S().hookedPlayer == player) return;
    S().hookedPlayer = player;
    auto guard = std::make_shared<HookGuard>();
    player->AddHook(engine::PlayerHook::FrameStart, [guard] { Apply(); });
}

}  // namespace

void Keys::QueuePress(KeyCode key) {
    if (key != KeyCode::Escape) return;
    EnsureHook();
    ++S().queuedBack;
}

bool Keys::GetKeyDown(KeyCode key) { return key == KeyCode::Escape && S().backDown; }

int Keys::OnBackKey(std::function<void()> listener) {
    State& s = S();
    s.listeners.emplace_back(s.nextId, std::move(listener));
    return s.nextId++;
}

bool Keys::RemoveListener(int id) {
    auto& listeners = S().listeners;
    return std::erase_if(listeners, [id](const auto& entry) { return entry.first == id; }) > 0;
}

// nextId is not reset, so an id from before can't remove a newer listener.
void Keys::Reset() {
    State& s = S();
    s.queuedBack = 0;
    s.backDown = false;
    s.listeners.clear();
}

}  // namespace input
