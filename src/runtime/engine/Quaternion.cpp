/*
 * Builds, converts and blends rotations. Euler angles become a product of three axis turns, and
 * eulerAngles undoes that product by reading entries of the equivalent matrix. The blends and
 * Angle treat q and -q as one rotation, and Normalize guards the divisions by length.
 */
#include "runtime/engine/Quaternion.h"

#include <cmath>

namespace engine {
namespace {

float NormalizeDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // A tiny negative such as -1e-6 plus 360 rounds to exactly 360 in a float, which is outside
    // the range.
    if (d >= 360.0f) d -= 360.0f;
    // Values a hair below a whole turn read as 0 so that round trips stay tidy.
    if (360.0f - d < 1e-4f) d = 0.0f;
    return d;
}

}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.0f) return identity();
    // A quaternion holds half the angle: 90 degrees about z gives (0, 0, 0.7071, 0.7071).
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    Quaternion qx = AngleAxis(xDegrees, Vector3::right());
    Quaternion qy = AngleAxis(yDegrees, Vector3::up());
    Quaternion qz = AngleAxis(zDegrees, Vector3::forward());
    return qy * qx * qz;
}

Vector3 Quaternion::eulerAngles() const {
    Quaternion q = Normalize(*this);
    // Rotation matrix entries of R = Ry * Rx * Rz.
    float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    float m20 = 2.0f * (q.x * q.z - q.w * q.y);
    // Rounding can push the entry just past 1, where asin would give NaN.
    float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    // Near 90 degrees of x the four entries used here all shrink towards zero and carry no angle,
    // so the other branch reads y from m20 and m00. Euler(90, 30, 10) comes back as about (90, 20,
    // 0), the same rotation.
    if (std::fabs(sx) < 0.99999f) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {  // looking straight up or down: z folds into y
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    }
    return {NormalizeDegrees(ex * Mathf::Rad2Deg), NormalizeDegrees(ey * Mathf::Rad2Deg),
            NormalizeDegrees(ez * Mathf::Rad2Deg)};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float d = std::fabs(Dot(Normalize(a), Normalize(b)));
    // Near 1 acos magnifies rounding errors, so angles below about 0.16 degrees answer 0.
    return d > 0.999999f ? 0.0f : 2.0f * std::acos(Mathf::Min(d, 1.0f)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Normalize(Quaternion q) {
    float m = std::sqrt(Dot(q, q));
    if (m < 1e-12f) return identity();
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    // Flipping b's sign keeps its rotation but blends along the shorter arc.
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float cosTheta = Dot(a, b);
    if (cosTheta < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    // For nearly equal rotations sin(theta) nears 0 and the divisions below would lose precision.
    // The inputs must be unit length, or cosTheta is not a cosine.
    if (cosTheta > 0.9995f) return Lerp(a, b, t);
    float theta = std::acos(cosTheta);
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

}  // namespace engine
