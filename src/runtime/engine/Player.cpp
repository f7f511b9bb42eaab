/*
 * Runs the world one frame at a time and lets other code join in through posted work and hooks.
 * Step fixes the order of a frame: clocks first, then posted work, fixed steps, updates, clean-up
 * and quit handling. Post may be called from any thread because its queue has a lock, while the
 * hooks and flags have none and belong to the thread that calls Step. Construction and Reset both
 * start from an empty world.
 */
#include "runtime/engine/Player.h"

#include <exception>
#include <mutex>
#include <stdexcept>

#include "runtime/engine/Application.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/SceneManager.h"
#include "runtime/engine/Time.h"
#include "runtime/engine/World.h"

namespace engine {
namespace {

Player* current = nullptr;

// The mutex guards pending. RunPosted goes through running without the lock, so posted work can
// call Post itself without a deadlock.
struct PostQueue {
    std::mutex mutex;
    std::vector<std::function<void()>> pending;
    std::vector<std::function<void()>> running;
};

PostQueue& Posted() {
    static PostQueue queue;
    return queue;
}

// Fixed steps are counted in float seconds; a hair of slack keeps 3 x 0.02 s from making only 2 steps.
constexpr double kFixedSlack = 1e-6;

}  // namespace

Player::Player() {
    // Throwing before current is set leaves the existing Player in charge, since the destructor of
    // a half-built object does not run.
    if (current) throw std::logic_error("only one Player can drive the world at a time");
    current = this;
    Reset();
}

Player::~Player() {
    World::Get().Reset();
    SceneManager::Reset();
    {
        auto& posted = Posted();
        std::lock_guard lock(posted.mutex);
        // The queue is static and outlives the Player, so leftover work would otherwise run under
        // the next one.
        posted.pending.clear();
    }
    if (current == this) current = nullptr;
}

Player* Player::Current() { return current; }

// nextHookId_ is left alone on purpose of uniqueness: an id from before the reset can never match
// a hook added later.
void Player::Reset() {
    World::Get().Reset();
    SceneManager::Reset();
    Time::Driver::Reset();
    Application::ClearQuitRequest();
    {
        auto& posted = Posted();
        std::lock_guard lock(posted.mutex);
        posted.pending.clear();
    }
    for (auto& list : hooks_) list.clear();
    fixedAccumulator_ = 0;
    quitting_ = false;
    paused_ = false;
    focused_ = true;
}

void Player::Shutdown() { World::Get().DestroyAll(); }

void Player::Post(std::function<void()> work) {
    if (!work) return;
    auto& posted = Posted();
    std::lock_guard lock(posted.mutex);
    posted.pending.push_back(std::move(work));
}

void Player::RunPosted() {
    auto& posted = Posted();
    {
        std::lock_guard lock(posted.mutex);
        if (posted.pending.empty()) return;
        // running was emptied at the end of the last call, so the swap also leaves pending empty.
        posted.running.swap(posted.pending);
    }
    // Work posted while these run waits for the next frame.
    for (auto& work : posted.running) {
        try {
            work();
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
    }
    posted.running.clear();
}

int Player::AddHook(PlayerHook point, std::function<void()> hook) {
    int id = nextHookId_++;
    hooks_[static_cast<std::size_t>(point)].push_back(std::make_shared<Hook>(Hook{id, std::move(hook)}));
    return id;
}

bool Player::RemoveHook(int id) {
    for (auto& list : hooks_) {
        for (auto& hook : list) {
            if (hook->id != id || hook->removed) continue;
            hook->removed = true;
            // Erasing while hooks run would shift the indices RunHooks is using, so inside a hook
            // the entry is only marked and skipped from then on. It is erased when a later
            // outermost run or removal cleans its list.
            if (hookDepth_ == 0) std::erase_if(list, [](const std::shared_ptr<Hook>& h) { return h->removed; });
            return true;
        }
    }
    return false;
}

void Player::RunHooks(PlayerHook point) {
    auto& list = hooks_[static_cast<std::size_t>(point)];
    if (list.empty()) return;
    ++hookDepth_;
    const std::size_t count = list.size();  // hooks added now run from the next frame
    // The second bound matters when a hook empties the list, as Reset does. The shared_ptr copy
    // below keeps the running hook alive in that case.
    for (std::size_t i = 0; i < count && i < list.size(); ++i) {
        std::shared_ptr<Hook> hook = list[i];
        if (hook->removed) continue;
        try {
            hook->run();
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
    }
    if (--hookDepth_ == 0) std::erase_if(list, [](const std::shared_ptr<Hook>& h) { return h->removed; });
}

StepResult Player::Step(float deltaSeconds) {
    if (quitting_) return StepResult::Quit;
    World& world = World::Get();
    if (world.inFrame) {
        Debug::LogError("Player::Step was called from inside a frame; the call is ignored");
        return StepResult::Running;
    }
    world.inFrame = true;
    Time::Driver::BeginFrame(deltaSeconds);
    world.scaledClock += Time::deltaTime();
    world.realClock += Time::unscaledDeltaTime();

    RunPosted();
    RunHooks(PlayerHook::FrameStart);
    world.RunStarts();

    fixedAccumulator_ += Time::deltaTime();
    // Read once per frame, so a change made during a fixed step counts from the next frame.
    const double step = Time::fixedDeltaTime();
    // With a fixed step of 0.02, a frame of 0.05 runs two steps and keeps 0.01; another 0.05 then
    // makes 0.06 and runs three.
    while (fixedAccumulator_ + kFixedSlack >= step) {
        fixedAccumulator_ -= step;
        Time::Driver::BeginFixedStep();
        world.RunFixedUpdate();
        world.ResumeFixedWaiters();
        RunHooks(PlayerHook::FixedStep);
        Time::Driver::EndFixedStep();
    }
    // The slack can let a step start slightly too early and leave a tiny negative rest, which is
    // dropped here.
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;

    world.RunStarts();
    world.RunUpdate();
    RunHooks(PlayerHook::AfterUpdate);
    world.ResumeFrameWaiters();
    world.RunLateUpdate();
    RunHooks(PlayerHook::AfterLateUpdate);
    RunHooks(PlayerHook::BeforeRender);
    RunHooks(PlayerHook::Render);
    world.ResumeEndOfFrameWaiters();
    world.ProcessDestroys();
    SceneManager::ProcessRequests();
    world.Compact();

    // Checked after the normal work, so the frame in which quit is requested still completes.
    // quitting_ is set first, so callbacks already see it as true.
    if (Application::quitRequested()) {
        quitting_ = true;
        world.BroadcastQuit();
        RunHooks(PlayerHook::Quit);
    }
    RunHooks(PlayerHook::AfterFrame);
    // Cleared after the AfterFrame hooks, so a Step called from one of them is still refused.
    world.inFrame = false;
    return quitting_ ? StepResult::Quit : StepResult::Running;
}

void Player::SetApplicationPaused(bool paused) {
    // Repeating the current state sends nothing; behaviours hear of changes only.
    if (paused_ == paused) return;
    paused_ = paused;
    World::Get().BroadcastPause(paused);
}

void Player::SetApplicationFocused(bool focused) {
    if (focused_ == focused) return;
    focused_ = focused;
    World::Get().BroadcastFocus(focused);
}

}  // namespace engine
