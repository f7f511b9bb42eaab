/*
 * Scrolls content by moving this object's own transform, measured from the local position captured
 * in Awake. A drag passes through OnDrag, which converts it to parent units, and MoveRelative,
 * which ignores the locked axis and clamps the result. SetDragAmount instead computes the place
 * directly from the start position. The content is measured from its widgets at each use, so no
 * cached size needs refreshing.
 */
#include "runtime/ui/ScrollView.h"

#include <algorithm>

#include "runtime/engine/GameObject.h"
#include "runtime/ui/Widget.h"

namespace ui {

void ScrollView::Awake() {
    start_ = transform()->localPosition();
    started_ = true;
}

engine::Vector2 ScrollView::ContentSize() const {
    auto widgets = GetComponentsInChildren<Widget>(false);
    if (widgets.empty()) return {0, 0};
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    const engine::Transform* self = transform();
    for (auto& w : widgets) {
        for (const auto& c : w->worldCorners()) {
            // Measured in this object's own space, so scrolling doesn't change the size.
            const engine::Vector3 local = self->InverseTransformPoint(c);
            minX = std::min(minX, local.x);
            maxX = std::max(maxX, local.x);
            minY = std::min(minY, local.y);
            maxY = std::max(maxY, local.y);
        }
    }
    return {maxX - minX, maxY - minY};
}

void ScrollView::Clamp(engine::Vector3& position) const {
    if (!restrictWithinPanel_) return;
    const engine::Vector2 content = ContentSize();
    // Content smaller than the view gives a range of 0, which pins it to its start.
    const float rangeX = std::max(0.0f, content.x - viewSize_.x);
    const float rangeY = std::max(0.0f, content.y - viewSize_.y);
    // Content scrolls left (negative x) and up (positive y) from its start.
    position.x = std::clamp(position.x, start_.x - rangeX, start_.x);
    // Content 300 high in a view 100 high may rise by up to 200 from its start.
    position.y = std::clamp(position.y, start_.y, start_.y + rangeY);
}

void ScrollView::MoveRelative(const engine::Vector3& offset) {
    engine::Vector3 p = transform()->localPosition();
    if (movement_ != Movement::Vertical) p.x += offset.x;
    if (movement_ != Movement::Horizontal) p.y += offset.y;
    Clamp(p);
    transform()->SetLocalPosition(p);
}

void ScrollView::ResetPosition() {
    // Before Awake there is no captured start, so the object stays where it is.
    if (started_) transform()->SetLocalPosition(start_);
}

void ScrollView::SetDragAmount(float x, float y) {
    const engine::Vector2 content = ContentSize();
    const float rangeX = std::max(0.0f, content.x - viewSize_.x);
    const float rangeY = std::max(0.0f, content.y - viewSize_.y);
    // Beginning from start_ puts a locked axis back at its start instead of keeping its present
    // place.
    engine::Vector3 p = start_;
    if (movement_ != Movement::Vertical) p.x = start_.x - std::clamp(x, 0.0f, 1.0f) * rangeX;
    if (movement_ != Movement::Horizontal) p.y = start_.y + std::clamp(y, 0.0f, 1.0f) * rangeY;
    transform()->SetLocalPosition(p);
}

void ScrollView::OnDrag(const engine::Vector3& delta) {
    const engine::Transform* parent = transform()->parent();
    // World delta to the content's local units.
    engine::Vector3 local = delta;
    if (parent) {
        const engine::Vector3 scale = parent->lossyScale();
        // Under a parent scale of 0.01 a world delta of 0.5 becomes 50 local units; an axis with
        // zero scale doesn't move.
        local = {scale.x != 0 ? delta.x / scale.x : 0, scale.y != 0 ? delta.y / scale.y : 0, 0};
    }
    MoveRelative(local);
}

}  // namespace ui
