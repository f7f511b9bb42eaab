/*
 * Offers stateless static helpers, the larger ones built from the small ones. Clamp01 bounds the
 * blend factor of the clamped interpolations, Repeat wraps values for PingPong and DeltaAngle, and
 * the angle helpers use DeltaAngle to take the shorter way round. RoundHalfEven does the work for
 * both Round and RoundToInt. The angle helpers take degrees, while Sin, Cos and Tan take radians.
 */
#pragma once
// Float helpers that game code expects next to the vector types: clamping,
// interpolation, angle arithmetic and rounding with the engine's rules
// (RoundToInt and Round send halves to the even neighbour).
#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
    // The smallest positive float (a denormal), as the engine defines it.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

    static float Abs(float v) { return std::fabs(v); }
    static int Abs(int v) { return v < 0 ? -v : v; }
    static float Min(float a, float b) { return a < b ? a : b; }
    static int Min(int a, int b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static int Max(int a, int b) { return a > b ? a : b; }
    static float Sqrt(float v) { return std::sqrt(v); }
    static float Pow(float v, float p) { return std::pow(v, p); }
    static float Exp(float v) { return std::exp(v); }
    static float Log(float v) { return std::log(v); }
    static float Log10(float v) { return std::log10(v); }
    static float Sin(float v) { return std::sin(v); }
    static float Cos(float v) { return std::cos(v); }
    static float Tan(float v) { return std::tan(v); }
    static float Asin(float v) { return std::asin(v); }
    static float Acos(float v) { return std::acos(v); }
    static float Atan(float v) { return std::atan(v); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
    // 1 for zero and positive values, -1 for negative ones.
    static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Equal ends would divide by zero, so they answer 0. Descending ranges work: (10, 0, 2.5)
    // gives -7.5 / -10 = 0.75.
    static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
    static float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        // Flattens the curve at both ends: t = 0.25 becomes -0.03125 + 0.1875 = 0.15625.
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }
    static float MoveTowards(float current, float target, float maxDelta) {
        // Returning target itself avoids overshoot; a negative maxDelta never passes this test and
        // moves away from target.
        if (Abs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }

    // Equal within a tolerance relative to the larger magnitude.
    static bool Approximately(float a, float b) {
        // The second bound lets two zeros compare equal, since 0 < 0 is false.
        return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
    }

    // Rounding to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
    static double RoundHalfEven(double v) {
        double r = std::floor(v + 0.5);
        // The difference is 0.5 only for exact halves, which floor has sent up: 2.5 becomes 3,
        // which is odd, so 2; 3.5 becomes 4 and stays.
        if (r - v == 0.5 && std::fmod(r, 2.0) != 0.0) r -= 1.0;
        return r;
    }
    static float Round(float v) { return static_cast<float>(RoundHalfEven(v)); }
    static int RoundToInt(float v) { return static_cast<int>(RoundHalfEven(v)); }
    static float Floor(float v) { return std::floor(v); }
    static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
    static float Ceil(float v) { return std::ceil(v); }
    static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }

    // Wraps t into [0, length).
    static float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
    static float PingPong(float t, float length) {
        // With length 5, t = 7 stays 7 in the period of 10 and gives 5 - 2 = 3.
        t = Repeat(t, length * 2.0f);
        return length - Abs(t - length);
    }
    // Shortest difference between two angles in degrees, in [-180, 180].
    static float DeltaAngle(float current, float target) {
        float delta = Repeat(target - current, 360.0f);
        // From 10 to 350 the wrapped 340 becomes -20; exactly 180 stays positive.
        if (delta > 180.0f) delta -= 360.0f;
        return delta;
    }
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        float delta = DeltaAngle(current, target);
        // Within reach the target is returned as given, not as current + delta. From 350 to 10
        // delta is 20: a maxDelta of 30 answers 10, one of 5 answers 355.
        if (-maxDelta < delta && delta < maxDelta) return target;
        return MoveTowards(current, current + delta, maxDelta);
    }
    // The expression v & (v - 1) clears the lowest set bit: 8 & 7 is 0, but 6 & 5 is 4.
    static bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }
};

}  // namespace engine
