/*
 * Turns the finger states of Input into touch, long-tap and two-finger gestures, raised through
 * TouchGestures. Each frame Update handles releases, then presses, then held fingers; a Touch
 * record per finger carries its start, last position and flags from press to release. A touch that
 * begins over a widget of a listed UI camera is filtered and raises nothing, not even at its
 * release. While a pair of fingers is active, its events replace the single-finger hold events.
 * Handlers may disable the controller in the middle of a frame, so Update checks for that between
 * steps.
 */
#include "runtime/input/GestureController.h"

#include <algorithm>
#include <cmath>

#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Time.h"
#include "runtime/physics2d/Collider2D.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/UIInput.h"

namespace input {

namespace {

engine::Vector2 ScreenPoint(int finger) {
    const engine::Vector3 p = Input::fingerPosition(finger);
    return {p.x, p.y};
}

}  // namespace

void GestureController::AddUICamera(const std::shared_ptr<ui::Camera>& camera) {
    if (!camera) return;
    for (auto& c : uiCameras_)
        if (c.lock() == camera) return;
    uiCameras_.push_back(camera);
}

void GestureController::RemoveUICamera(const std::shared_ptr<ui::Camera>& camera) {
    // Cameras that no longer exist are dropped in the same pass.
    std::erase_if(uiCameras_, [&](const std::weak_ptr<ui::Camera>& c) { return c.expired() || c.lock() == camera; });
}

std::vector<std::shared_ptr<ui::Camera>> GestureController::uiCameras() const {
    std::vector<std::shared_ptr<ui::Camera>> out;
    for (auto& c : uiCameras_)
        if (auto camera = c.lock(); engine::Alive(camera)) out.push_back(camera);
    return out;
}

// A held finger is marked active as well as filtered, so that its release is noticed and clears
// the record without raising an event.
void GestureController::OnEnable() {
    for (int f = 0; f < kMaxFingers; ++f) {
        touches_[f] = Touch{};
        // Held from before: not ours until it is lifted.
        if (Input::GetFinger(f)) touches_[f].active = touches_[f].filtered = true;
    }
    twoFingers_ = false;
}

// Open touches are dropped without closing events. HoldOne relies on active being cleared here to
// notice that a handler disabled the controller.
void GestureController::OnDisable() {
    for (Touch& t : touches_) t = Touch{};
    twoFingers_ = false;
}

// With no listed cameras the UI blocks nothing, and a hit through an unlisted camera does not
// block either.
bool GestureController::OverUIWidget(engine::Vector2 screen) const {
    if (!ignoreUIWidgets_ || uiCameras_.empty()) return false;
    auto hit = ui::UIInput::Raycast(screen.x, screen.y);
    if (!engine::Alive(hit)) return false;
    // Raycast makes the camera that hit the current one.
    auto camera = ui::Camera::current();
    for (auto& c : uiCameras_)
        if (auto listed = c.lock(); listed && listed == camera) return true;
    return false;
}

// The assigned pick camera comes first, then the object tagged MainCamera. Without either, nothing
// is picked and gestures carry a null object.
std::shared_ptr<engine::GameObject> GestureController::Pick(engine::Vector2 screen) const {
    std::shared_ptr<ui::Camera> camera = pickCamera_.lock();
    if (!engine::Alive(camera)) {
        auto main = engine::GameObject::FindWithTag("MainCamera");
        camera = engine::Alive(main) ? main->GetComponent<ui::Camera>() : nullptr;
    }
    if (!camera) return nullptr;
    const engine::Vector3 world = Input::ScreenToWorldPoint(*camera, {screen.x, screen.y, 0});
    auto* collider = Input::PickObject({world.x, world.y}, pickLayerMask);
    return collider ? collider->gameObject() : nullptr;
}

int GestureController::LiveTouches() const {
    int count = 0;
    for (const Touch& t : touches_) count += t.active && !t.filtered ? 1 : 0;
    return count;
}

// Works from the stored last positions, so callers update those first. Fingers at (100, 200) and
// (300, 400) give the position (200, 300); startPosition is the midpoint at the moment the pair
// formed.
Gesture GestureController::TwoFingerGesture(float now, float dt) const {
    const engine::Vector2 a = touches_[pair_[0]].last, b = touches_[pair_[1]].last;
    Gesture g;
    g.fingerIndex = pair_[0];
    g.touchCount = 2;
    g.position = {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
    g.startPosition = pairStart_;
    g.twoFingerDistance = engine::Vector2::Distance(a, b);
    g.actionTime = now - pairStartTime_;
    g.deltaTime = dt;
    return g;
}

// lost means that Input stopped reporting the finger without a release being seen. The last known
// position then stands in for the lift point, and no object is picked.
void GestureController::Release(int finger, float now, float dt, bool lost) {
    Touch& t = touches_[finger];
    if (!t.active) return;
    const bool filtered = t.filtered;
    // Copied before the pair branch overwrites last, so deltaPosition below is still measured from
    // the previous position, and before the record is cleared for the final events.
    const Touch was = t;
    const engine::Vector2 at = lost ? t.last : ScreenPoint(finger);
    if (twoFingers_ && (finger == pair_[0] || finger == pair_[1])) {
        touches_[finger].last = at;
        // Cleared before the event, so if the other finger lifts in the same frame it does not end
        // the pair a second time.
        twoFingers_ = false;
        Gesture g = TwoFingerGesture(now, dt);
        TouchGestures::Raise(GestureType::TouchUp2Fingers, g);
    }
    t = Touch{};
    if (filtered) return;
    Gesture g;
    g.fingerIndex = finger;
    g.touchCount = 1;
    g.position = at;
    g.startPosition = was.start;
    g.deltaPosition = at - was.last;
    g.actionTime = now - was.startTime;
    g.deltaTime = dt;
    if (was.longTap) {
        // A long tap ends on the object under its start point, the same point LongTapStart picks
        // from, while TouchUp picks at the lift point. A finger that was part of a pair picks
        // nothing at TouchUp.
        g.pickedObject = lost ? nullptr : Pick(was.start);
        TouchGestures::Raise(GestureType::LongTapEnd, g);
    }
    g.pickedObject = was.twoFinger || lost ? nullptr : Pick(at);
    TouchGestures::Raise(GestureType::TouchUp, g);
}

void GestureController::Press(int finger, float now) {
    Touch& t = touches_[finger];
    t = Touch{};
    t.active = true;
    t.start = t.last = ScreenPoint(finger);
    t.startTime = now;
    // Decided once, at the press: sliding onto a widget later does not silence a touch, and
    // sliding off does not revive a filtered one.
    t.filtered = OverUIWidget(t.start);
    if (t.filtered) return;
    Gesture g;
    g.fingerIndex = finger;
    g.position = g.startPosition = t.start;
    g.deltaTime = engine::Time::deltaTime();
    g.pickedObject = Pick(t.start);
    TouchGestures::Raise(GestureType::TouchStart, g);
    // A pair forms at a press that makes exactly two live fingers. A third finger neither joins
    // nor replaces it.
    if (twoFingers_ || LiveTouches() != 2) return;
    // The second finger: the two make one gesture from here on.
    int n = 0;
    for (int f = 0; f < kMaxFingers && n < 2; ++f)
        if (touches_[f].active && !touches_[f].filtered) pair_[n++] = f;
    // A long tap already started still ends at its release.
    for (int f : pair_) touches_[f].twoFinger = true;
    twoFingers_ = true;
    pairStartTime_ = now;
    const engine::Vector2 a = touches_[pair_[0]].last, b = touches_[pair_[1]].last;
    pairStart_ = {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
    pairDistance_ = engine::Vector2::Distance(a, b);
    TouchGestures::Raise(GestureType::TouchStart2Fingers, TwoFingerGesture(now, engine::Time::deltaTime()));
}

void GestureController::HoldTwoFingers(float now, float dt) {
    for (int f : pair_) touches_[f].last = ScreenPoint(f);
    Gesture g = TwoFingerGesture(now, dt);
    // The change since the previous frame: a distance going from 200 to 212 gives 12, and the next
    // frame measures from 212.
    g.deltaPinch = g.twoFingerDistance - pairDistance_;
    pairDistance_ = g.twoFingerDistance;
    if (std::fabs(g.deltaPinch) > 1e-4f) TouchGestures::Raise(GestureType::Pinch, g);
    g.deltaPinch = 0;
    TouchGestures::Raise(GestureType::TouchDown2Fingers, g);
}

void GestureController::HoldOne(int finger, float now, float dt) {
    Touch& t = touches_[finger];
    const engine::Vector2 at = ScreenPoint(finger);
    Gesture g;
    g.fingerIndex = finger;
    g.position = at;
    g.startPosition = t.start;
    g.deltaPosition = at - t.last;
    g.actionTime = now - t.startTime;
    g.deltaTime = dt;
    t.last = at;
    // Measured from the start point and not reset, so a finger that strays beyond the slop and
    // comes back can no longer become a long tap.
    if (engine::Vector2::Distance(at, t.start) > movementSlop) t.moved = true;
    TouchGestures::Raise(GestureType::TouchDown, g);
    // The handler may have switched the controller off.
    if (!touches_[finger].active) return;
    // Fires once per touch. A finger that has been in a pair is excluded, even after the other one
    // lifts.
    if (!t.moved && !t.longTap && !t.twoFinger && g.actionTime >= longTapTime) {
        t.longTap = true;
        g.pickedObject = Pick(t.start);
        TouchGestures::Raise(GestureType::LongTapStart, g);
    }
}

void GestureController::Update() {
    const float now = engine::Time::unscaledTime();
    const float dt = engine::Time::deltaTime();
    // A press and a release never share a frame (Input applies them in frames of their own).
    // A finger no longer held whose release this controller did not see (the
    // pointer was reset) is lifted here too, so no touch stays down.
    for (int f = 0; f < kMaxFingers; ++f)
        if (Input::GetFingerUp(f)) Release(f, now, dt, false);
        else if (touches_[f].active && !Input::GetFinger(f)) Release(f, now, dt, true);
    // Presses follow all releases, so a finger lifted in this frame no longer counts towards a new
    // pair.
    for (int f = 0; f < kMaxFingers; ++f) {
        if (!isActiveAndEnabled()) return;  // a handler switched gestures off
        if (Input::GetFingerDown(f)) Press(f, now);
    }
    if (!isActiveAndEnabled()) return;
    if (twoFingers_) {
        // Only frames after the two-finger start count as held.
        bool started = false;
        for (int f : pair_) started = started || Input::GetFingerDown(f);
        if (!started) HoldTwoFingers(now, dt);
        return;
    }
    // If one finger of a pair lifts while a third is down, the two that remain raise no hold
    // events until another one lifts.
    if (LiveTouches() != 1) return;
    for (int f = 0; f < kMaxFingers; ++f) {
        const Touch& t = touches_[f];
        if (t.active && !t.filtered && Input::GetFinger(f) && !Input::GetFingerDown(f)) HoldOne(f, now, dt);
    }
}

// The strings are the names given to the registry, so renaming a member does not require changing
// them.
void RegisterInputTypes() {
    engine::ComponentRegistry::Register<GestureController>("GestureController")
        .Field("longTapTime", &GestureController::longTapTime)
        .Field("movementSlop", &GestureController::movementSlop)
        .Field("pickLayerMask", &GestureController::pickLayerMask);
}

}  // namespace input
