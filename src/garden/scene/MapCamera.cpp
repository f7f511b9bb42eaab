/*
 * Turns touches, tweens and a followed target into the place and zoom of an orthographic camera.
 * Gesture handlers set velocity_ or the orthographic size, tweens write position_ or the size, and
 * Update moves position_ by following or by inertia. LateUpdate then bounds position_ to the map
 * and copies it to the transform, so position_ is the working value and the transform shows the
 * bounded result. fingerId_ and drag_ decide which gesture is in charge. Start has to load the
 * saved place before position_ is first taken from the transform.
 */
#include "garden/scene/MapCamera.h"

#include <algorithm>
#include <cmath>

#include "runtime/engine/Application.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/LayerMask.h"
#include "runtime/engine/Mathf.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/engine/Time.h"
#include "runtime/input/GestureController.h"
#include "runtime/render/SpriteRenderer.h"
#include "runtime/tween/Tweener.h"
#include "runtime/ui/Camera.h"

namespace engine {

// Four numbers as [x, y, z, w] or {"x": .., "y": .., "z": .., "w": ..}.
template <>
struct JsonField<Pellorin::Garden::Vector4> {
    static bool Read(const nlohmann::json& value, Pellorin::Garden::Vector4& out, ReadContext& context) {
        static const char* const names[] = {"x", "y", "z", "w"};
        float f[4] = {0, 0, 0, 0};
        // The values land in f first, so a failed read leaves out as it was.
        if (!json_detail::ReadFloats(value, context, f, 4, 4, names, "a vector [x, y, z, w]")) return false;
        out = {f[0], f[1], f[2], f[3]};
        return true;
    }
};

}  // namespace engine

