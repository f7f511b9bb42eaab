/*
 * Plain value type for 2D arithmetic, with conversion to and from Vector3. The methods return new
 * values, apart from Normalize, Set and the compound operators, which change the vector in place.
 * Length-based helpers build on sqrMagnitude and guard their divisions against zero length. This
 * header and Vector3.h include each other: Vector2 needs only a forward declaration of Vector3,
 * while Vector3 needs the full Vector2, so the second include stands at the end and either header
 * may be included first.
 */
#pragma once
// A 2D point or direction of floats. Equality is approximate (differences
// below 1e-5 in length count as equal), as game code comparing directions expects.
#include <cmath>

#include "runtime/engine/Mathf.h"

namespace engine {

struct Vector3;

struct Vector2 {
    float x = 0;
    float y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    // Drops z.
    Vector2(const Vector3& v);

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 down() { return {0, -1}; }
    static constexpr Vector2 left() { return {-1, 0}; }
    static constexpr Vector2 right() { return {1, 0}; }

    [[nodiscard]] float sqrMagnitude() const { return x * x + y * y; }
    [[nodiscard]] float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // The unit vector of the same direction; zero for very short vectors.
    [[nodiscard]] Vector2 normalized() const {
        float m = magnitude();
        // The threshold keeps rounding noise from being blown up into a random direction: (3, 4)
        // gives m = 5 and (0.6, 0.8), while (0.000001, 0) gives zero.
        return m > 1e-5f ? Vector2(x / m, y / m) : zero();
    }
    void Normalize() { *this = normalized(); }
    void Set(float x_, float y_) { x = x_; y = y_; }

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y).magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // A factor outside 0..1 extrapolates along the line: from 2 to 6, t = 1.5 gives 8.
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistance) {
        Vector2 d(target.x - current.x, target.y - current.y);
        float m = d.magnitude();
        // Returning the target itself ends the approach exactly, without overshoot. The zero test
        // covers a negative step at the target, which would otherwise divide 0 by 0. From (0, 0)
        // to (3, 4) a step of 2 gives (1.2, 1.6).
        if (m <= maxDistance || m == 0.0f) return target;
        return {current.x + d.x / m * maxDistance, current.y + d.y / m * maxDistance};
    }
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
    static Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
    // A quarter turn counter-clockwise: (1, 0) becomes (0, 1).
    static Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
    static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
        float m = v.magnitude();
        return m > maxLength && m > 0.0f ? Vector2(v.x / m * maxLength, v.y / m * maxLength) : v;
    }
    // Unsigned angle in degrees between two directions.
    static float Angle(Vector2 from, Vector2 to) {
        float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (denom < 1e-15f) return 0.0f;
        // Rounding can push the cosine just past 1 for parallel vectors, where acos would return
        // NaN; hence the clamp.
        return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    // Angle in degrees from `from` to `to`, counter-clockwise positive.
    static float SignedAngle(Vector2 from, Vector2 to) {
        // The sign of the 2D cross product. Zero counts as positive, so opposite vectors give +180
        // and not -180.
        float sign = from.x * to.y - from.y * to.x >= 0.0f ? 1.0f : -1.0f;
        return Angle(from, to) * sign;
    }

    Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    Vector2 operator-() const { return {-x, -y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
    friend Vector2 operator*(float s, Vector2 v) { return {v.x * s, v.y * s}; }
    // Compares squared lengths, so 1e-10 stands for a distance of 1e-5. The relation is not
    // transitive: a chain of equal neighbours can join vectors that are not equal.
    friend bool operator==(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < 1e-10f; }
    friend bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }
    float operator[](int i) const { return i == 0 ? x : y; }
};

}  // namespace engine

// Vector3 completes the Vector3 -> Vector2 conversion.
#include "runtime/engine/Vector3.h"
