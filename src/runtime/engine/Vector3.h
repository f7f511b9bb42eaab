/*
 * Plain value type for 3D arithmetic, built like Vector2 and convertible from it implicitly, with
 * z set to 0. Helpers take and return copies; Normalize, Set and the compound operators change the
 * vector in place. Divisions by a length are guarded, so zero vectors yield zero, the input or an
 * angle of 0 instead of NaN. The body of Vector2's conversion from Vector3 also stands here, since
 * it needs the complete type.
 */
#pragma once
// A 3D point or direction of floats (positions, scales, euler angles in
// degrees). Equality is approximate, like Vector2's.
#include <cmath>

#include "runtime/engine/Mathf.h"
#include "runtime/engine/Vector2.h"

namespace engine {

struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }

    [[nodiscard]] float sqrMagnitude() const { return x * x + y * y + z * z; }
    [[nodiscard]] float magnitude() const { return std::sqrt(sqrMagnitude()); }
    [[nodiscard]] Vector3 normalized() const {
        float m = magnitude();
        // Lengths up to 1e-5 give zero, so callers must expect a result that is not of unit
        // length.
        return m > 1e-5f ? Vector3(x / m, y / m, z / m) : zero();
    }
    void Normalize() { *this = normalized(); }
    void Set(float x_, float y_, float z_) { x = x_; y = y_; z = z_; }

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(Vector3 a, Vector3 b) {
        // Order matters, as swapping the operands flips the sign: right (1, 0, 0) cross up (0, 1,
        // 0) gives forward (0, 0, 1).
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z).magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
        Vector3 d(target.x - current.x, target.y - current.y, target.z - current.z);
        float m = d.magnitude();
        // The step is cut off at the target, so repeated calls settle on it exactly. A negative
        // step moves away from the target, and the zero test then prevents 0 / 0.
        if (m <= maxDistance || m == 0.0f) return target;
        return {current.x + d.x / m * maxDistance, current.y + d.y / m * maxDistance, current.z + d.z / m * maxDistance};
    }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Min(Vector3 a, Vector3 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)}; }
    static Vector3 Max(Vector3 a, Vector3 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)}; }
    static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
        float m = v.magnitude();
        // One ratio scales all three components and so keeps the direction: (0, 6, 8) limited to 5
        // has m = 10 and becomes (0, 3, 4).
        return m > maxLength && m > 0.0f ? v * (maxLength / m) : v;
    }
    static Vector3 Project(Vector3 v, Vector3 onNormal) {
        float sq = onNormal.sqrMagnitude();
        // Dividing by the squared length means onNormal need not be a unit vector: projecting (2,
        // 3, 0) onto (4, 0, 0) gives 8 / 16 = 0.5 and so (2, 0, 0).
        return sq < 1e-15f ? zero() : onNormal * (Dot(v, onNormal) / sq);
    }
    static float Angle(Vector3 from, Vector3 to) {
        float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (denom < 1e-15f) return 0.0f;
        // The clamp absorbs rounding that would take the cosine outside -1..1 and make acos return
        // NaN.
        return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }

    Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    friend Vector3 operator*(float s, Vector3 v) { return v * s; }
    friend bool operator==(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < 1e-10f; }
    friend bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }
    // No range check: any index other than 0 and 1 reads z.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};

// Inline because the definition is in a header that several source files may include.
inline Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

}  // namespace engine
