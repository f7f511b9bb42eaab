/*
 * Runs point and ray queries over one process-wide list of colliders, which Collider2D fills and
 * empties as its objects are enabled, disabled or destroyed. Each query walks the list in order
 * and drops colliders by trigger setting and layer before testing the shape. Ray and line casts
 * share CastRay, which gathers the hits, sorts them and hands them to a sink that decides when to
 * stop. The single-result casts are the array forms called with room for one hit.
 */
#include "runtime/physics2d/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/GameObject.h"

namespace physics2d {
namespace {

using engine::Vector2;

// The pointers are not owned: a collider takes itself out when it is disabled or destroyed.
struct Registry {
    std::vector<Collider2D*> colliders;
};

Registry& Colliders() {
    // Built on first use, so a collider enabled during static initialisation still finds a ready
    // list.
    static Registry registry;
    return registry;
}

bool Selected(const Collider2D& c, int layerMask) {
    if (c.isTrigger && !Physics2D::queriesHitTriggers) return false;
    const int layer = c.layer();
    // The range check comes before the shift, as shifting by a negative count or by 32 or more is
    // undefined. With the default mask ~(1 << 2), layer 2 finds a zero bit and is left out, while
    // layer 0 passes.
    return layer >= 0 && layer < 32 && ((layerMask >> layer) & 1);
}

// Visits the hits of a ray (unit direction) up to maxDistance, nearest first.
// `sink` answers false to stop early.
template <typename Sink>
void CastRay(Vector2 origin, Vector2 direction, float maxDistance, float lengthForFraction, int layerMask, Sink sink) {
    struct Candidate {
        RaycastHit2D hit;
        std::size_t order;
    };
    // Kept small and on the stack for the common case of a few hits.
    thread_local std::vector<Candidate> found;
    // The buffer belongs to the thread and keeps its capacity between casts, so clearing it
    // usually avoids a new allocation. A sink must not start another cast, which would clear the
    // hits being visited.
    found.clear();
    const auto& list = Colliders().colliders;
    for (std::size_t i = 0; i < list.size(); ++i) {
        Collider2D* c = list[i];
        if (!Selected(*c, layerMask)) continue;
        // One pose serves both the start test and the ray test below.
        const WorldPose2D pose = c->worldPose();
        if (!Physics2D::queriesStartInColliders && c->OverlapPoint(pose, origin)) continue;
        float distance = 0;
        Vector2 normal;
        if (!c->IntersectRay(pose, origin, direction, maxDistance, distance, normal)) continue;
        RaycastHit2D hit;
        hit.collider = c;
        hit.distance = distance;
        hit.point = origin + direction * distance;
        hit.normal = normal;
        // A cast of infinite length has no meaningful fraction and reports 0. A hit at 2.5 on a
        // cast of length 10 reports 0.25.
        hit.fraction = lengthForFraction > 0 && std::isfinite(lengthForFraction) ? distance / lengthForFraction : 0;
        found.push_back({hit, i});
    }
    // The list is in enabling order, not distance order, so the hits must all be gathered before
    // the nearest is known. std::sort is not stable, hence the explicit list index to settle ties.
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        if (a.hit.distance != b.hit.distance) return a.hit.distance < b.hit.distance;
        return a.order < b.order;
    });
    for (const auto& f : found)
        if (!sink(f.hit)) break;
}

}  // namespace

bool Physics2D::queriesStartInColliders = true;
bool Physics2D::queriesHitTriggers = true;

const std::vector<Collider2D*>& Physics2D::colliders() { return Colliders().colliders; }

void Physics2D::Add(Collider2D* collider) {
    auto& list = Colliders().colliders;
    // A second entry for the same collider would report it twice in one query.
    if (std::find(list.begin(), list.end(), collider) == list.end()) list.push_back(collider);
}

void Physics2D::Remove(Collider2D* collider) {
    auto& list = Colliders().colliders;
    // Erasing this way keeps the remaining colliders in their order, on which tie-breaking and
    // OverlapPoint rely.
    list.erase(std::remove(list.begin(), list.end(), collider), list.end());
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    for (Collider2D* c : Colliders().colliders)
        if (Selected(*c, layerMask) && c->OverlapPoint(point)) return c;
    return nullptr;
}

