#pragma once
// Recycled memory blocks for the engine's small, short-lived allocations:
// scene objects, their transforms and components, routine frames and states,
// animation entries. Building a board makes thousands of these and a level
// change frees them all; blocks of one size class are kept on a per-thread
// list when freed and handed out again, which costs far less than the general
// heap for these sizes. Used by World, ComponentRegistry, Routine and the
// skeleton animation state.
#include <cstddef>
#include <new>

namespace engine {

// A block of at least `size` bytes, aligned for any standard type; sizes the
// pool does not serve come from the heap.
[[nodiscard]] void* PoolAllocate(std::size_t size);
// Gives back a block from PoolAllocate with the same size.
void PoolFree(void* block, std::size_t size) noexcept;

// Allocator over the pool, for std::allocate_shared.
template <typename T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <typename U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}
    [[nodiscard]] T* allocate(std::size_t n) {
        if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
            return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
        else
            return static_cast<T*>(PoolAllocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
            ::operator delete(p, std::align_val_t(alignof(T)));
        else
            PoolFree(p, n * sizeof(T));
    }
    template <typename U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace engine
