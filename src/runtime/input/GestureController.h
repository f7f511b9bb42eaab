#pragma once
// The scene's touch-gesture controller: each frame it reads the fingers of
// input::Input and raises the gestures of TouchGestures. Disabling the
// component (SetEnabled(false)) switches gestures off: touches in progress
// are forgotten without further gestures, and fingers still held when it is
// enabled again are ignored until they are lifted.
//
// Recognition (screen pixels, seconds):
//   - a press raises TouchStart; each later frame of a lone held finger raises
//     TouchDown with its movement; the release raises TouchUp with the object
//     under the release point;
//   - a lone finger that stays within movementSlop of its press for
//     longTapTime raises LongTapStart once (object under the press point) and
//     LongTapEnd at its release, before TouchUp;
//   - a second finger raises TouchStart2Fingers; while both are held, each
//     frame raises Pinch when their distance changed and then
//     TouchDown2Fingers; lifting either raises TouchUp2Fingers (then that
//     finger's TouchUp). A finger that took part in a two-finger gesture
//     picks nothing at its TouchUp and makes no long tap. Further fingers
//     only get their own TouchStart and TouchUp.
//   - a touch whose finger is no longer held without a release seen (the
//     pointer was reset) ends as if lifted where it was last, picking nothing.
//   - with ignoreUIWidgets on, a touch pressed over a widget seen by one of
//     the UI cameras (the UI toolkit's hit testing) makes no gesture at all
//     until it is lifted; with no UI camera listed nothing is filtered.
// Objects are picked by a physics2d point overlap on pickLayerMask through
// the pick camera (by default the camera of the object tagged "MainCamera").
#include <memory>
#include <vector>

#include "runtime/engine/Behaviour.h"
#include "runtime/input/Input.h"
#include "runtime/input/TouchGestures.h"

namespace ui {
class Camera;
}

namespace input {

// How long a lone finger must stay still to be a long tap, seconds.
inline constexpr float kDefaultLongTapTime = 0.8f;
// How far a finger may move from its press and still be still, screen pixels.
inline constexpr float kDefaultMovementSlop = 10.0f;

class GestureController : public engine::Behaviour {
public:
    float longTapTime = kDefaultLongTapTime;
    float movementSlop = kDefaultMovementSlop;
    int pickLayerMask = -1;  // physics2d layers picked objects are looked for on

    // Filters touches that start over UI widgets (see above).
    void SetIgnoreUIWidgets(bool ignore) { ignoreUIWidgets_ = ignore; }
    [[nodiscard]] bool ignoreUIWidgets() const { return ignoreUIWidgets_; }
    // The UI cameras whose widgets filter touches; a camera is listed once.
    void AddUICamera(const std::shared_ptr<ui::Camera>& camera);
    void RemoveUICamera(const std::shared_ptr<ui::Camera>& camera);
    [[nodiscard]] std::vector<std::shared_ptr<ui::Camera>> uiCameras() const;
    // The camera whose screen points pick objects; null: the main camera's.
    void SetPickCamera(const std::shared_ptr<ui::Camera>& camera) { pickCamera_ = camera; }

private:
    struct Touch {
        bool active = false;    // pressed and followed by this controller
        bool filtered = false;  // pressed over a UI widget, or held when the controller came on
        bool twoFinger = false; // took part in a two-finger gesture
        bool moved = false;     // left the slop circle
        bool longTap = false;   // a long tap started
        engine::Vector2 start, last;
        float startTime = 0;
    };

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    // lost: the finger's release was not seen (it picks nothing).
    void Release(int finger, float now, float dt, bool lost);
    void Press(int finger, float now);
    void HoldTwoFingers(float now, float dt);
    void HoldOne(int finger, float now, float dt);
    [[nodiscard]] bool OverUIWidget(engine::Vector2 screen) const;
    [[nodiscard]] std::shared_ptr<engine::GameObject> Pick(engine::Vector2 screen) const;
    [[nodiscard]] int LiveTouches() const;
    [[nodiscard]] Gesture TwoFingerGesture(float now, float dt) const;

    Touch touches_[kMaxFingers];
    bool twoFingers_ = false;
    int pair_[2] = {-1, -1};
    engine::Vector2 pairStart_;
    float pairStartTime_ = 0;
    float pairDistance_ = 0;
    bool ignoreUIWidgets_ = false;
    std::vector<std::weak_ptr<ui::Camera>> uiCameras_;
    std::weak_ptr<ui::Camera> pickCamera_;
};

// Registers GestureController under "GestureController" with its settings as fields.
void RegisterInputTypes();

}  // namespace input
