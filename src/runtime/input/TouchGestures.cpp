/*
 * Handlers are kept in one shared event per gesture type, where Add, Remove and Raise find them by
 * the type's value.
 */
#include "runtime/input/TouchGestures.h"

#include <array>

namespace input {

namespace {

using GestureEvent = engine::Event<void(const Gesture&)>;

std::array<GestureEvent, kGestureTypeCount>& Events() {
    static std::array<GestureEvent, kGestureTypeCount> events;
    return events;
}

// The enum value is the array index, so a new GestureType needs kGestureTypeCount raised with it.
GestureEvent& EventOf(GestureType type) { return Events()[static_cast<std::size_t>(type)]; }

}  // namespace

void TouchGestures::Add(GestureType type, Handler handler) { EventOf(type).Add(std::move(handler)); }

bool TouchGestures::Remove(GestureType type, const Handler& handler) { return EventOf(type).Remove(handler); }

int TouchGestures::HandlerCount(GestureType type) { return static_cast<int>(EventOf(type).Count()); }

int TouchGestures::HandlerCount() {
    int count = 0;
    for (const auto& e : Events()) count += static_cast<int>(e.Count());
    return count;
}

// Works on its own copy, so the type the caller left in the gesture is overwritten without
// touching the caller's object.
void TouchGestures::Raise(GestureType type, Gesture gesture) {
    gesture.type = type;
    EventOf(type).Invoke(gesture);
}

void TouchGestures::Reset() {
    for (auto& e : Events()) e.Clear();
}

}  // namespace input
