#pragma once
// The part of a Lua state that reference handles share: the raw state, the
// thread that owns it and the queue of references dropped on other threads.
// Handles keep the core alive, so a handle that outlives its LuaState knows
// the state is closed and does nothing.
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/lua/LuaTypes.h"

namespace lua::detail {

struct StateData;

// An address unique to the calling thread: comparing it is cheaper than
// comparing thread ids, which costs a library call.
inline const void* ThreadTag() {
    static thread_local const char tag = 0;
    return &tag;
}

class Core {
public:
    explicit Core(lua_State* main) : main_(main), owner_(std::this_thread::get_id()), usableOn_(ThreadTag()) {}

    // The thread to push on: the coroutine running a bound function when there
    // is one (calls made from inside it must use its stack), else the main one.
    [[nodiscard]] lua_State* CallState() const { return active_ ? active_ : main_; }
    [[nodiscard]] lua_State* Main() const { return main_; }
    [[nodiscard]] bool Closed() const { return closed_.load(std::memory_order_acquire); }
    [[nodiscard]] bool OnOwnerThread() const { return std::this_thread::get_id() == owner_; }
    // Open and on the owner thread, in one comparison (the check of every call).
    [[nodiscard]] bool UsableHere() const { return usableOn_.load(std::memory_order_relaxed) == ThreadTag(); }
    // The owner is the thread that created the state; a host that hands the
    // state to its main thread after a start-up worker moves it to the calling thread.
    void AdoptCurrentThread();

    // Releases a registry reference now on the owner thread, else queues it for
    // the next ReleasePending on the owner thread.
    void Unref(int ref);
    // Releases every queued reference; owner thread only.
    void ReleasePending();
    [[nodiscard]] std::size_t PendingCount();
    // Marks the state closed: later releases and calls do nothing.
    void Close();

    lua_State* SwapActive(lua_State* L) {
        lua_State* old = active_;
        active_ = L;
        return old;
    }

    StateData* data = nullptr;
    int tracebackRef = LUA_NOREF;  // message handler for every protected call
    int getFieldRef = LUA_NOREF;   // function(t, k) return t[k] end, for protected reads
    int setFieldRef = LUA_NOREF;   // function(t, k, v) t[k] = v end

private:
    lua_State* main_;
    lua_State* active_ = nullptr;
    std::thread::id owner_;
    std::atomic<const void*> usableOn_;  // the owner's ThreadTag while open, null once closed
    std::atomic<bool> closed_{false};
    std::mutex mutex_;
    std::vector<int> pending_;
};

// One registry reference, shared by every copy of a handle.
struct RefCell {
    RefCell(std::shared_ptr<Core> core, int ref) : core(std::move(core)), ref(ref) {}
    ~RefCell() { Release(); }
    RefCell(const RefCell&) = delete;
    RefCell& operator=(const RefCell&) = delete;

    void Release() {
        if (ref != LUA_NOREF && ref != LUA_REFNIL && core) core->Unref(ref);
        ref = LUA_NOREF;
    }
    [[nodiscard]] bool Valid() const { return ref != LUA_NOREF && ref != LUA_REFNIL && !core->Closed(); }

    std::shared_ptr<Core> core;
    int ref;
};

// Marks the coroutine that runs a bound function for the span of the call.
class ActiveThread {
public:
    ActiveThread(Core& core, lua_State* L) : core_(core), saved_(core.SwapActive(L)) {}
    ~ActiveThread() { core_.SwapActive(saved_); }
    ActiveThread(const ActiveThread&) = delete;
    ActiveThread& operator=(const ActiveThread&) = delete;

private:
    Core& core_;
    lua_State* saved_;
};

}  // namespace lua::detail
