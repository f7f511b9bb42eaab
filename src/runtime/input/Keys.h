#pragma once
// The device keys: on a phone only the back key. A platform window queues a
// press from anywhere; it is applied at the start of the next frame and reads
// as down for that one frame, as the pointer's presses do. Listeners added
// with OnBackKey are called when the press is applied, in the order added.
#include <functional>

namespace input {

enum class KeyCode { Escape };  // Escape is the device back key

class Keys {
public:
    // Queues a press for the start of the next frame (hooks the running Player on first use).
    static void QueuePress(KeyCode key);
    // True in the frame a press of the key was applied.
    [[nodiscard]] static bool GetKeyDown(KeyCode key);
    // Called for every back key press applied; answers an id for RemoveListener.
    static int OnBackKey(std::function<void()> listener);
    static bool RemoveListener(int id);
    // Forgets queued presses, the key state and the listeners.
    static void Reset();
};

}  // namespace input
