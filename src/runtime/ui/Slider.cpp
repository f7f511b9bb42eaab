/*
 * Holds a value from 0 to 1, shows it on the foreground widget and tells listeners when it
 * changes. Presses and drags both turn the last pointer position into a fraction of the widget's
 * width and hand it to SetValue, which stores and shows the value before onChange runs.
 */
#include "runtime/ui/Slider.h"

#include <cmath>

#include "runtime/engine/GameObject.h"
#include "runtime/engine/Mathf.h"
#include "runtime/ui/Sprite.h"
#include "runtime/ui/UIInput.h"
#include "runtime/ui/Widget.h"

namespace ui {

void Slider::Awake() {
    // Must come before Show, which overwrites the width read here.
    if (auto fg = foregroundWidget_.lock(); fg && fullWidth_ <= 0) fullWidth_ = fg->width();
    value_ = engine::Mathf::Clamp01(value_);
    Show();
}

void Slider::SetNumberOfSteps(int steps) {
    numberOfSteps_ = steps < 0 ? 0 : steps;
    SetValue(value_);
}

void Slider::SetValue(float value) {
    float v = engine::Mathf::Clamp01(value);
    if (numberOfSteps_ > 1) {
        // The steps include both ends: 5 steps lie 0.25 apart, so 0.4 becomes round(1.6) * 0.25 =
        // 0.5.
        const float step = 1.0f / static_cast<float>(numberOfSteps_ - 1);
        v = std::round(v / step) * step;
    }
    if (v == value_) return;
    value_ = v;
    Show();
    onChange.Invoke();
}

void Slider::Show() {
    auto fg = foregroundWidget_.lock();
    if (!fg) return;
    if (auto sprite = std::dynamic_pointer_cast<Sprite>(fg); sprite && sprite->type_ == Sprite::Type::Filled) {
        sprite->SetFillAmount(value_);
        return;
    }
    if (fullWidth_ > 0) fg->SetWidth(static_cast<int>(std::lround(fullWidth_ * value_)));
}

void Slider::SetFromPointer() {
    auto widget = GetComponent<Widget>();
    if (!widget) widget = foregroundWidget_.lock();
    if (!widget) return;
    const auto corners = widget->worldCorners();
    const float left = corners[0].x;
    const float right = corners[2].x;
    // A widget without width leaves the value alone, which also avoids dividing by zero.
    if (right - left <= 0) return;
    SetValue((UIInput::lastWorldPosition().x - left) / (right - left));
}

void Slider::OnPress(bool pressed) {
    if (pressed) SetFromPointer();
}

void Slider::OnDrag(const engine::Vector3&) { SetFromPointer(); }

}  // namespace ui
