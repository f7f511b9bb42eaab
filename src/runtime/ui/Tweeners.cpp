/*
 * Moves a factor between 0 and 1 over time, eases it and lets a subclass blend its two end values
 * with it. Update runs down the delay first, then advances the factor and wraps, reflects or
 * finishes it by style; each display goes through Sample. started_ tells OnEnable that a run is
 * already set up, and finishing clears it so that a plain enable starts over.
 */
#include "runtime/ui/Tweeners.h"

#include <cmath>

#include "runtime/engine/GameObject.h"
#include "runtime/engine/Time.h"
#include "runtime/ui/Panel.h"
#include "runtime/ui/Widget.h"

namespace ui {

void UITweener::OnEnable() {
    if (!started_) {
        started_ = true;
        delayLeft_ = delay_;
        factor_ = direction_ > 0 ? 0.0f : 1.0f;
    }
}

void UITweener::Play(bool forward) {
    direction_ = forward ? 1.0f : -1.0f;
    if (!enabled()) {
        // Set before enabling so that OnEnable keeps factor_: a reverse play after a finished
        // forward one runs from 1 down to 0.
        started_ = true;
        delayLeft_ = delay_;
        SetEnabled(true);
    }
}

void UITweener::ResetToBeginning() {
    started_ = true;
    delayLeft_ = delay_;
    factor_ = direction_ > 0 ? 0.0f : 1.0f;
    Sample(factor_, false);
}

void UITweener::Sample(float factor, bool isFinished) {
    float t = factor < 0 ? 0 : (factor > 1 ? 1 : factor);
    OnUpdate(tween::Evaluate(ease_, t), isFinished);
}

void UITweener::Update() {
    const float dt = ignoreTimeScale_ ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    if (delayLeft_ > 0) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0) return;
    }
    // A duration of zero covers the whole way in one step.
    const float step = duration_ > 0 ? dt / duration_ : 1.0f;
    factor_ += step * direction_;
    if (style_ == Style::Loop) {
        if (factor_ > 1) factor_ -= std::floor(factor_);
        // Going backwards, -0.25 gains ceil(0.25) = 1 and continues at 0.75.
        if (factor_ < 0) factor_ += std::ceil(-factor_);
        Sample(factor_, false);
        return;
    }
    if (style_ == Style::PingPong) {
        if (factor_ > 1) {
            // The overshoot is reflected: 1.1 becomes 0.9 on the way back.
            factor_ = 2 - factor_;
            direction_ = -1;
        } else if (factor_ < 0) {
            factor_ = -factor_;
            direction_ = 1;
        }
        Sample(factor_, false);
        return;
    }
    const bool done = (direction_ > 0 && factor_ >= 1) || (direction_ < 0 && factor_ <= 0);
    if (!done) {
        Sample(factor_, false);
        return;
    }
    factor_ = direction_ > 0 ? 1.0f : 0.0f;
    Sample(factor_, true);
    started_ = false;
    // Disabled before the listeners run, so that one of them can call Play again without the
    // restart being undone here.
    SetEnabled(false);
    onFinished.Invoke();
}

void TweenAlpha::OnUpdate(float f, bool) {
    const float a = from_ + (to_ - from_) * f;
    // A widget takes precedence over a panel on the same object.
    if (auto w = GetComponent<Widget>()) w->SetAlpha(a);
    else if (auto p = GetComponent<Panel>()) p->SetAlpha(a);
}

void TweenPosition::OnUpdate(float f, bool) {
    const engine::Vector3 p = from_ + (to_ - from_) * f;
    if (worldSpace_) transform()->SetPosition(p);
    else transform()->SetLocalPosition(p);
}

void TweenScale::OnUpdate(float f, bool) { transform()->SetLocalScale(from_ + (to_ - from_) * f); }

void TweenColor::OnUpdate(float f, bool) {
    if (auto w = GetComponent<Widget>()) w->SetColor(from_ + (to_ - from_) * f);
}

}  // namespace ui
