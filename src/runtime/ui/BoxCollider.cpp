/*
 * Hit-tests a world point against the collider's own box, or against the object's widget when the
 * size is zero.
 */
#include "runtime/ui/BoxCollider.h"

#include <algorithm>

#include "runtime/engine/GameObject.h"
#include "runtime/ui/Widget.h"

namespace ui {

bool BoxCollider::ContainsWorldPoint(const engine::Vector3& point) const {
    const engine::Transform* t = transform();
    if (!t) return false;
    if (size.x == 0 && size.y == 0) {
        auto widget = GetComponent<Widget>();
        return widget && widget->ContainsWorldPoint(point);
    }
    // In local space edges count as inside: center.x 10 with size.x 4 takes 8 to 12.
    const engine::Vector3 local = t->InverseTransformPoint(point);
    return std::abs(local.x - center.x) <= size.x * 0.5f && std::abs(local.y - center.y) <= size.y * 0.5f;
}

}  // namespace ui