namespace Pellorin::Garden {

namespace {

// Changing either key makes Read miss a position stored earlier and fall back to defaultPos.
constexpr const char* kSavedX = "MapCameraX";
constexpr const char* kSavedY = "MapCameraY";

using input::GestureType;
using input::TouchGestures;

}  // namespace

// The seven handlers, as delegates equal to the ones added, so each can be removed.
#define MAP_CAMERA_HANDLERS(X)                               \
    X(GestureType::TouchStart, &MapCamera::OnTouchStart)     \
    X(GestureType::TouchDown, &MapCamera::OnTouchDown)       \
    X(GestureType::TouchUp, &MapCamera::OnTouchUp)           \
    X(GestureType::TouchStart2Fingers, &MapCamera::OnTouchStart2Fingers) \
    X(GestureType::Pinch, &MapCamera::OnPinch)               \
    X(GestureType::TouchDown2Fingers, &MapCamera::OnTouchDown2Fingers) \
    X(GestureType::TouchUp2Fingers, &MapCamera::OnTouchUp2Fingers)

void MapCamera::Awake() {
    camera_ = GetComponent<ui::Camera>();
    // Handlers are added once even if Awake runs again; a second set would apply each gesture
    // twice.
    if (subscribed_) return;
    subscribed_ = true;
#define ADD_HANDLER(type, method) TouchGestures::Add(type, {this, method});
    MAP_CAMERA_HANDLERS(ADD_HANDLER)
#undef ADD_HANDLER
}

// May be called ahead of OnDestroy: the cleared flag turns the later call into a no-op. The
// delegates hold this, so they must be gone before the object is.
void MapCamera::Unsubscribe() {
    if (!subscribed_) return;
    subscribed_ = false;
#define REMOVE_HANDLER(type, method) TouchGestures::Remove(type, {this, method});
    MAP_CAMERA_HANDLERS(REMOVE_HANDLER)
#undef REMOVE_HANDLER
}

void MapCamera::Start() {
    if (!camera_) camera_ = render::MainCamera();
    Read();
    // Read has just moved the transform. Copying position_ before that would make the next
    // LateUpdate write the old place over the loaded one.
    position_ = transform()->position();
    controller_ = engine::Object::FindObjectOfType<input::GestureController>();
    if (auto controller = controller_.lock(); engine::Alive(controller)) {
        controller->SetIgnoreUIWidgets(true);
        const int uiLayer = engine::LayerMask::NameToLayer("UI");
        if (uiLayer >= 0)
            if (auto uiCamera = ui::Camera::FindCameraForLayer(uiLayer)) controller->AddUICamera(uiCamera);
    }
}

void MapCamera::OnApplicationPause(bool paused) {
    if (paused) Save();
}

void MapCamera::OnApplicationQuit() { Save(); }

void MapCamera::OnDestroy() {
    Unsubscribe();
    // The scene goes away with the camera: nothing is told of the tweens' end.
    moveCallback_ = {};
    // Both callbacks are emptied before the kills, so nothing that runs during Kill can find one
    // to call.
    zoomCallback_ = {};
    if (moveTweener_) moveTweener_->Kill();
    if (orthoTweener_) orthoTweener_->Kill();
    moveTweener_.reset();
    orthoTweener_.reset();
}

// Puts the transform at the stored place, or at defaultPos when autoSave is off or a key has no
// value. It leaves position_ alone, so a later caller must copy the place there too, or LateUpdate
// undoes it.
void MapCamera::Read() {
    float x = defaultPos.x, y = defaultPos.y;
    if (autoSave) {
        x = engine::PlayerPrefs::GetFloat(kSavedX, defaultPos.x);
        y = engine::PlayerPrefs::GetFloat(kSavedY, defaultPos.y);
    }
    transform()->SetPosition({x, y, 0});
}

void MapCamera::Save() {
    if (!autoSave) return;
    // Taken from the transform and not from position_, which between Update and LateUpdate may
    // hold a place that has not been bounded yet.
    const engine::Vector3 p = transform()->position();
    engine::PlayerPrefs::SetFloat(kSavedX, p.x);
    engine::PlayerPrefs::SetFloat(kSavedY, p.y);
}

bool MapCamera::moving() const { return moveTweener_ && moveTweener_->IsActive(); }
bool MapCamera::zooming() const { return orthoTweener_ && orthoTweener_->IsActive(); }

float MapCamera::orthographicSize() const { return camera_ ? camera_->orthographicSize_ : 0.0f; }

void MapCamera::SetOrthographicSize(float size) {
    if (camera_) camera_->orthographicSize_ = size;
}

// Empties the tweener and the callback members before the callback runs, so the callback already
// sees moving() as false.
void MapCamera::KillMove() {
    if (auto running = std::move(moveTweener_)) running->Kill();
    moveTweener_.reset();
    if (auto callback = std::move(moveCallback_)) {
        // A moved-from std::function has an unspecified state, so it is emptied explicitly.
        moveCallback_ = {};
        callback();
    }
}

void MapCamera::KillZoom() {
    if (auto running = std::move(orthoTweener_)) running->Kill();
    orthoTweener_.reset();
    if (auto callback = std::move(zoomCallback_)) {
        zoomCallback_ = {};
        callback();
    }
}

// Tweens position_, not the transform, so LateUpdate still bounds each step and an endValue
// outside the map ends at its edge. While the tween is active, Update holds velocity_ at zero.
void MapCamera::DoMove(engine::Vector3 endValue, float speedOrTime, TimeValue timeValue, tween::Ease ease,
                       Callback callback) {
    float duration = speedOrTime;
    if (timeValue == TimeValue::Speed) {
        // Written as a negated test so that NaN is refused along with zero and negative speeds. A
        // move already running is left alone, because KillMove comes later.
        if (!(speedOrTime > 0)) {
            engine::Debug::LogErrorFormat("[ERROR] MapCamera.DoMove: speed {} is not above 0; the move is refused",
                                          speedOrTime);
            if (callback) callback();
            return;
        }
        // Moving 600 units at speed 300 gives 600 / 300 = 2 seconds.
        duration = engine::Vector3::Distance(transform()->position(), endValue) / speedOrTime;
    }
    KillMove();
    moveCallback_ = std::move(callback);
    // Held weakly so that the link test inside the tween does not keep the game object alive.
    std::weak_ptr<engine::GameObject> owner = gameObject();
    moveTweener_ = tween::To<engine::Vector3>([this] { return position_; },
                                              [this](const engine::Vector3& v) { position_ = v; }, endValue, duration)
                       ->SetEase(ease)
                       .SetLink([owner] { return engine::Alive(owner); })
                       .OnComplete([this] {
                           // The finished tween is dropped before the callback runs. A callback
                           // that starts the next DoMove then finds nothing to kill, and the tween
                           // it creates is not cleared afterwards.
                           moveTweener_.reset();
                           if (auto done = std::move(moveCallback_)) {
                               moveCallback_ = {};
                               done();
                           }
                       })
                       .Handle();
}

// Overwrites the tweener and the callback without ending the old ones, so callers run KillZoom
// first.
void MapCamera::StartZoomTween(float endValue, float duration, tween::Ease ease, bool snapping, Callback callback) {
    zoomCallback_ = std::move(callback);
    std::weak_ptr<engine::GameObject> owner = gameObject();
    orthoTweener_ = tween::To<float>([this] { return orthographicSize(); },
                                     [this](const float& size) { SetOrthographicSize(size); }, endValue, duration)
                        ->SetEase(ease)
                        .SetSnapping(snapping)
                        .SetLink([owner] { return engine::Alive(owner); })
                        .OnComplete([this] {
                            orthoTweener_.reset();
                            if (auto done = std::move(zoomCallback_)) {
                                zoomCallback_ = {};
                                done();
                            }
                        })
                        .Handle();
}

// endValue is used as given; the limits minOrthoSize and maxOrthoSize are applied to pinches in
// OnPinch.
void MapCamera::DoZoom(int endValue, float speedOrTime, TimeValue timeValue, tween::Ease ease, Callback callback) {
    float duration = speedOrTime;
    if (timeValue == TimeValue::Speed) {
        if (!(speedOrTime > 0)) {
            engine::Debug::LogErrorFormat("[ERROR] MapCamera.DoZoom: speed {} is not above 0; the zoom is refused",
                                          speedOrTime);
            if (callback) callback();
            return;
        }
        // The absolute difference serves both directions: from 1000 to 850 at speed 300 takes 150
        // / 300 = 0.5 seconds.
        duration = std::fabs(static_cast<float>(endValue) - orthographicSize()) / speedOrTime;
    }
    KillZoom();
    StartZoomTween(static_cast<float>(endValue), duration, ease, false, std::move(callback));
}

void MapCamera::Follow(const engine::Transform* target, float speedOrTime, TimeValue timeValue, engine::Vector3 offset) {
    // The fixed starting point of the approach; Update interpolates from here rather than from the
    // previous frame's position.
    followCamStartPos_ = transform()->position();
    float duration = speedOrTime;
    if (timeValue == TimeValue::Speed) {
        if (!(speedOrTime > 0)) {
            engine::Debug::LogErrorFormat("[ERROR] MapCamera.Follow: speed {} is not above 0; the camera goes to the target at once",
                                          speedOrTime);
            duration = 0;
        } else if (target) {
            // The distance is measured once, to where the target stands now. A target 900 units
            // away at speed 300 is reached in 3 seconds even if it moves meanwhile.
            duration = engine::Vector3::Distance(followCamStartPos_, target->position()) / speedOrTime;
        }
    }
    // The other overload zeroes followTimer_, so the timer has to be set after this call. Set
    // before it, the approach would become a jump.
    Follow(target, offset);
    followTimer_ = std::max(0.0f, duration);
}

void MapCamera::Follow(const engine::Transform* target, engine::Vector3 offset) {
    target_ = target ? target->gameObject() : nullptr;
    // Kept beside the weak target_ so that Update can tell a target that has died from having none
    // at all.
    hasTarget_ = target != nullptr;
    // With both timers at 0 the first Update finds the approach finished and puts the camera
    // straight on the goal.
    followTimer_ = 0;
    followTime_ = 0;
    targetOffset_ = offset;
}

// Turns false as soon as the target dies, even before Update has cleared hasTarget_, so touches
// are accepted again at once.
bool MapCamera::following() const { return hasTarget_ && engine::Alive(target_); }

void MapCamera::SetCameraEnable(bool enabled) {
    if (camera_) camera_->SetEnabled(enabled);
}

void MapCamera::EnableTouch(bool enabled) {
    if (auto controller = controller_.lock(); engine::Alive(controller)) controller->SetEnabled(enabled);
}

void MapCamera::EnableWidgetMode(bool enabled) {
    if (auto controller = controller_.lock(); engine::Alive(controller)) controller->SetIgnoreUIWidgets(enabled);
}

// guide_ keeps new one-finger drags and two-finger gestures from being taken up, while the
// controller's ignore-widgets setting is switched the opposite way.
void MapCamera::EnableGuide(bool enabled) {
    guide_ = enabled;
    EnableWidgetMode(!enabled);
}

engine::Vector3 MapCamera::WorldToUIPoint(engine::Vector3 pos) const {
    if (!camera_) return {pos.x, pos.y, 0};
    // The screen is the common ground of the two cameras: the map camera projects the point onto
    // it and the UI camera turns that pixel back into its own world.
    const engine::Vector3 screen = camera_->WorldToScreenPoint(pos);
    const int uiLayer = engine::LayerMask::NameToLayer("UI");
    auto uiCamera = uiLayer >= 0 ? ui::Camera::FindCameraForLayer(uiLayer) : nullptr;
    if (!uiCamera) return {screen.x, screen.y, 0};
    engine::Vector3 world = uiCamera->ScreenToWorldPoint({screen.x, screen.y, 0});
    world.z = 0;
    return world;
}

void MapCamera::ComputeFrustum() {
    // At least 1, so a screen reported as 0 high cannot cause a division by zero.
    const float width = static_cast<float>(std::max(1, engine::Application::screenWidth()));
    const float height = static_cast<float>(std::max(1, engine::Application::screenHeight()));
    // The orthographic size is half the view's height: size 1000 on a 1920 x 1080 screen shows
    // 2000 by about 3556 units.
    frustumHeight_ = 2.0f * orthographicSize();
    frustumWidth_ = frustumHeight_ * (width / height);
}

void MapCamera::CalcMainCameraPositionBound() {
    ComputeFrustum();
    // With mapSize 6000, a view 2000 wide and an offset of 100 this is (6000 - 2000) / 2 - 100 =
    // 1900. The next LateUpdate assigns bound_ afresh.
    bound_.x = std::floor((static_cast<float>(mapSize) - frustumWidth_) / 2 - static_cast<float>(mapBoundOffset));
    bound_.y = std::floor((static_cast<float>(mapSize) - frustumHeight_) / 2 - static_cast<float>(mapBoundOffset));
}

void MapCamera::Update() {
    const float dt = engine::Time::deltaTime();
    // Following takes precedence over inertia and returns early. If the target has died, following
    // is cancelled and the inertia below runs in the same frame.
    if (hasTarget_) {
        auto target = target_.lock();
        if (!engine::Alive(target)) {
            Follow(nullptr);  // the target is gone: stop following
        } else {
            const engine::Vector3 goal = target->transform()->position() + targetOffset_;
            // This test also guards the division below: past it, followTimer_ is above zero. With
            // a timer of 0.5 and frames of 0.2 seconds the fractions are 0.4, 0.8 and 1, then the
            // camera sits on the goal. The goal is recomputed each frame, so a moving target is
            // still met.
            if (followTime_ >= followTimer_) {
                position_ = goal;
            } else {
                followTime_ += dt;
                position_ = engine::Vector3::Lerp(followCamStartPos_, goal, engine::Mathf::Clamp01(followTime_ / followTimer_));
            }
            // Otherwise the map would glide on with an old drag's speed once following ends.
            velocity_.x = velocity_.y = 0;
            return;
        }
    }
    if (!moving() && !zooming()) {
        if (engine::Mathf::Approximately(velocity_.x, 0)) velocity_.x = 0;
        if (engine::Mathf::Approximately(velocity_.y, 0)) velocity_.y = 0;
        if (velocity_.x != 0 || velocity_.y != 0) {
            // At 1000 units per second and a 0.02 second frame the view moves 20 units, and
            // damping 0.9 leaves a speed of 900. At a steady frame rate the glide adds up to about
            // ten times its first step.
            position_ += velocity_ * dt;
            velocity_ *= damping;
        }
    } else {
        velocity_.x = velocity_.y = 0;
    }
}

void MapCamera::Spring(float& coordinate, float& speed, float target, float dt) const {
    coordinate = engine::Mathf::Lerp(coordinate, target, springback * dt);
    speed = 0;
}

namespace {

// One axis: the hard clamp to [low, high] and the spring-back toward the band
// `offset` inside it. A view larger than the room (low above high) stays on
// `centre`; a band narrower than the room springs toward the room's middle.
void BoundAxis(float& coordinate, float& speed, float low, float high, float centre, float offset, bool spring,
               float factor) {
    // Must come before std::clamp, whose behaviour is undefined when low is above high.
    if (low > high) {
        coordinate = centre;
        speed = 0;
        return;
    }
    coordinate = std::clamp(coordinate, low, high);
    if (!spring) return;
    float lowEdge = low + offset, highEdge = high - offset;
    // With low -50, high 100 and offset 100 the edges would be 50 and 0, crossing over; both
    // become the middle, 25.
    if (lowEdge > highEdge) lowEdge = highEdge = (low + high) * 0.5f;
    if (coordinate <= lowEdge) {
        // With low -2000, offset 100 and factor 0.04, a coordinate of -2000 moves 4 units toward
        // the edge at -1900. Zeroing the speed ends the glide inside the border band.
        coordinate = engine::Mathf::Lerp(coordinate, lowEdge, factor);
        speed = 0;
    } else if (coordinate >= highEdge) {
        coordinate = engine::Mathf::Lerp(coordinate, highEdge, factor);
        speed = 0;
    }
}

}  // namespace

void MapCamera::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    // Recomputed each frame because a pinch, a zoom tween or a new screen size changes how much of
    // the map is visible.
    ComputeFrustum();
    const float halfHeight = frustumHeight_ * 0.5f, halfWidth = frustumWidth_ * 0.5f;
    // The spring would pull against a finger that holds the map or against the followed target.
    // The hard clamp in BoundAxis applies in those cases too.
    const bool spring = fingerId_ < 0 && !following();
    const float offset = static_cast<float>(mapBoundOffset);
    const float factor = springback * dt;
    if (gradual) {
        const float top = openMapSize.x, right = openMapSize.y, bottom = openMapSize.z, left = openMapSize.w;
        // The limits are for the camera's centre, so half the view is taken off each side. With
        // the default openMapSize and size 850, y runs from -2150 to -1630. At size 1200 the
        // limits cross (-1800 above -1980), and BoundAxis keeps y at the middle, -1890.
        bound_ = {std::floor(top - halfHeight), std::floor(right - halfWidth), std::floor(halfHeight + bottom),
                  std::floor(halfWidth + left)};
        BoundAxis(position_.x, velocity_.x, bound_.w, bound_.y, (left + right) * 0.5f, offset, spring, factor);
        BoundAxis(position_.y, velocity_.y, bound_.z, bound_.x, (top + bottom) * 0.5f, offset, spring, factor);
    } else {
        const float map = static_cast<float>(mapSize);
        const float halfX = std::floor((map - frustumWidth_) * 0.5f), halfY = std::floor((map - frustumHeight_) * 0.5f);
        bound_ = {halfX, halfY, 0, 0};
        BoundAxis(position_.x, velocity_.x, -halfX, halfX, 0, offset, spring, factor);
        BoundAxis(position_.y, velocity_.y, -halfY, halfY, 0, offset, spring, factor);
    }
    // position_ was clamped in place, so a drag past the edge stores up no hidden distance to be
    // undone later.
    transform()->SetPosition(position_);
}

