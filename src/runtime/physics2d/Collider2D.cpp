/*
 * Places box and circle colliders in the world and answers point, ray and bounds questions about
 * them. Enabling a collider puts it in the Physics2D list, and disabling or destroying it takes it
 * out. The point and ray tests work from a WorldPose2D, which worldPose() caches against the
 * transform's world version; the overloads without a pose fetch one and forward. Boxes are tested
 * in their own unturned frame, circles directly in world space.
 */
#include "runtime/physics2d/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Transform.h"
#include "runtime/engine/Mathf.h"
#include "runtime/physics2d/Physics2D.h"

namespace physics2d {
namespace {

using engine::Vector2;

// Unturned shapes (the common case) skip the trigonometry.
Vector2 Rotate(Vector2 v, float radians) {
    if (radians == 0) return v;
    const float c = std::cos(radians), s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

// The list holds raw pointers, so a collider must leave it before its memory goes. Removing one
// that OnDisable already took out does nothing.
Collider2D::~Collider2D() { Physics2D::Remove(this); }

void Collider2D::OnEnable() { Physics2D::Add(this); }
void Collider2D::OnDisable() { Physics2D::Remove(this); }

// Asked for every collider by every query: read through the owner pointer
// rather than taking a counted reference each time.
int Collider2D::layer() const {
    const engine::GameObject* object = owner();
    return object ? object->layer() : 0;
}

Vector2 Collider2D::worldScale() const {
    const engine::Vector3 s = transform()->lossyScale();
    return {s.x, s.y};
}

float Collider2D::worldAngle() const {
    const engine::Quaternion q = transform()->rotation();
    // No turn about any axis: the angle is zero without the euler conversion.
    if (q.x == 0 && q.y == 0 && q.z == 0) return 0;
    return q.eulerAngles().z * engine::Mathf::Deg2Rad;
}

WorldPose2D Collider2D::worldPose() const {
    // Asked for every collider by every query: the transform through the owner
    // pointer (a registered collider's object is alive), no counted reference.
    const engine::GameObject* object = owner();
    const engine::Transform* self = object ? object->transform() : transform();
    // poseRead_ covers the first call, when the initial version of 0 does not say whether pose_
    // was ever filled.
    if (poseRead_ && poseVersion_ == self->worldVersion()) return pose_;
    const engine::Vector3 p = self->position();
    pose_ = WorldPose2D{Vector2(p.x, p.y), worldScale(), worldAngle()};
    poseVersion_ = self->worldVersion();
    poseRead_ = true;
    return pose_;
}

Vector2 Collider2D::worldCenter() const { return worldCenter(worldPose()); }

// Scales the offset before turning it. Offset (1, 0) with scale (2, 1) and a quarter turn becomes
// (2, 0), then (0, 2), and is added to the position.
Vector2 Collider2D::worldCenter(const WorldPose2D& pose) const {
    return pose.position + Rotate(Vector2(offset.x * pose.scale.x, offset.y * pose.scale.y), pose.angle);
}

// --- boxes ------------------------------------------------------------------

bool BoxCollider2D::OverlapPoint(Vector2 point) const { return OverlapPoint(worldPose(), point); }

bool BoxCollider2D::OverlapPoint(const WorldPose2D& pose, Vector2 point) const {
    const Vector2 scale = pose.scale;
    // The absolute value keeps the half sizes positive when a negative scale mirrors the object.
    const Vector2 half(std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f);
    // Undoing the turn around the centre makes the box axis aligned, so two comparisons decide.
    const Vector2 local = Rotate(point - worldCenter(pose), -pose.angle);
    // Slack for rounding, so a point on the edge still counts after the rotation.
    constexpr float kEdge = 1e-5f;
    return std::fabs(local.x) <= half.x + kEdge && std::fabs(local.y) <= half.y + kEdge;
}

bool BoxCollider2D::IntersectRay(Vector2 origin, Vector2 direction, float maxDistance, float& distance, Vector2& normal) const {
    return IntersectRay(worldPose(), origin, direction, maxDistance, distance, normal);
}

// Clips the ray against the box's x and y slabs: the latest entry and the earliest exit bound the
// part inside. For half sizes of 0.5, origin (-3, 0) and direction (1, 0), the x slab gives 2.5 to
// 3.5 and the y slab is parallel and contains the ray, so the hit is at 2.5 with normal (-1, 0).
bool BoxCollider2D::IntersectRay(const WorldPose2D& pose, Vector2 origin, Vector2 direction, float maxDistance,
                                 float& distance, Vector2& normal) const {
    const Vector2 scale = pose.scale;
    const Vector2 half(std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f);
    const float angle = pose.angle;
    // In the box's own frame the box is axis aligned around the origin.
    const Vector2 o = Rotate(origin - worldCenter(pose), -angle);
    const Vector2 d = Rotate(direction, -angle);
    if (std::fabs(o.x) <= half.x && std::fabs(o.y) <= half.y) {
        distance = 0;
        normal = -direction;
        return true;
    }
    float tMin = -engine::Mathf::Infinity, tMax = engine::Mathf::Infinity;
    Vector2 entryNormal;
    const float oc[2] = {o.x, o.y}, dc[2] = {d.x, d.y}, hc[2] = {half.x, half.y};
    for (int axis = 0; axis < 2; ++axis) {
        // A ray parallel to this slab would divide by nearly zero. It misses if it runs outside
        // the slab; otherwise this axis sets no limit.
        if (std::fabs(dc[axis]) < 1e-12f) {
            if (std::fabs(oc[axis]) > hc[axis]) return false;
            continue;
        }
        float t1 = (-hc[axis] - oc[axis]) / dc[axis];
        float t2 = (hc[axis] - oc[axis]) / dc[axis];
        // Going in the positive direction the ray enters by the low face, whose normal points to
        // -1. A negative direction reverses t1 and t2, and the high face becomes the entry.
        float sign = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1;
        }
        // The strict comparison leaves the x face's normal in place when both slabs are entered at
        // the same distance, at a corner.
        if (t1 > tMin) {
            tMin = t1;
            entryNormal = axis == 0 ? Vector2(sign, 0) : Vector2(0, sign);
        }
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return false;
    }
    // The origin is known to be outside here, so a negative entry means the box lies behind the
    // ray.
    if (tMin < 0 || tMin > maxDistance) return false;
    distance = tMin;
    normal = Rotate(entryNormal, angle);
    return true;
}

Bounds2D BoxCollider2D::bounds() const {
    const Vector2 scale = worldScale();
    const Vector2 half(std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f);
    const float angle = worldAngle();
    const float c = std::fabs(std::cos(angle)), s = std::fabs(std::sin(angle));
    // Projects the turned half sizes onto the world axes. Half sizes (2, 1) at a quarter turn give
    // an extent of about (1, 2).
    const Vector2 extent(half.x * c + half.y * s, half.x * s + half.y * c);
    const Vector2 center = worldCenter();
    return {center - extent, center + extent};
}

// --- circles ----------------------------------------------------------------

float CircleCollider2D::worldRadius() const { return worldRadius(worldPose()); }

// Taking the larger axis keeps the shape a circle under uneven scale: radius 0.5 with scale (2,
// -3) gives 1.5.
float CircleCollider2D::worldRadius(const WorldPose2D& pose) const {
    const Vector2 scale = pose.scale;
    return std::fabs(radius) * std::max(std::fabs(scale.x), std::fabs(scale.y));
}

bool CircleCollider2D::OverlapPoint(Vector2 point) const { return OverlapPoint(worldPose(), point); }

bool CircleCollider2D::OverlapPoint(const WorldPose2D& pose, Vector2 point) const {
    const float r = worldRadius(pose);
    // Compares squared lengths to avoid a square root, with a little slack for rounding at the
    // edge.
    return (point - worldCenter(pose)).sqrMagnitude() <= r * r + 1e-6f;
}

bool CircleCollider2D::IntersectRay(Vector2 origin, Vector2 direction, float maxDistance, float& distance,
                                    Vector2& normal) const {
    return IntersectRay(worldPose(), origin, direction, maxDistance, distance, normal);
}

// Solves t * t + 2 * b * t + c = 0 for the distance, which holds only for a unit direction. Origin
// (-3, 0), direction (1, 0) and a unit circle at zero give c = 8, b = -3 and disc = 1, so the
// entry is at t = 2.
bool CircleCollider2D::IntersectRay(const WorldPose2D& pose, Vector2 origin, Vector2 direction, float maxDistance,
                                    float& distance, Vector2& normal) const {
    const Vector2 center = worldCenter(pose);
    const float r = worldRadius(pose);
    const Vector2 m = origin - center;
    const float c = m.sqrMagnitude() - r * r;
    // Zero or less means the origin is inside the circle or on its edge.
    if (c <= 0) {
        distance = 0;
        normal = -direction;
        return true;
    }
    const float b = Vector2::Dot(m, direction);
    if (b > 0) return false;  // outside and heading away
    const float disc = b * b - c;
    if (disc < 0) return false;
    // The smaller root is the entry; the larger one would be the exit.
    const float t = -b - std::sqrt(disc);
    if (t < 0 || t > maxDistance) return false;
    distance = t;
    normal = ((origin + direction * t) - center).normalized();
    return true;
}

Bounds2D CircleCollider2D::bounds() const {
    const float r = worldRadius();
    const Vector2 center = worldCenter();
    return {center - Vector2(r, r), center + Vector2(r, r)};
}

void RegisterPhysics2DTypes() {
    using engine::ComponentRegistry;
    // The shared fields are named once on the base type; each shape refers to it through Base and
    // adds only its own field.
    ComponentRegistry::Register<Collider2D>("Collider2D")
        .Field("offset", &Collider2D::offset)
        .Field("isTrigger", &Collider2D::isTrigger);
    ComponentRegistry::Register<BoxCollider2D>("BoxCollider2D").Base<Collider2D>().Field("size", &BoxCollider2D::size);
    ComponentRegistry::Register<CircleCollider2D>("CircleCollider2D").Base<Collider2D>().Field("radius", &CircleCollider2D::radius);
}

}  // namespace physics2d
