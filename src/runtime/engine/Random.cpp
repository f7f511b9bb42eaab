/*
 * Serves all draws from one shared generator that advances a four-word state. The public functions
 * take its lock for a whole operation, so a point's two coordinates come from neighbouring steps
 * even when several threads draw. Seeding or restoring the state fixes the sequence that follows,
 * provided the same calls come in the same order.
 */
#include "runtime/engine/Random.h"

#include <mutex>
#include <random>

#include "runtime/engine/Debug.h"

namespace engine {
namespace {

constexpr std::uint32_t kSeedMultiplier = 1812433253u;
constexpr std::uint32_t kFloatBits = 0x7FFFFFu;  // 23 bits: exact in a float

// Never yields the all-zero state: seed 0 gives s1 = 1.
Random::State StateFromSeed(std::uint32_t seed) {
    Random::State s;
    s.s0 = seed;
    s.s1 = s.s0 * kSeedMultiplier + 1u;
    s.s2 = s.s1 * kSeedMultiplier + 1u;
    s.s3 = s.s2 * kSeedMultiplier + 1u;
    return s;
}

// The methods here do not lock; the caller must hold the lock, and taking it again inside them
// would deadlock.
struct Generator {
    std::mutex lock;  // workers may draw too; each call is one consistent step
    Random::State state = StateFromSeed(std::random_device{}());

    std::uint32_t Next() {
        // The oldest word is mixed before the shift below overwrites it.
        std::uint32_t t = state.s0 ^ (state.s0 << 11);
        state.s0 = state.s1;
        state.s1 = state.s2;
        state.s2 = state.s3;
        state.s3 = state.s3 ^ (state.s3 >> 19) ^ t ^ (t >> 8);
        return state.s3;
    }
    float NextUnit() { return static_cast<float>(Next() & kFloatBits) / static_cast<float>(kFloatBits); }
    float NextRange(float min, float max) {
        const float t = NextUnit();
        // Exact at both ends: t == 0 gives min, t == 1 gives max.
        return min * (1.0f - t) + max * t;
    }
};

Generator& Gen() {
    static Generator generator;
    return generator;
}

}  // namespace

void Random::InitState(int seed) {
    auto& gen = Gen();
    std::lock_guard guard(gen.lock);
    // Negative seeds wrap and are valid: -1 becomes 4294967295.
    gen.state = StateFromSeed(static_cast<std::uint32_t>(seed));
}

int Random::Range(int min, int max) {
    // An empty range returns without a draw, so the sequence does not advance.
    if (max <= min) return min;
    auto& gen = Gen();
    std::lock_guard guard(gen.lock);
    // Widened before subtracting, since the distance from a very negative min to a large max
    // overflows an int.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - static_cast<std::int64_t>(min));
    // Scales the 32-bit draw onto the span (span < 2^32, so no overflow).
    const std::uint64_t offset = (static_cast<std::uint64_t>(gen.Next()) * span) >> 32;
    // For Range(0, 6) a draw of 2147483648 gives offset 3.
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(offset));
}

float Random::Range(float min, float max) {
    auto& gen = Gen();
    std::lock_guard guard(gen.lock);
    return gen.NextRange(min, max);
}

float Random::value() {
    auto& gen = Gen();
    std::lock_guard guard(gen.lock);
    return gen.NextUnit();
}

// About 79 in 100 tries land in the circle (pi / 4), so a call uses two draws or a larger even
// number, and later results shift accordingly.
Random::Point Random::PointInsideUnitCircle() {
    auto& gen = Gen();
    std::lock_guard guard(gen.lock);
    // Rejection from the square keeps the points uniform with plain arithmetic.
    while (true) {
        const float x = gen.NextRange(-1.0f, 1.0f);
        const float y = gen.NextRange(-1.0f, 1.0f);
        if (x * x + y * y <= 1.0f) return Point{x, y};
    }
}

Random::State Random::state() {
    auto& gen = Gen();
    std::lock_guard guard(gen.lock);
    return gen.state;
}

void Random::SetState(State state) {
    if (state == State{}) {
        Debug::LogError("Random.SetState: the state is all zeros, which would only yield zeros; the state is unchanged");
        return;
    }
    auto& gen = Gen();
    std::lock_guard guard(gen.lock);
    gen.state = state;
}

}  // namespace engine