void MapCamera::OnTouchStart(const input::Gesture& gesture) {
    // The first finger owns the drag until it is lifted; others are ignored while fingerId_ is
    // taken.
    if (guide_ || following() || !drag_ || fingerId_ != -1) return;
    dragged_ = false;
    pinched_ = false;
    fingerId_ = gesture.fingerIndex;
}

void MapCamera::OnTouchDown(const input::Gesture& gesture) {
    if (gesture.fingerIndex != fingerId_ || !drag_) return;
    const float dt = engine::Time::deltaTime();
    if (camera_ && dt > 0) {
        // Subtracting the world point of the screen's origin cancels the camera's own position and
        // leaves the finger's step in world units.
        const engine::Vector3 moved = camera_->ScreenToWorldPoint({gesture.deltaPosition.x, gesture.deltaPosition.y, 0}) -
                                      camera_->ScreenToWorldPoint({0, 0, 0});
        // Negative because the camera goes against the finger to make the map follow it. Update
        // multiplies by dt again: a 30 unit step in 0.02 seconds becomes -1500 and moves the
        // camera by 30.
        velocity_ = {-moved.x / dt, -moved.y / dt, 0};
    } else {
        velocity_ = {};  // no time passed: no speed to give the map
    }
    if (!dragged_ && (!engine::Mathf::Approximately(gesture.deltaPosition.x, 0) ||
                      !engine::Mathf::Approximately(gesture.deltaPosition.y, 0)))
        dragged_ = true;
}

