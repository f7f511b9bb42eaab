/*
 * Keeps luaL_unref on the owner thread: handles dropped elsewhere queue their reference under a
 * mutex, and the owner drains that queue through ReleasePending.
 */
#include "runtime/lua/StateCore.h"

namespace lua::detail {

void Core::Unref(int ref) {
    if (OnOwnerThread()) {
        if (!Closed()) luaL_unref(CallState(), LUA_REGISTRYINDEX, ref);
        return;
    }
    std::lock_guard lock(mutex_);
    // Close sets the flag and clears the queue under this same mutex, so nothing is queued after
    // closing.
    if (!Closed()) pending_.push_back(ref);
}

void Core::ReleasePending() {
    std::vector<int> refs;
    {
        std::lock_guard lock(mutex_);
        refs.swap(pending_);
    }
    if (Closed()) return;
    for (int ref : refs) luaL_unref(CallState(), LUA_REGISTRYINDEX, ref);
}

std::size_t Core::PendingCount() {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

void Core::AdoptCurrentThread() {
    std::lock_guard lock(mutex_);
    owner_ = std::this_thread::get_id();
    if (!Closed()) usableOn_.store(ThreadTag(), std::memory_order_relaxed);
}

void Core::Close() {
    std::lock_guard lock(mutex_);
    // ThreadTag is never null, so UsableHere turns false on every thread.
    usableOn_.store(nullptr, std::memory_order_relaxed);
    closed_.store(true, std::memory_order_release);
    pending_.clear();
}

}  // namespace lua::detail