int Physics2D::OverlapPointNonAlloc(Vector2 point, std::span<Collider2D*> results, int layerMask) {
    int count = 0;
    for (Collider2D* c : Colliders().colliders) {
        // Tested before writing, so an empty span answers 0. A count equal to the span's size may
        // mean that further colliders were left out.
        if (count >= static_cast<int>(results.size())) break;
        if (Selected(*c, layerMask) && c->OverlapPoint(point)) results[static_cast<std::size_t>(count++)] = c;
    }
    return count;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
    std::vector<Collider2D*> out;
    for (Collider2D* c : Colliders().colliders)
        if (Selected(*c, layerMask) && c->OverlapPoint(point)) out.push_back(c);
    return out;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    RaycastHit2D first;
    RaycastNonAlloc(origin, direction, std::span<RaycastHit2D>(&first, 1), distance, layerMask);
    // If nothing was written this is still the default hit, whose null collider makes it test
    // false.
    return first;
}

int Physics2D::RaycastNonAlloc(Vector2 origin, Vector2 direction, std::span<RaycastHit2D> results, float distance,
                               int layerMask) {
    const Vector2 unit = direction.normalized();
    // The negated comparison turns away NaN as well as negative distances. The empty check is
    // needed because the sink below writes a hit before it looks at the remaining room.
    if (unit == Vector2::zero() || results.empty() || !(distance >= 0)) return 0;
    int count = 0;
    CastRay(origin, unit, distance, distance, layerMask, [&](const RaycastHit2D& hit) {
        results[static_cast<std::size_t>(count++)] = hit;
        return count < static_cast<int>(results.size());
    });
    return count;
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    std::vector<RaycastHit2D> out;
    const Vector2 unit = direction.normalized();
    if (unit == Vector2::zero() || !(distance >= 0)) return out;
    CastRay(origin, unit, distance, distance, layerMask, [&](const RaycastHit2D& hit) {
        out.push_back(hit);
        return true;
    });
    return out;
}

RaycastHit2D Physics2D::Linecast(Vector2 start, Vector2 end, int layerMask) {
    RaycastHit2D first;
    LinecastNonAlloc(start, end, std::span<RaycastHit2D>(&first, 1), layerMask);
    return first;
}

int Physics2D::LinecastNonAlloc(Vector2 start, Vector2 end, std::span<RaycastHit2D> results, int layerMask) {
    if (results.empty()) return 0;
    const Vector2 delta = end - start;
    const float length = delta.magnitude();
    int count = 0;
    // Stores first and then answers whether there is room for another, which relies on the empty
    // check above.
    auto keep = [&](const RaycastHit2D& hit) {
        results[static_cast<std::size_t>(count++)] = hit;
        return count < static_cast<int>(results.size());
    };
    // Too short to divide by safely for a direction, so this becomes a point test at the start.
    // These hits come in list order and keep a zero distance, fraction and normal.
    if (length <= 1e-6f) {
        // A line of no length still meets what holds its point.
        for (Collider2D* c : Colliders().colliders) {
            if (!Selected(*c, layerMask) || !c->OverlapPoint(start)) continue;
            RaycastHit2D hit;
            hit.collider = c;
            hit.point = start;
            if (!keep(hit)) break;
        }
        return count;
    }
    // The length is both the reach and the divisor, so fractions run from 0 to 1: on a line from
    // (0, 0) to (4, 0), a hit at x = 1 has fraction 0.25.
    CastRay(start, delta / length, length, length, layerMask, keep);
    return count;
}

std::vector<RaycastHit2D> Physics2D::LinecastAll(Vector2 start, Vector2 end, int layerMask) {
    // Each collider yields at most one hit, so room for every listed collider cannot cut the
    // result short. The resize then trims it to the hits written.
    std::vector<RaycastHit2D> out(Colliders().colliders.size());
    out.resize(static_cast<std::size_t>(LinecastNonAlloc(start, end, out, layerMask)));
    return out;
}

}  // namespace physics2d
