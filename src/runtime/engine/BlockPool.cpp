#include "runtime/engine/BlockPool.h"

#include <array>

namespace engine {
namespace {

// Under the address sanitizer every block comes from the heap, so a use
// after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kStep = 32;     // size classes of 32 bytes...
constexpr std::size_t kClasses = 32;  // ...up to 1 KiB
// Freed blocks beyond this many bytes per thread go back to the heap.
constexpr std::size_t kKeptBytes = std::size_t{16} << 20;

struct FreeBlock {
    FreeBlock* next;
};

struct FreeLists {
    std::array<FreeBlock*, kClasses> heads{};
    std::size_t keptBytes = 0;
};

// Blocks still kept when a thread ends are not returned; the lists are bounded.
thread_local FreeLists lists;

bool Served(std::size_t size) { return kPooled && size != 0 && size <= kStep * kClasses; }
std::size_t ClassOf(std::size_t size) { return (size + kStep - 1) / kStep - 1; }

}  // namespace

void* PoolAllocate(std::size_t size) {
    if (!Served(size)) return ::operator new(size);
    const std::size_t c = ClassOf(size);
    if (FreeBlock* block = lists.heads[c]) {
        lists.heads[c] = block->next;
        lists.keptBytes -= (c + 1) * kStep;
        return block;
    }
    return ::operator new((c + 1) * kStep);
}

void PoolFree(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (!Served(size)) {
        ::operator delete(block);
        return;
    }
    const std::size_t c = ClassOf(size);
    const std::size_t bytes = (c + 1) * kStep;
    if (lists.keptBytes + bytes > kKeptBytes) {
        ::operator delete(block);
        return;
    }
    auto* node = static_cast<FreeBlock*>(block);
    node->next = lists.heads[c];
    lists.heads[c] = node;
    lists.keptBytes += bytes;
}

}  // namespace engine
