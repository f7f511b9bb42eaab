#pragma once
// Tweener components of the UI toolkit: placed on a UI object (usually in
// its template), they play from `from` to `to` over `duration` seconds when
// enabled: once (then disable themselves and run onFinished), looping, or
// back and forth. Alpha works on the object's widget or panel; position and
// scale on its transform; colour on its widget.
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Color.h"
#include "runtime/engine/Delegate.h"
#include "runtime/engine/Vector3.h"
#include "runtime/tween/Ease.h"

namespace ui {

class UITweener : public engine::Behaviour {
public:
    enum class Style { Once = 0, Loop = 1, PingPong = 2 };

    // Plays towards `to` (forward) or towards `from`, enabling the component.
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Play(bool forward);
    // Back to the start of the direction it plays in, shown at once.
    void ResetToBeginning();
    // Shows the tween at a fraction 0..1 (before easing).
    void Sample(float factor, bool isFinished);
    [[nodiscard]] float tweenFactor() const { return factor_; }

    engine::Event<void()> onFinished;

    // Fields read from files.
    float duration_ = 1.0f;
    float delay_ = 0.0f;
    Style style_ = Style::Once;
    tween::Ease ease_ = tween::Ease::Linear;
    bool ignoreTimeScale_ = true;

protected:
    virtual void OnUpdate(float easedFactor, bool isFinished) = 0;

private:
    void OnEnable() override;
    void Update() override;

    float factor_ = 0;
    float delayLeft_ = 0;
    float direction_ = 1;
    bool started_ = false;
};

class TweenAlpha : public UITweener {
public:
    float from_ = 1.0f;
    float to_ = 1.0f;

protected:
    void OnUpdate(float f, bool) override;
};

class TweenPosition : public UITweener {
public:
    engine::Vector3 from_;
    engine::Vector3 to_;
    bool worldSpace_ = false;

protected:
    void OnUpdate(float f, bool) override;
};

class TweenScale : public UITweener {
public:
    engine::Vector3 from_ = engine::Vector3::one();
    engine::Vector3 to_ = engine::Vector3::one();

protected:
    void OnUpdate(float f, bool) override;
};

class TweenColor : public UITweener {
public:
    engine::Color from_ = engine::Color::white();
    engine::Color to_ = engine::Color::white();

protected:
    void OnUpdate(float f, bool) override;
};

}  // namespace ui
