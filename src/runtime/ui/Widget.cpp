/*
 * Works out a widget's rectangle, opacity and hit area on demand from its stored size, pivot and
 * colour. The path runs from pivotOffset through localCorners to worldCorners, and
 * ContainsWorldPoint tests against that result. Nothing is cached, so a change of size, pivot,
 * transform or panel shows in the next call.
 */
#include "runtime/ui/Widget.h"

#include <algorithm>

#include "runtime/engine/GameObject.h"
#include "runtime/engine/Mathf.h"
#include "runtime/ui/Panel.h"

namespace ui {

Widget::~Widget() = default;

void Widget::SetWidth(int width) { width_ = std::max(2, width); }
void Widget::SetHeight(int height) { height_ = std::max(2, height); }
void Widget::SetAlpha(float alpha) { color_.a = engine::Mathf::Clamp01(alpha); }

// The panel is looked up on each call; a widget without one shows its own alpha unchanged.
float Widget::finalAlpha() const {
    auto p = panel();
    return color_.a * (p ? p->finalAlpha() : 1.0f);
}

engine::Vector2 Widget::pivotOffset() const {
    switch (pivot_) {
        case Pivot::TopLeft: return {0, 1};
        case Pivot::Top: return {0.5f, 1};
        case Pivot::TopRight: return {1, 1};
        case Pivot::Left: return {0, 0.5f};
        case Pivot::Center: return {0.5f, 0.5f};
        case Pivot::Right: return {1, 0.5f};
        case Pivot::BottomLeft: return {0, 0};
        case Pivot::Bottom: return {0.5f, 0};
        case Pivot::BottomRight: return {1, 0};
    }
    // Reached only when pivot_ holds a number outside the enum, which then counts as the centre.
    return {0.5f, 0.5f};
}

std::shared_ptr<Panel> Widget::panel() const { return Panel::Find(transform()); }

// The object's position is the pivot, so the rectangle is shifted back by the pivot's share of the
// size. A 100 by 50 widget with Pivot::TopLeft spans x from 0 to 100 and y from -50 to 0.
std::array<engine::Vector3, 4> Widget::localCorners() const {
    const engine::Vector2 p = pivotOffset();
    const float x0 = -p.x * width_;
    const float y0 = -p.y * height_;
    const float x1 = x0 + width_;
    const float y1 = y0 + height_;
    return {engine::Vector3(x0, y0, 0), engine::Vector3(x0, y1, 0), engine::Vector3(x1, y1, 0),
            engine::Vector3(x1, y0, 0)};
}

std::array<engine::Vector3, 4> Widget::worldCorners() const {
    auto corners = localCorners();
    const engine::Transform* t = transform();
    if (!t) return corners;
    for (auto& c : corners) c = t->TransformPoint(c);
    return corners;
}

// Compares with the smallest upright box around the four corners, edges included. Taking minimum
// and maximum keeps the test right when a negative scale swaps left with right or top with bottom.
bool Widget::ContainsWorldPoint(const engine::Vector3& point) const {
    const auto c = worldCorners();
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (const auto& v : c) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    return point.x >= minX && point.x <= maxX && point.y >= minY && point.y <= maxY;
}

}  // namespace ui
