#pragma once
// Touch gestures: what fingers on the screen mean, as the game's map and
// buildings want it (a touch pressed, held and lifted; two fingers that pinch;
// a long tap), raised to handlers that game code adds and removes by
// identity. A GestureController in the scene makes the gestures from the
// pointer events of each frame (input::Input); a test can raise a gesture
// directly with TouchGestures::Raise.
//
//   TouchGestures::Add(GestureType::Pinch, {this, &MapCamera::OnPinch});
//   ...
//   TouchGestures::Remove(GestureType::Pinch, {this, &MapCamera::OnPinch});
#include <memory>

#include "runtime/engine/Delegate.h"
#include "runtime/engine/Vector2.h"

namespace engine {
class GameObject;
}

namespace input {

enum class GestureType {
    TouchStart,         // a finger was pressed
    TouchDown,          // a finger is held (each frame after its press while it is the only touch)
    TouchUp,            // a finger was lifted
    TouchStart2Fingers, // a second finger joined the first
    Pinch,              // the two fingers' distance changed this frame
    TouchDown2Fingers,  // two fingers are held (each frame after the two-finger start)
    TouchUp2Fingers,    // one of the two fingers was lifted
    LongTapStart,       // a lone finger stayed still for the long-tap time
    LongTapEnd,         // that finger was lifted
};
inline constexpr int kGestureTypeCount = 9;

// What a handler is told. Points are screen pixels, origin bottom left.
struct Gesture {
    GestureType type = GestureType::TouchStart;
    int fingerIndex = 0;           // the finger (two-finger gestures: the first of the two)
    int touchCount = 1;            // fingers of the gesture
    engine::Vector2 position;      // where the finger is (two fingers: their midpoint)
    engine::Vector2 startPosition; // where the gesture started
    engine::Vector2 deltaPosition; // movement since the last frame
    float deltaPinch = 0;          // change of the fingers' distance since the last frame; > 0: apart
    float twoFingerDistance = 0;   // the fingers' distance now
    float actionTime = 0;          // seconds since the gesture started
    float deltaTime = 0;           // the frame's time
    // The scene object under the finger: at the press for touch start and long
    // taps, at the release for touch up. Null when none, and for a touch up of
    // a finger that took part in a two-finger gesture (it tapped nothing).
    std::shared_ptr<engine::GameObject> pickedObject;
    bool isOverUIElement = false;  // the touch started over a widget of the controller's UI cameras
};

class TouchGestures {
public:
    using Handler = engine::Delegate<void(const Gesture&)>;

    static void Add(GestureType type, Handler handler);
    // Removes one handler equal to the given one; false when there was none.
    static bool Remove(GestureType type, const Handler& handler);
    [[nodiscard]] static int HandlerCount(GestureType type);
    // Handlers of every type together (a torn-down owner should leave none).
    [[nodiscard]] static int HandlerCount();

    // Calls the type's handlers with the gesture (its type is set to `type`).
    // The controller raises its gestures through this; tests may inject them.
    static void Raise(GestureType type, Gesture gesture);

    // Drops every handler (a fresh process state).
    static void Reset();
};

}  // namespace input
