#pragma once
// Tweens of scene-object transforms: local and world position (whole or one
// axis), scale, rotation, paths through points and shakes. Each names the
// transform as its target (so TweenManager::KillTarget(transform) stops
// them) and checks that the object still exists before every step; a tween
// whose object was destroyed is killed without touching it.
#include <memory>
#include <vector>

#include "runtime/engine/Quaternion.h"
#include "runtime/engine/Transform.h"
#include "runtime/engine/Vector3.h"
#include "runtime/tween/PathTween.h"
#include "runtime/tween/ShakeTween.h"
#include "runtime/tween/Tweener.h"

namespace tween {

using Vector3Tween = Tweener<engine::Vector3>;
using FloatTween = Tweener<float>;
using Vector3Path = PathTween<engine::Vector3>;

std::shared_ptr<Vector3Tween> LocalMove(engine::Transform* transform, const engine::Vector3& end, float duration);
std::shared_ptr<FloatTween> LocalMoveX(engine::Transform* transform, float end, float duration);
std::shared_ptr<FloatTween> LocalMoveY(engine::Transform* transform, float end, float duration);
std::shared_ptr<FloatTween> LocalMoveZ(engine::Transform* transform, float end, float duration);
std::shared_ptr<Vector3Tween> Move(engine::Transform* transform, const engine::Vector3& end, float duration);
std::shared_ptr<FloatTween> MoveX(engine::Transform* transform, float end, float duration);
std::shared_ptr<FloatTween> MoveY(engine::Transform* transform, float end, float duration);
std::shared_ptr<Vector3Tween> Scale(engine::Transform* transform, const engine::Vector3& end, float duration);
std::shared_ptr<Vector3Tween> Scale(engine::Transform* transform, float end, float duration);
std::shared_ptr<FloatTween> ScaleX(engine::Transform* transform, float end, float duration);
std::shared_ptr<FloatTween> ScaleY(engine::Transform* transform, float end, float duration);
// Euler angles in degrees, turned through the angles between (so 0 -> 360 is a full turn).
std::shared_ptr<Vector3Tween> LocalRotate(engine::Transform* transform, const engine::Vector3& endEuler, float duration);
std::shared_ptr<Vector3Tween> Rotate(engine::Transform* transform, const engine::Vector3& endEuler, float duration);

// The transform's world (or local) position through the points. With a look
// at, the object turns to face along the path: about z in the 2D modes
// (Sideways2D: its x axis along the path; TopDown2D: its y axis), in 3D its
// z axis; locked rotation axes keep their angle.
std::shared_ptr<Vector3Path> MovePath(engine::Transform* transform, std::vector<engine::Vector3> points,
                                      float durationOrSpeed, PathType type = PathType::Linear,
                                      PathMode mode = PathMode::Full3D, int resolution = 10);
std::shared_ptr<Vector3Path> LocalMovePath(engine::Transform* transform, std::vector<engine::Vector3> points,
                                           float durationOrSpeed, PathType type = PathType::Linear,
                                           PathMode mode = PathMode::Full3D, int resolution = 10);
// Turns the path tween's object along its path (see MovePath).
void OrientToPath(Vector3Path& path, engine::Transform* transform, float lookAhead);

// Shakes the local position (x and y by `strength`) and ends where it began.
std::shared_ptr<ShakeTween<engine::Vector3>> ShakePosition(engine::Transform* transform, float duration,
                                                           float strength, int vibrato = 10,
                                                           float randomness = 90, bool fadeOut = true);

}  // namespace tween
