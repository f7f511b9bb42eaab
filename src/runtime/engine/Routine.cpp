/*
 * Counts coroutine frames as they are taken from the block pool and tells whether a started
 * routine still runs.
 */
#include "runtime/engine/Routine.h"

#include <atomic>
#include <new>

#include "runtime/engine/BlockPool.h"
#include "runtime/engine/World.h"

namespace engine {
namespace {
std::atomic<std::size_t> framesAllocated{0};
}  // namespace

// The qualifier reaches the counter, which this function's own name hides.
std::size_t Routine::framesAllocated() { return engine::framesAllocated.load(std::memory_order_relaxed); }

bool RoutineHandle::running() const {
    // Locking keeps the state alive during the check; an expired state counts as ended.
    auto s = state_.lock();
    return s && !s->finished;
}

namespace routine_detail {

void* AllocateFrame(std::size_t size) {
    engine::framesAllocated.fetch_add(1, std::memory_order_relaxed);
    return PoolAllocate(size);
}

void FreeFrame(void* frame, std::size_t size) noexcept { PoolFree(frame, size); }

}  // namespace routine_detail
}  // namespace engine
