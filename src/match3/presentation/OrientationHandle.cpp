/*
 * Applies stored rectangles to scene objects when OrientationListener reports. For every live
 * object of an entry it walks that entry's rectangles and writes those of the reported orientation
 * to the transform, the widget and the canvas. Objects without a matching rectangle keep their
 * layout.
 */
#include "match3/presentation/OrientationHandle.h"

#include <cmath>

#include "match3/presentation/OrientationListener.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Transform.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Widget.h"

namespace Corvela {

OrientationHandle::~OrientationHandle() { OnDestroy(); }

void OrientationHandle::Awake() {
    if (listening_) return;
    OrientationListener::OnOrientationChanged.Add(engine::Delegate<void(int)>(this, &OrientationHandle::OnOrientationChanged));
    listening_ = true;
}

// The event holds a delegate to this object, so the destructor calls this too; the flag makes a
// second call do nothing.
void OrientationHandle::OnDestroy() {
    if (!listening_) return;
    OrientationListener::OnOrientationChanged.Remove(
        engine::Delegate<void(int)>(this, &OrientationHandle::OnOrientationChanged));
    listening_ = false;
}

void OrientationHandle::OnOrientationChanged(int orientation) {
    for (const auto& entry : list) {
        for (const auto& held : entry.obj) {
            auto object = held.lock();
            if (!engine::Alive(object)) continue;
            // Every rectangle of the orientation in turn: the last one listed stays.
            for (const auto& r : entry.rects) {
                if (r.orientation != orientation) continue;
                const engine::Vector3 p = object->transform()->localPosition();
                // Only x and y come from the rectangle; z is kept, so the object's depth does not
                // change.
                object->transform()->SetLocalPosition(engine::Vector3(r.rect.x, r.rect.y, p.z));
                // Widget sizes are whole numbers, halves rounded away from zero (100.5 becomes
                // 101), while the canvas keeps the fraction.
                if (auto widget = object->GetComponent<ui::Widget>())
                    widget->SetDimensions(static_cast<int>(std::lround(r.rect.width)), static_cast<int>(std::lround(r.rect.height)));
                if (auto canvas = object->GetComponent<ui::Canvas>()) canvas->sizeDelta = {r.rect.width, r.rect.height};
            }
        }
    }
}

}  // namespace Corvela
