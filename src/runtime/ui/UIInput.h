#pragma once
// Pointer input for the UI: the input layer (or a test) injects pointer
// down, move and up at screen pixels (origin bottom left); the topmost
// object with a BoxCollider under the pointer gets the events. Topmost means
// drawn last: by its panel (sorting layer and order when the panel uses
// them, then depth), then by the highest depth of the widgets on the object,
// then by creation order. Press and click go to the PointerHandler
// components of the hit object (or of its nearest ancestor that has some);
// drags go to those of the object and of every ancestor. A release over the
// pressed object is a click. Typed text goes to the selected Input.
#include <memory>
#include <string_view>

#include "runtime/engine/GameObject.h"
#include "runtime/engine/Vector3.h"

namespace ui {

class UIInput {
public:
    static void PointerDown(float x, float y);
    static void PointerMove(float x, float y);
    static void PointerUp(float x, float y);
    // Down and up at one place; answers whether an object was hit.
    static bool Tap(float x, float y);

    // The topmost object with a collider under a screen point, or null;
    // `worldHit` gets the point in the hitting camera's world.
    [[nodiscard]] static std::shared_ptr<engine::GameObject> Raycast(float x, float y,
                                                                     engine::Vector3* worldHit = nullptr);
    // Taps the object's own centre, as a player would (its first collider's middle).
    static bool TapObject(const engine::GameObject& object);
    [[nodiscard]] static engine::Vector3 ScreenPointOf(const engine::GameObject& object);

    // Text typed on the keyboard, for the selected input.
    static void TypeText(std::string_view text);
    static void Backspace();
    static void Submit();

    // The world point of the last pointer event (on the camera that handled it).
    [[nodiscard]] static engine::Vector3 lastWorldPosition();
    [[nodiscard]] static std::shared_ptr<engine::GameObject> pressedObject();
    // Forgets the pressed object and the selection (a fresh world).
    static void Reset();
};

}  // namespace ui
