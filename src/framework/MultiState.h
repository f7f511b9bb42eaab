#pragma once
// A set of up to 32 small integer states packed into one 32-bit value, so a
// whole set can be tested, copied and saved as one number. The garden keeps its
// walkable map areas this way, keyed by a byte-sized enumeration.
//
// The word is atomic: path searches on worker threads test a set while the
// main thread changes it, and each test sees either the old or the new word.
// A copy takes the word as it is at that moment.
#include <atomic>
#include <cstdint>
#include <type_traits>

namespace Pellorin {

class MultiState {
public:
    MultiState() = default;
    MultiState(const MultiState& other) : state(other.state.load(std::memory_order_relaxed)) {}
    MultiState& operator=(const MultiState& other) {
        state.store(other.state.load(std::memory_order_relaxed), std::memory_order_relaxed);
        return *this;
    }

    // Only the low five bits of a state count: 32 shares bit 0 with 0, -1 is bit 31.
    void Add(int value);
    void Remove(int value);
    [[nodiscard]] bool Contain(int value) const;

    [[nodiscard]] int GetValue() const;  // the packed value, bit 31 as the sign
    void SetValue(int value);            // replaces the whole set
    void Clear();

    // Enumeration values go through their numeric value converted to int.
    template <typename T>
        requires std::is_enum_v<T>
    void Add(T value) {
        Add(static_cast<int>(value));
    }
    template <typename T>
        requires std::is_enum_v<T>
    void Remove(T value) {
        Remove(static_cast<int>(value));
    }
    template <typename T>
        requires std::is_enum_v<T>
    [[nodiscard]] bool Contain(T value) const {
        return Contain(static_cast<int>(value));
    }

    friend bool operator==(const MultiState& a, const MultiState& b) { return a.GetValue() == b.GetValue(); }

private:
    std::atomic<std::uint32_t> state{0};  // bit k set: state k is in the set
};

}  // namespace Pellorin
