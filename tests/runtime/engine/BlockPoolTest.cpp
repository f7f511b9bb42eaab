#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "runtime/engine/BlockPool.h"

using namespace engine;

namespace {

struct Held {
    unsigned char* data;
    std::size_t size;
    unsigned char fill;
};

bool Intact(const Held& h) {
    for (std::size_t i = 0; i < h.size; ++i)
        if (h.data[i] != h.fill) return false;
    return true;
}

}  // namespace

// Blocks of every size class and of sizes the pool hands to the heap, held
// together, freed in part and taken again: no block overlaps another and no
// write to one shows in another.
TEST(BlockPool, BlocksOfMixedSizesStayApartAcrossReuse) {
    const std::size_t sizes[] = {1, 8, 31, 32, 33, 63, 64, 200, 1000, 1024, 1025, 4096};
    std::vector<Held> held;
    unsigned char fill = 1;
    auto take = [&](std::size_t size) {
        auto* p = static_cast<unsigned char*>(PoolAllocate(size));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u) << size;
        std::memset(p, fill, size);
        held.push_back({p, size, fill});
        fill = static_cast<unsigned char>(fill % 250 + 1);
    };
    for (int round = 0; round < 3; ++round) {
        for (int copy = 0; copy < 20; ++copy)
            for (std::size_t size : sizes) take(size);
        // Every other block back, so the next round takes recycled ones.
        std::vector<Held> kept;
        for (std::size_t i = 0; i < held.size(); ++i) {
            ASSERT_TRUE(Intact(held[i])) << "block of " << held[i].size << " bytes was overwritten";
            if (i % 2)
                PoolFree(held[i].data, held[i].size);
            else
                kept.push_back(held[i]);
        }
        held = std::move(kept);
    }
    for (std::size_t i = 0; i < held.size(); ++i)
        for (std::size_t j = i + 1; j < held.size(); ++j) {
            const auto *a = held[i].data, *b = held[j].data;
            EXPECT_TRUE(a + held[i].size <= b || b + held[j].size <= a) << "blocks overlap";
        }
    for (auto& h : held) {
        EXPECT_TRUE(Intact(h));
        PoolFree(h.data, h.size);
    }
}

// Shared objects made through the pool behave as made with make_shared: weak
// references expire with the last owner, shared_from_this works, and an
// over-aligned type keeps its alignment.
TEST(BlockPool, SharedObjectsFromThePoolKeepSharedPointerRules) {
    struct Node : std::enable_shared_from_this<Node> {
        explicit Node(int v) : value(v) {}
        int value;
    };
    std::weak_ptr<Node> weak;
    {
        auto node = std::allocate_shared<Node>(PoolAllocator<Node>{}, 7);
        weak = node;
        EXPECT_EQ(node->shared_from_this(), node);
        EXPECT_EQ(weak.lock()->value, 7);
    }
    EXPECT_TRUE(weak.expired());

    struct alignas(64) Wide {
        char bytes[64];
    };
    auto wide = std::allocate_shared<Wide>(PoolAllocator<Wide>{});
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide.get()) % 64, 0u);

    std::vector<int, PoolAllocator<int>> list;
    for (int i = 0; i < 1000; ++i) list.push_back(i);
    EXPECT_EQ(list[999], 999);
}
