/*
 * Exercises a set of up to 32 states packed into one int. A state picks its bit by its low five
 * bits, so numbers 32 apart are the same member, and negative numbers and enumerators work too.
 * The packed value can be read and copied whole. The last test changes two states from two threads
 * at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <thread>

#include "framework/MultiState.h"

using Pellorin::MultiState;

namespace {
enum class Area : std::uint8_t { Grass = 0, Path = 3, Water = 31, Shore = 33 };
}

TEST(MultiState, NewSetIsEmpty) {
    MultiState s;
    EXPECT_EQ(s.GetValue(), 0);
    for (int v = 0; v < 32; ++v) EXPECT_FALSE(s.Contain(v)) << v;
}

TEST(MultiState, StatesMapToTheirLowFiveBits) {
    struct Case {
        int state;
        int value;       // packed value after adding the state to an empty set
        int sameBitAs;   // another state that shares the bit
    };
    // State 35 keeps 35 & 31 = 3, the same bit as state 3, and 1 << 3 gives 8. State -1 has its
    // low five bits set and lands on bit 31, which alone makes the int INT_MIN. State -32 has them
    // clear and lands on bit 0.
    const Case cases[] = {
        {3, 8, 35},
        {0, 1, 32},
        {31, INT_MIN, -1},
        {-1, INT_MIN, 63},
        {-32, 1, 0},
    };
    for (const auto& c : cases) {
        MultiState s;
        s.Add(c.state);
        EXPECT_EQ(s.GetValue(), c.value) << c.state;
        EXPECT_TRUE(s.Contain(c.state)) << c.state;
        EXPECT_TRUE(s.Contain(c.sameBitAs)) << c.state;
        // Removing the alias empties the set, which shows that it is the same member and not a
        // second one.
        s.Remove(c.sameBitAs);
        EXPECT_EQ(s.GetValue(), 0) << c.state;
    }
}

TEST(MultiState, AddRemoveKeepOtherStates) {
    MultiState s;
    s.Add(1);
    s.Add(4);
    s.Add(4);
    // Bits 1 and 4 give 2 + 16 = 18. Adding 4 twice leaves a single member, for there is no count
    // per state.
    EXPECT_EQ(s.GetValue(), 0b10010);
    s.Remove(7);  // not in the set: nothing changes
    EXPECT_EQ(s.GetValue(), 0b10010);
    s.Remove(1);
    EXPECT_EQ(s.GetValue(), 0b10000);
    EXPECT_FALSE(s.Contain(1));
    EXPECT_TRUE(s.Contain(4));
    s.Clear();
    EXPECT_EQ(s.GetValue(), 0);
}

TEST(MultiState, SetValueCopiesAWholeSet) {
    MultiState a;
    a.Add(2);
    a.Add(-1);
    a.Add(17);
    MultiState b;
    b.Add(5);
    // Replaces the set instead of merging into it, so the 5 added before is gone. The -1 from the
    // other set arrives as state 31.
    b.SetValue(a.GetValue());
    EXPECT_EQ(b, a);
    EXPECT_FALSE(b.Contain(5));
    EXPECT_TRUE(b.Contain(31));
    EXPECT_TRUE(b.Contain(17));
}

TEST(MultiState, EnumerationsUseTheirNumericValue) {
    MultiState s;
    s.Add(Area::Path);
    s.Add(Area::Water);
    // Path sets bit 3, worth 8, and Water sets bit 31. The literal does not fit a signed int,
    // hence the cast.
    EXPECT_EQ(s.GetValue(), static_cast<int>(0x80000008u));
    EXPECT_TRUE(s.Contain(Area::Path));
    EXPECT_FALSE(s.Contain(Area::Grass));
    EXPECT_FALSE(s.Contain(Area::Shore));  // 33 is bit 1
    s.Add(Area::Shore);
    EXPECT_TRUE(s.Contain(1));
    s.Remove(Area::Water);
    EXPECT_FALSE(s.Contain(31));
    // Path on bit 3 and Shore on bit 1 remain: 8 + 2 = 10.
    EXPECT_EQ(s.GetValue(), 0b1010);
}

// Worker threads test walkable-area sets while the main thread changes them:
// a change of one state must never undo a change of another made at the same time.
TEST(MultiState, ConcurrentChangesOfOtherStatesAreNotLost) {
    MultiState s;
    constexpr int kRounds = 200000;
    std::atomic<int> lost{0};
    // Each thread toggles a state of its own, so Contain straight after Add or Remove has one
    // right answer. Both states live in the same word: with a plain read, change and write, one
    // thread could put back the other's old bit, and that would be counted as lost.
    auto toggle = [&](int state) {
        for (int i = 0; i < kRounds; ++i) {
            s.Add(state);
            if (!s.Contain(state)) ++lost;
            s.Remove(state);
            if (s.Contain(state)) ++lost;
        }
    };
    std::thread a(toggle, 3);
    std::thread b(toggle, 17);
    a.join();
    b.join();
    EXPECT_EQ(lost.load(), 0);
    EXPECT_EQ(s.GetValue(), 0);
}
