/*
 * Builds tweens, paths and shakes that read and write one property of a transform. Make, MakePath
 * and ShakePosition each wrap the transform in a Handle, whose copies live in the getter, the
 * setter and the alive check given to SetTarget. Each access looks the transform up again through
 * that handle, so once the object is gone reads give a zero value and writes do nothing.
 */
#include "runtime/tween/TransformTweens.h"

#include <cmath>
#include <numbers>

#include "runtime/engine/GameObject.h"

namespace tween {

namespace {

using engine::Transform;
using engine::Vector3;

// Reaches the transform only while its object exists.
struct Handle {
    // Weak, so that a running tween does not keep the transform alive.
    std::weak_ptr<Transform> transform;

    // The shared pointer comes from the game object, since a raw pointer alone cannot give a weak
    // one. With a null transform or no game object the handle stays empty and get() returns null
    // from the start.
    explicit Handle(Transform* t) {
        if (t) {
            if (auto go = t->gameObject()) transform = go->sharedTransform();
        }
    }
    // Something else may still hold the memory of a destroyed transform, so a successful lock is
    // not enough and both destroyed flags are checked. The result is a plain pointer that owns
    // nothing: use it at once and ask again next time.
    [[nodiscard]] Transform* get() const {
        auto t = transform.lock();
        if (!t || t->destroyed()) return nullptr;
        auto go = t->gameObject();
        return go && !go->destroyed() ? t.get() : nullptr;
    }
    // The check holds its own copy of the handle, so it does not depend on the handle it was made
    // from, which is a local in the functions here.
    [[nodiscard]] std::function<bool()> alive() const {
        return [h = *this] { return h.get() != nullptr; };
    }
};

// `get` and `set` receive a live transform by reference and need no null check of their own. They
// are copied into the tween and run long after this returns, so they must not capture references
// to locals.
template <typename T, typename Get, typename Set>
std::shared_ptr<Tweener<T>> Make(Transform* transform, const T& end, float duration, Get get, Set set) {
    Handle h(transform);
    auto tw = To(
        [h, get]() -> T {
            Transform* t = h.get();
            return t ? get(*t) : T{};
        },
        [h, set](const T& v) {
            if (Transform* t = h.get()) set(*t, v);
        },
        end, duration);
    tw->SetTarget(transform, h.alive());
    return tw;
}

// An end angle on the near side of the start, so a tween turns the short way
// for each axis unless the caller asks for more than half a turn.
Vector3 EulerOf(const engine::Quaternion& q) { return q.eulerAngles(); }

}  // namespace

std::shared_ptr<Vector3Tween> LocalMove(Transform* transform, const Vector3& end, float duration) {
    return Make<Vector3>(transform, end, duration, [](Transform& t) { return t.localPosition(); },
                         [](Transform& t, const Vector3& v) { t.SetLocalPosition(v); });
}

std::shared_ptr<FloatTween> LocalMoveX(Transform* transform, float end, float duration) {
    return Make<float>(transform, end, duration, [](Transform& t) { return t.localPosition().x; },
                       [](Transform& t, const float& v) {
                           // The position is read afresh on each write and only x is replaced.
                           // That lets tweens of x and y run side by side, while LocalMove writes
                           // all three axes and would override them.
                           Vector3 p = t.localPosition();
                           p.x = v;
                           t.SetLocalPosition(p);
                       });
}

std::shared_ptr<FloatTween> LocalMoveY(Transform* transform, float end, float duration) {
    return Make<float>(transform, end, duration, [](Transform& t) { return t.localPosition().y; },
                       [](Transform& t, const float& v) {
                           Vector3 p = t.localPosition();
                           p.y = v;
                           t.SetLocalPosition(p);
                       });
}

std::shared_ptr<FloatTween> LocalMoveZ(Transform* transform, float end, float duration) {
    return Make<float>(transform, end, duration, [](Transform& t) { return t.localPosition().z; },
                       [](Transform& t, const float& v) {
                           Vector3 p = t.localPosition();
                           p.z = v;
                           t.SetLocalPosition(p);
                       });
}

std::shared_ptr<Vector3Tween> Move(Transform* transform, const Vector3& end, float duration) {
    return Make<Vector3>(transform, end, duration, [](Transform& t) { return t.position(); },
                         [](Transform& t, const Vector3& v) { t.SetPosition(v); });
}

std::shared_ptr<FloatTween> MoveX(Transform* transform, float end, float duration) {
    return Make<float>(transform, end, duration, [](Transform& t) { return t.position().x; },
                       [](Transform& t, const float& v) {
                           // Reads and writes both use the world position; mixing in the local one
                           // would shift the other two axes under a moved parent.
                           Vector3 p = t.position();
                           p.x = v;
                           t.SetPosition(p);
                       });
}

std::shared_ptr<FloatTween> MoveY(Transform* transform, float end, float duration) {
    return Make<float>(transform, end, duration, [](Transform& t) { return t.position().y; },
                       [](Transform& t, const float& v) {
                           Vector3 p = t.position();
                           p.y = v;
                           t.SetPosition(p);
                       });
}

std::shared_ptr<Vector3Tween> Scale(Transform* transform, const Vector3& end, float duration) {
    return Make<Vector3>(transform, end, duration, [](Transform& t) { return t.localScale(); },
                         [](Transform& t, const Vector3& v) { t.SetLocalScale(v); });
}

std::shared_ptr<Vector3Tween> Scale(Transform* transform, float end, float duration) {
    // Each axis runs from its own start to the same end, so a scale of (1, 2, 1) tweened to 3
    // becomes uniform only when it arrives.
    return Scale(transform, Vector3(end, end, end), duration);
}

std::shared_ptr<FloatTween> ScaleX(Transform* transform, float end, float duration) {
    return Make<float>(transform, end, duration, [](Transform& t) { return t.localScale().x; },
                       [](Transform& t, const float& v) {
                           Vector3 s = t.localScale();
                           s.x = v;
                           t.SetLocalScale(s);
                       });
}

std::shared_ptr<FloatTween> ScaleY(Transform* transform, float end, float duration) {
    return Make<float>(transform, end, duration, [](Transform& t) { return t.localScale().y; },
                       [](Transform& t, const float& v) {
                           Vector3 s = t.localScale();
                           s.y = v;
                           t.SetLocalScale(s);
                       });
}

// The tweened value is the three Euler angles, not the quaternion: the start is converted on
// reading, the end is passed on as given, and each write sets all three angles.
std::shared_ptr<Vector3Tween> LocalRotate(Transform* transform, const Vector3& endEuler, float duration) {
    return Make<Vector3>(transform, endEuler, duration, [](Transform& t) { return EulerOf(t.localRotation()); },
                         [](Transform& t, const Vector3& v) { t.SetLocalEulerAngles(v); });
}

std::shared_ptr<Vector3Tween> Rotate(Transform* transform, const Vector3& endEuler, float duration) {
    return Make<Vector3>(transform, endEuler, duration, [](Transform& t) { return EulerOf(t.rotation()); },
                         [](Transform& t, const Vector3& v) { t.SetEulerAngles(v); });
}

namespace {

// `local` picks the space for both reading and writing. The points must be in that same space,
// because the path tween compares the position it reads at its start with the first waypoint to
// decide whether to add a starting point.
std::shared_ptr<Vector3Path> MakePath(Transform* transform, std::vector<Vector3> points, float durationOrSpeed,
                                      PathType type, PathMode mode, int resolution, bool local) {
    Handle h(transform);
    auto path = Path(
        [h, local]() -> Vector3 {
            Transform* t = h.get();
            return t ? (local ? t->localPosition() : t->position()) : Vector3{};
        },
        [h, local](const Vector3& v) {
            if (Transform* t = h.get()) {
                if (local) t->SetLocalPosition(v);
                else t->SetPosition(v);
            }
        },
        std::move(points), durationOrSpeed, type, mode, resolution);
    path->SetTarget(transform, h.alive());
    return path;
}

}  // namespace

std::shared_ptr<Vector3Path> MovePath(Transform* transform, std::vector<Vector3> points, float durationOrSpeed,
                                      PathType type, PathMode mode, int resolution) {
    return MakePath(transform, std::move(points), durationOrSpeed, type, mode, resolution, false);
}

std::shared_ptr<Vector3Path> LocalMovePath(Transform* transform, std::vector<Vector3> points, float durationOrSpeed,
                                           PathType type, PathMode mode, int resolution) {
    return MakePath(transform, std::move(points), durationOrSpeed, type, mode, resolution, true);
}

// The mode and the rotation locks are copied here, so SetOptions must come before this call; a
// lock set later does not reach the callback. The path tween calls it after placing the point and
// leaves out near-zero directions, so `d` always has a usable angle.
void OrientToPath(Vector3Path& path, Transform* transform, float lookAhead) {
    Handle h(transform);
    const PathMode mode = path.pathMode();
    const unsigned locked = path.lockRotation();
    path.SetLookAt(lookAhead, [h, mode, locked](const Vector3& d) {
        Transform* t = h.get();
        if (!t) return;
        constexpr float kRad2Deg = 180.0f / std::numbers::pi_v<float>;
        Vector3 euler;
        if (mode == PathMode::Sideways2D) {
            // The object's x axis leads: a direction of (1, 0, 0) gives 0 degrees and (0, 1, 0)
            // gives 90.
            euler = {0, 0, std::atan2(d.y, d.x) * kRad2Deg};
        } else if (mode == PathMode::TopDown2D) {
            // The quarter turn makes the y axis lead instead: (0, 1, 0) gives 0 degrees and (1, 0,
            // 0) gives -90.
            euler = {0, 0, std::atan2(d.y, d.x) * kRad2Deg - 90.0f};
        } else {
            // `flat` is the length of the direction on the ground plane. Climbing gives a negative
            // x angle: (0, 1, 1) has flat 1 and yields -45 about x and 0 about y, while (1, 0, 0)
            // yields 90 about y.
            const float flat = std::sqrt(d.x * d.x + d.z * d.z);
            euler = {-std::atan2(d.y, flat) * kRad2Deg, std::atan2(d.x, d.z) * kRad2Deg, 0};
        }
        // A locked axis keeps the angle the transform has at this moment, not the one from the
        // start of the path. AxisX and AxisZ together leave only the turn about y to follow the
        // path.
        const Vector3 current = t->eulerAngles();
        if (locked & AxisX) euler.x = current.x;
        if (locked & AxisY) euler.y = current.y;
        if (locked & AxisZ) euler.z = current.z;
        t->SetEulerAngles(euler);
    });
}

// The shake works on the local position and writes the start plus an offset, so it overrides other
// moves of that position while it runs. Equal strength on x and y puts the swings on a circle.
// With duration 1, strength 0.5, vibrato 10 and fading, there are nine swings between the two
// resting ends, shrinking from 0.5 to about 0.056.
std::shared_ptr<ShakeTween<Vector3>> ShakePosition(Transform* transform, float duration, float strength,
                                                   int vibrato, float randomness, bool fadeOut) {
    Handle h(transform);
    auto shake = Shake(
        [h]() -> Vector3 {
            Transform* t = h.get();
            return t ? t->localPosition() : Vector3{};
        },
        [h](const Vector3& v) {
            if (Transform* t = h.get()) t->SetLocalPosition(v);
        },
        duration, Vector3(strength, strength, 0), vibrato, randomness, fadeOut);
    shake->SetTarget(transform, h.alive());
    return shake;
}

}  // namespace tween
