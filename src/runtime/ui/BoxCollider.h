#pragma once
// The touch area of a UI object: taps and drags reach an object only
// through its collider. A box of `size` around `center` (local units); a
// zero size takes the rectangle of the object's widget.
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Vector3.h"

namespace ui {

class BoxCollider : public engine::Behaviour {
public:
    // Whether a world point lies inside the box (x and y only).
    [[nodiscard]] bool ContainsWorldPoint(const engine::Vector3& point) const;

    engine::Vector3 center;
    engine::Vector3 size;
};

// Components that take pointer events derive from this as well.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPress(bool /*pressed*/) {}
    virtual void OnClick() {}
    // The pointer moved while pressed; delta in world units.
    virtual void OnDrag(const engine::Vector3& /*delta*/) {}
    virtual void OnSelect(bool /*selected*/) {}
};

}  // namespace ui
