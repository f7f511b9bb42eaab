#pragma once
// The pointer: one primary pointer (mouse or first touch) read by the game
// each frame, and further fingers for gestures of several fingers. Finger 0
// is the primary pointer that the mouse calls and the UI read; fingers 1 to
// kMaxFingers - 1 are seen only through the finger calls (the touch
// gestures read them). Pointer events at screen pixels (origin bottom left) are
// queued from anywhere (a platform window, a test, the launcher's --input
// script) and applied at the start of a frame; a press or a release (of any
// finger) takes a frame of its own, so the game sees the press, the moves
// and the release in order, as from a finger.
// The events of finger 0 also reach the UI's hit testing. Screen points become
// world points through a camera, and the object under a world point is
// picked by a physics2d point overlap.
#include <functional>
#include <vector>

#include "runtime/engine/Vector2.h"
#include "runtime/engine/Vector3.h"

namespace ui {
class Camera;
}
namespace physics2d {
class Collider2D;
}

namespace input {

enum class PointerAction { Down, Move, Up };

// Fingers are numbered 0 .. kMaxFingers - 1.
inline constexpr int kMaxFingers = 5;

struct PointerEvent {
    PointerAction action = PointerAction::Move;
    float x = 0, y = 0;  // screen pixels
    int finger = 0;      // 0: the primary pointer
};

class Input {
public:
    // Queues an event for the start of the next frame (the frame hook is added to the running Player on first use).
    // An event of a finger outside 0 .. kMaxFingers - 1 is dropped with a logged error.
    static void Queue(PointerEvent event);
    static void PointerDown(float x, float y, int finger = 0) { Queue({PointerAction::Down, x, y, finger}); }
    static void PointerMove(float x, float y, int finger = 0) { Queue({PointerAction::Move, x, y, finger}); }
    static void PointerUp(float x, float y, int finger = 0) { Queue({PointerAction::Up, x, y, finger}); }

    // The primary pointer this frame (button 0; other buttons are never pressed).
    [[nodiscard]] static bool GetMouseButtonDown(int button = 0);
    [[nodiscard]] static bool GetMouseButton(int button = 0);
    [[nodiscard]] static bool GetMouseButtonUp(int button = 0);
    [[nodiscard]] static engine::Vector3 mousePosition();
    [[nodiscard]] static bool pointerEventsPending();

    // Any finger this frame: pressed this frame, held (pressed and not yet
    // released), released this frame, and where it was last. Finger 0 is the
    // primary pointer above. Fingers outside the range are never held.
    [[nodiscard]] static bool GetFingerDown(int finger);
    [[nodiscard]] static bool GetFinger(int finger);
    [[nodiscard]] static bool GetFingerUp(int finger);
    [[nodiscard]] static engine::Vector3 fingerPosition(int finger);
    // Fingers held this frame.
    [[nodiscard]] static int fingerCount();

    // Called with every event as it is applied (the launcher's --record-input); empty: none.
    static void SetRecorder(std::function<void(const PointerEvent&)> recorder);
    // Called at the start of every frame before the queue is applied, for as long
    // as the running Player lives (a timed script queues its events from one, so
    // they are applied on the frame that reached their time).
    static void AddFeeder(std::function<void()> feeder);

    // Pointer events also go to the UI's hit testing (on by default).
    static void SetForwardToUI(bool forward);

    // Screen pixels to a world point through the camera (z kept).
    [[nodiscard]] static engine::Vector3 ScreenToWorldPoint(const ui::Camera& camera, engine::Vector3 screen);
    // The collider under a world point on the layers of the mask, or null.
    [[nodiscard]] static physics2d::Collider2D* PickObject(engine::Vector2 world, int layerMask);

    // Forgets queued events and the pointer state.
    static void Reset();
    // Applies the queued events (the frame hook calls it at the start of each frame).
    static void ApplyQueued();
};

}  // namespace input
