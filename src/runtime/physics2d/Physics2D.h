#pragma once
// Point and ray queries over the enabled 2D colliders of the world. Masks
// select object layers (engine::LayerMask); hits come nearest first, and the
// forms that fill a caller's array keep at most as many as it holds, so a
// query never allocates for the caller. Colliders with equal distance keep
// the order in which they were enabled, so results repeat run after run.
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "runtime/engine/Transform.h"
#include "runtime/engine/Vector2.h"
#include "runtime/physics2d/Collider2D.h"

namespace physics2d {

struct RaycastHit2D {
    Collider2D* collider = nullptr;  // valid while the collider's object lives
    engine::Vector2 point;
    engine::Vector2 normal;
    float distance = 0;  // from the ray's origin
    float fraction = 0;  // distance over the cast's length (the line's length for line casts)

    [[nodiscard]] engine::Transform* transform() const { return collider ? collider->transform() : nullptr; }
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
public:
    static constexpr int AllLayers = -1;
    static constexpr int DefaultRaycastLayers = ~(1 << 2);  // all but "Ignore Raycast"
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // When true (the default) a ray starting inside a collider hits it at distance 0.
    static bool queriesStartInColliders;
    // When false trigger colliders are left out of every query.
    static bool queriesHitTriggers;

    // The first collider (in the order enabled) that holds the point, or null.
    [[nodiscard]] static Collider2D* OverlapPoint(engine::Vector2 point, int layerMask = DefaultRaycastLayers);
    // The colliders that hold the point, in the order enabled; answers how many were written.
    static int OverlapPointNonAlloc(engine::Vector2 point, std::span<Collider2D*> results,
                                    int layerMask = DefaultRaycastLayers);
    [[nodiscard]] static std::vector<Collider2D*> OverlapPointAll(engine::Vector2 point, int layerMask = DefaultRaycastLayers);

    // The nearest hit of a ray; an empty hit when nothing is met. A zero direction hits nothing.
    [[nodiscard]] static RaycastHit2D Raycast(engine::Vector2 origin, engine::Vector2 direction, float distance = Infinity,
                                              int layerMask = DefaultRaycastLayers);
    static int RaycastNonAlloc(engine::Vector2 origin, engine::Vector2 direction, std::span<RaycastHit2D> results,
                               float distance = Infinity, int layerMask = DefaultRaycastLayers);
    [[nodiscard]] static std::vector<RaycastHit2D> RaycastAll(engine::Vector2 origin, engine::Vector2 direction,
                                                              float distance = Infinity, int layerMask = DefaultRaycastLayers);

    // The same along the segment from start to end.
    [[nodiscard]] static RaycastHit2D Linecast(engine::Vector2 start, engine::Vector2 end, int layerMask = DefaultRaycastLayers);
    static int LinecastNonAlloc(engine::Vector2 start, engine::Vector2 end, std::span<RaycastHit2D> results,
                                int layerMask = DefaultRaycastLayers);
    [[nodiscard]] static std::vector<RaycastHit2D> LinecastAll(engine::Vector2 start, engine::Vector2 end,
                                                               int layerMask = DefaultRaycastLayers);

    // The colliders now taking part, in the order they were enabled.
    [[nodiscard]] static const std::vector<Collider2D*>& colliders();

private:
    friend class Collider2D;
    static void Add(Collider2D* collider);
    static void Remove(Collider2D* collider);
};

}  // namespace physics2d
