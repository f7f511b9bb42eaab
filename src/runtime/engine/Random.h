#pragma once
// The process-wide random generator. A seed gives the same sequence on every
// machine: xorshift128 (shifts 11, 19, 8) over four 32-bit words, seeded from
// the int by w[0] = seed, w[i] = w[i-1] * 1812433253 + 1. Floats are made from
// 23 random bits, so no platform math is involved.
#include <cstdint>

namespace engine {

class Random {
public:
    struct State {
        std::uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        bool operator==(const State&) const = default;
    };
    struct Point {
        float x = 0, y = 0;
    };

    // Until the first InitState the generator is seeded from the device.
    static void InitState(int seed);

    // min <= result < max; min when max <= min.
    [[nodiscard]] static int Range(int min, int max);
    // Between min and max, both included.
    [[nodiscard]] static float Range(float min, float max);
    // 0 to 1, both included.
    [[nodiscard]] static float value();
    // A point inside the circle of radius 1 around the origin (edge included).
    // P is any type constructible from {x, y}.
    template <typename P = Point>
    [[nodiscard]] static P insideUnitCircle() {
        const Point p = PointInsideUnitCircle();
        return P{p.x, p.y};
    }

    // The whole generator state, for save and restore.
    [[nodiscard]] static State state();
    // An all-zero state would only ever yield zeros; it is refused with an error.
    static void SetState(State state);

private:
    static Point PointInsideUnitCircle();
};

}  // namespace engine
