#pragma once
// A stand-alone component that replays a path animation: when it starts it
// remembers where `star` stands; each frame in which the space key went down
// it removes the objects of `lines`, puts `star` back and moves it through
// the local positions of `points` over `duration` seconds. Nothing in the
// program places it; a scene may.
#include <functional>
#include <memory>
#include <vector>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Vector3.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/PathTween.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace GameCenterSDK {

class NewBehaviourScript : public engine::Behaviour {
public:
    static constexpr const char* TypeName = "GameCenterSDK.NewBehaviourScript";
    // Registers the component and its fields with the component registry.
    static void Register();

    // Whether the space key went down this frame. This system has no
    // keyboard of its own: whoever feeds key input sets it (none: never).
    static inline std::function<bool()> spaceKeyDown;

    // What the space key does; callable directly.
    void Replay();

    // Fields read from files, in their order.
    std::weak_ptr<engine::GameObject> star;
    std::vector<std::weak_ptr<engine::Transform>> points;
    std::vector<engine::Vector3> wps;
    tween::PathType pathType = tween::PathType::Linear;
    tween::PathMode pathMode = tween::PathMode::Full3D;
    tween::Ease ease = tween::Ease::Linear;
    float duration = 1.0f;
    engine::Vector3 startPos;
    std::vector<std::weak_ptr<engine::GameObject>> lines;

private:
    void Start() override;
    void Update() override;
};

}  // namespace GameCenterSDK