void MapCamera::OnTouchUp(const input::Gesture& gesture) {
    // velocity_ is kept, and Update lets it run out as inertia.
    if (gesture.fingerIndex == fingerId_) fingerId_ = -1;
}

void MapCamera::OnTouchStart2Fingers(const input::Gesture&) { pinched_ = false; }

void MapCamera::OnPinch(const input::Gesture& gesture) {
    // A positive deltaPinch makes the view smaller: 1000 with 30.5 gives 969.5, stored as 969.
    const float size = std::clamp(orthographicSize() - gesture.deltaPinch, static_cast<float>(minOrthoSize),
                                  static_cast<float>(maxOrthoSize));
    SetOrthographicSize(std::floor(size));
    pinched_ = true;
}

void MapCamera::OnTouchDown2Fingers(const input::Gesture&) {
    if (guide_ || following() || !drag_) return;
    // Suspends the one-finger drag and also marks that OnTouchUp2Fingers has work to do. When this
    // handler returns early, drag_ stays true and no snap-back follows.
    drag_ = false;
    velocity_ = {};
}

void MapCamera::OnTouchUp2Fingers(const input::Gesture&) {
    if (drag_) return;
    drag_ = true;
    // Ends a running zoom before the size is read, so that the snap-back is judged from the size
    // at which the view really stopped.
    KillZoom();
    const float size = orthographicSize();
    float goal = size;
    // With the default settings, 800 grows to 850, 1550 shrinks to 1500, and 1000 stays without a
    // tween.
    if (size < static_cast<float>(bestMinOrthoSize)) goal = static_cast<float>(bestMinOrthoSize);
    else if (size > static_cast<float>(bestMaxOrthoSize)) goal = static_cast<float>(bestMaxOrthoSize);
    if (goal != size) StartZoomTween(goal, orthoTweenerDuration, orthoTweenerEase, true, {});
}

void RegisterMapCameraType() {
    // The compiler checks the member pointers but not the strings, so renaming a member leaves its
    // field name unchanged.
    engine::ComponentRegistry::Register<MapCamera>("Pellorin.Garden.MapCamera")
        .Field("defaultPos", &MapCamera::defaultPos)
        .Field("autoSave", &MapCamera::autoSave)
        .Field("minOrthoSize", &MapCamera::minOrthoSize)
        .Field("bestMinOrthoSize", &MapCamera::bestMinOrthoSize)
        .Field("maxOrthoSize", &MapCamera::maxOrthoSize)
        .Field("bestMaxOrthoSize", &MapCamera::bestMaxOrthoSize)
        .Field("orthoTweenerDuration", &MapCamera::orthoTweenerDuration)
        .Field("orthoTweenerEase", &MapCamera::orthoTweenerEase)
        .Field("damping", &MapCamera::damping)
        .Field("springback", &MapCamera::springback)
        .Field("gradual", &MapCamera::gradual)
        .Field("mapSize", &MapCamera::mapSize)
        .Field("mapBoundOffset", &MapCamera::mapBoundOffset)
        .Field("openMapSize", &MapCamera::openMapSize);
}

}  // namespace Pellorin::Garden
