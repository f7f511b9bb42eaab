#pragma once
// The garden's map camera: on the orthographic camera that shows the map, it
// drags the map with one finger (with inertia after release), zooms with two
// (snapping back into a preferred range after release), keeps the view inside
// the open part of the map with a soft spring-back near its edges, follows a
// target, and offers tweened moves and zooms to the garden's mediator, tasks
// and sequence commands. Its position is kept in the device preferences
// "MapCameraX" and "MapCameraY".
//
// Where the view is larger than the open rectangle (or the square map) on an
// axis, it stays centred on the rectangle on that axis (no spring-back there).
//
// A DoMove or DoZoom replaced by the next one of its kind, or by the zoom's
// snap-back after a pinch, calls its callback as it is killed (the view stops
// where the replaced tween left it), so whatever waits on it goes on. A speed
// of 0 or less with TimeValue::Speed is refused with a logged error: nothing
// moves and the callback is called at once. Tearing the camera down kills its
// tweens without callbacks.
#include <functional>
#include <memory>

#include "garden/map/TimeValue.h"
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Vector2.h"
#include "runtime/engine/Vector3.h"
#include "runtime/input/TouchGestures.h"
#include "runtime/tween/Ease.h"

namespace engine {
class Transform;
}
namespace input {
class GestureController;
}
namespace tween {
class Tween;
}
namespace ui {
class Camera;
}

namespace Pellorin::Garden {

// Four numbers; the open part of the map is (top y, right x, bottom y, left x).
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
};

class MapCamera : public engine::Behaviour {
public:
    using Callback = std::function<void()>;

    // Settings (the garden scene may give others).
    engine::Vector2 defaultPos{0, 0};
    bool autoSave = true;
    int minOrthoSize = 750;
    int bestMinOrthoSize = 850;
    int maxOrthoSize = 1600;
    int bestMaxOrthoSize = 1500;
    float orthoTweenerDuration = 0.2f;
    tween::Ease orthoTweenerEase = tween::Ease::Linear;
    float damping = 0.9f;    // drag velocity factor, once per frame
    float springback = 2.0f; // spring-back speed factor, per second
    bool gradual = true;     // bound by openMapSize (true) or by a square map of mapSize about the origin
    int mapSize = 6000;
    int mapBoundOffset = 100;
    Vector4 openMapSize{-780, 150, -3000, -3000};

    // The current one-finger touch moved the map; the current two-finger gesture zoomed it.
    [[nodiscard]] bool dragged() const { return dragged_; }
    [[nodiscard]] bool pinched() const { return pinched_; }
    [[nodiscard]] const std::shared_ptr<ui::Camera>& mapCamera() const { return camera_; }
    [[nodiscard]] engine::Vector3 position() const { return position_; }
    [[nodiscard]] engine::Vector3 velocity() const { return velocity_; }
    // (maxY, maxX, minY, minX) with gradual; otherwise (halfX, halfY, 0, 0).
    [[nodiscard]] Vector4 mapCameraBound() const { return bound_; }
    [[nodiscard]] float frustumHeight() const { return frustumHeight_; }
    [[nodiscard]] float frustumWidth() const { return frustumWidth_; }
    [[nodiscard]] int fingerId() const { return fingerId_; }
    [[nodiscard]] bool guide() const { return guide_; }
    [[nodiscard]] bool moving() const;
    [[nodiscard]] bool zooming() const;

    void Read();
    void Save();

    void DoMove(engine::Vector3 endValue, float speedOrTime = 0.7f, TimeValue timeValue = TimeValue::Time,
                tween::Ease ease = tween::Ease::OutSine, Callback callback = {});
    void DoZoom(int endValue, float speedOrTime = 0.7f, TimeValue timeValue = TimeValue::Time,
                tween::Ease ease = tween::Ease::OutSine, Callback callback = {});
    // Approaches the target over the duration (or at the speed), then stays on it.
    void Follow(const engine::Transform* target, float speedOrTime, TimeValue timeValue = TimeValue::Time,
                engine::Vector3 offset = {});
    // Stays on the target from the next frame; no target stops following.
    void Follow(const engine::Transform* target = nullptr, engine::Vector3 offset = {});
    [[nodiscard]] bool following() const;

    void SetCameraEnable(bool enabled);
    void EnableTouch(bool enabled);
    void EnableWidgetMode(bool enabled);
    void EnableGuide(bool enabled);
    // The UI camera's world point (z 0) over the map point; the screen point when there is no UI camera.
    [[nodiscard]] engine::Vector3 WorldToUIPoint(engine::Vector3 pos) const;
    void CalcMainCameraPositionBound();
    void Unsubscribe();

private:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    void OnTouchStart(const input::Gesture& gesture);
    void OnTouchDown(const input::Gesture& gesture);
    void OnTouchUp(const input::Gesture& gesture);
    void OnTouchStart2Fingers(const input::Gesture& gesture);
    void OnPinch(const input::Gesture& gesture);
    void OnTouchDown2Fingers(const input::Gesture& gesture);
    void OnTouchUp2Fingers(const input::Gesture& gesture);

    void ComputeFrustum();
    [[nodiscard]] float orthographicSize() const;
    void SetOrthographicSize(float size);
    // Kills the running tween of a kind and calls the callback it was started with.
    void KillMove();
    void KillZoom();
    void StartZoomTween(float endValue, float duration, tween::Ease ease, bool snapping, Callback callback);
    void Spring(float& coordinate, float& speed, float target, float dt) const;

    std::shared_ptr<ui::Camera> camera_;
    std::weak_ptr<input::GestureController> controller_;
    bool dragged_ = false, pinched_ = false;
    engine::Vector3 position_, velocity_;
    Vector4 bound_;
    float frustumHeight_ = 0, frustumWidth_ = 0;
    int fingerId_ = -1;
    bool drag_ = true;
    bool guide_ = false;
    std::weak_ptr<engine::GameObject> target_;
    bool hasTarget_ = false;
    engine::Vector3 targetOffset_, followCamStartPos_;
    float followTimer_ = 0, followTime_ = 0;
    std::shared_ptr<tween::Tween> moveTweener_, orthoTweener_;
    Callback moveCallback_, zoomCallback_;
    bool subscribed_ = false;
};

// Registers the garden's component types under their full names.
void RegisterMapCameraType();

}  // namespace Pellorin::Garden
