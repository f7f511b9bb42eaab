/*
 * Runs waiting routines for code that has no scene object of its own. The Routine variants build a
 * routine and pass it to StartCoroutine, which fetches the shared host, creating it on demand. The
 * plain variants only build the routine, and their callables are taken by value so that they live
 * in the coroutine frame across frames.
 */
#include "platform/requests/MCoroutineUtils.h"

#include "runtime/engine/GameObject.h"

namespace GameCenterSDK {
namespace {

// Held weakly, so this reference never keeps a destroyed host in memory.
std::weak_ptr<CoroutineHolder>& Host() {
    static std::weak_ptr<CoroutineHolder> host;
    return host;
}

}  // namespace

std::shared_ptr<CoroutineHolder> MCoroutineUtils::coroutineHolder() {
    auto host = Host().lock();
    // A lock can succeed on a component whose scene object is already destroyed, hence the Alive
    // test rather than a null check.
    if (!engine::Alive(host)) {
        CreateCoroutineHolder();
        host = Host().lock();
    }
    return host;
}

void MCoroutineUtils::CreateCoroutineHolder() {
    // Adopting an existing holder first avoids a second host object.
    if (auto existing = engine::Object::FindObjectOfType<CoroutineHolder>()) {
        Host() = existing;
        return;
    }
    auto holder = engine::GameObject::Create("_CoroutineSingletons");
    engine::Object::DontDestroyOnLoad(holder);
    Host() = holder->AddComponent<CoroutineHolder>();
}

engine::RoutineHandle MCoroutineUtils::StartCoroutine(engine::Routine routine) {
    return coroutineHolder()->StartCoroutine(std::move(routine));
}

engine::Routine MCoroutineUtils::WaitUntilTrue(Condition condition) {
    while (!condition()) co_await engine::NextFrame{};
}

engine::Routine MCoroutineUtils::WaitWhileTrue(Condition condition) {
    while (condition()) co_await engine::NextFrame{};
}

engine::Routine MCoroutineUtils::WhenTrue(Condition condition, Action action) {
    while (!condition()) co_await engine::NextFrame{};
    action();
}

engine::Routine MCoroutineUtils::OnNextFrame(Action action) {
    co_await engine::NextFrame{};
    action();
}

engine::Routine MCoroutineUtils::AfterSeconds(float seconds, Action action) {
    co_await engine::WaitForSeconds(seconds);
    action();
}

engine::Routine MCoroutineUtils::WaitForRealSeconds(float seconds) {
    // Read in the first step, so the wait counts from the start of the routine, not from its
    // creation. With start 10.0 and seconds 0.5, a frame at 10.49 waits on and one at 10.52 ends
    // it; zero or less ends without waiting a frame.
    const float start = engine::Time::realtimeSinceStartup();
    while (engine::Time::realtimeSinceStartup() - start < seconds) co_await engine::NextFrame{};
}

engine::Routine MCoroutineUtils::AfterRealSeconds(float seconds, Action action) {
    const float start = engine::Time::realtimeSinceStartup();
    while (engine::Time::realtimeSinceStartup() - start < seconds) co_await engine::NextFrame{};
    action();
}

// If the condition already holds, the action runs inside this call, before the handle is returned.
engine::RoutineHandle MCoroutineUtils::WhenTrueRoutine(Condition condition, Action action) {
    return StartCoroutine(WhenTrue(std::move(condition), std::move(action)));
}

engine::RoutineHandle MCoroutineUtils::OnNextFrameRoutine(Action action) {
    return StartCoroutine(OnNextFrame(std::move(action)));
}

engine::RoutineHandle MCoroutineUtils::AfterSecondsRoutine(float seconds, Action action) {
    return StartCoroutine(AfterSeconds(seconds, std::move(action)));
}

engine::RoutineHandle MCoroutineUtils::AfterRealSecondsRoutine(float seconds, Action action) {
    return StartCoroutine(AfterRealSeconds(seconds, std::move(action)));
}

}  // namespace GameCenterSDK
