#pragma once
// 2D colliders: shapes on scene objects that point and ray queries find
// (Physics2D.h). A collider takes part while it is enabled and its object is
// active; it sits on its object's layer and follows the object's world
// position, z rotation and scale. Shapes: boxes (turned with the object) and
// circles.
#include <cstdint>
#include <memory>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Quaternion.h"
#include "runtime/engine/Vector2.h"
#include "runtime/engine/Vector3.h"

namespace engine {
class Transform;
}

namespace physics2d {

// An axis-aligned box in world units.
struct Bounds2D {
    engine::Vector2 min;
    engine::Vector2 max;
    [[nodiscard]] engine::Vector2 center() const { return (min + max) * 0.5f; }
    [[nodiscard]] engine::Vector2 size() const { return max - min; }
    [[nodiscard]] bool Contains(engine::Vector2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// Where a collider's object sits in the world: read from its transform once
// per query, so a cast does not walk the object's parents again for every
// term of the shape test.
struct WorldPose2D {
    engine::Vector2 position;  // the object's world position
    engine::Vector2 scale;     // world scale (x, y)
    float angle = 0;           // z turn in radians
};

class Collider2D : public engine::Behaviour {
public:
    ~Collider2D() override;

    engine::Vector2 offset;  // shape centre relative to the object, in its local units
    bool isTrigger = false;

    [[nodiscard]] int layer() const;
    // Whether the world point lies inside the shape (its edge included).
    [[nodiscard]] virtual bool OverlapPoint(engine::Vector2 point) const = 0;
    // The entry of a ray into the shape: the distance along the unit
    // `direction` and the surface normal there. A ray that starts inside
    // enters at distance 0 (normal opposite to the ray). False when it misses.
    [[nodiscard]] virtual bool IntersectRay(engine::Vector2 origin, engine::Vector2 direction, float maxDistance,
                                            float& distance, engine::Vector2& normal) const = 0;
    [[nodiscard]] virtual Bounds2D bounds() const = 0;
    // The shape's centre in world units.
    [[nodiscard]] engine::Vector2 worldCenter() const;

    // The same tests against a pose read once with worldPose(); queries that
    // test one collider several times use these.
    [[nodiscard]] WorldPose2D worldPose() const;
    [[nodiscard]] virtual bool OverlapPoint(const WorldPose2D& pose, engine::Vector2 point) const = 0;
    [[nodiscard]] virtual bool IntersectRay(const WorldPose2D& pose, engine::Vector2 origin, engine::Vector2 direction,
                                            float maxDistance, float& distance, engine::Vector2& normal) const = 0;
    [[nodiscard]] engine::Vector2 worldCenter(const WorldPose2D& pose) const;

protected:
    Collider2D() = default;
    // World scale (x, y) and z turn in radians of the object.
    [[nodiscard]] engine::Vector2 worldScale() const;
    [[nodiscard]] float worldAngle() const;

private:
    void OnEnable() override;
    void OnDisable() override;

    // The last pose read and the world version of the object's transform at
    // that read: while the version is unchanged no transform from the object
    // up to its root changed, so the pose is reused.
    mutable std::uint64_t poseVersion_ = 0;
    mutable bool poseRead_ = false;
    mutable WorldPose2D pose_;
};

class BoxCollider2D final : public Collider2D {
public:
    engine::Vector2 size{1, 1};  // in the object's local units

    using Collider2D::OverlapPoint;
    using Collider2D::IntersectRay;
    [[nodiscard]] bool OverlapPoint(engine::Vector2 point) const override;
    [[nodiscard]] bool IntersectRay(engine::Vector2 origin, engine::Vector2 direction, float maxDistance, float& distance,
                                    engine::Vector2& normal) const override;
    [[nodiscard]] bool OverlapPoint(const WorldPose2D& pose, engine::Vector2 point) const override;
    [[nodiscard]] bool IntersectRay(const WorldPose2D& pose, engine::Vector2 origin, engine::Vector2 direction,
                                    float maxDistance, float& distance, engine::Vector2& normal) const override;
    [[nodiscard]] Bounds2D bounds() const override;
};

class CircleCollider2D final : public Collider2D {
public:
    float radius = 0.5f;  // in the object's local units; scaled by the larger of the x and y scale

    using Collider2D::OverlapPoint;
    using Collider2D::IntersectRay;
    [[nodiscard]] bool OverlapPoint(engine::Vector2 point) const override;
    [[nodiscard]] bool IntersectRay(engine::Vector2 origin, engine::Vector2 direction, float maxDistance, float& distance,
                                    engine::Vector2& normal) const override;
    [[nodiscard]] bool OverlapPoint(const WorldPose2D& pose, engine::Vector2 point) const override;
    [[nodiscard]] bool IntersectRay(const WorldPose2D& pose, engine::Vector2 origin, engine::Vector2 direction,
                                    float maxDistance, float& distance, engine::Vector2& normal) const override;
    [[nodiscard]] Bounds2D bounds() const override;
    [[nodiscard]] float worldRadius() const;
    [[nodiscard]] float worldRadius(const WorldPose2D& pose) const;
};

// Registers "BoxCollider2D" and "CircleCollider2D" (with their fields) in the component registry.
void RegisterPhysics2DTypes();

}  // namespace physics2d
