/*
 * Lets a chain of settings keep the concrete tween type, where the setters of Tween would answer a
 * plain Tween&. Each setter forwards to Base, which stores the value, and then returns the same
 * object through self(). The setters are not virtual, so a chain begun on a Tween& stays with that
 * type. Handle() needs a tween already owned by a std::shared_ptr; otherwise shared_from_this
 * throws std::bad_weak_ptr.
 */
#pragma once
// The settings of Tween again, answering the derived type, so that settings
// of a kind of tween chain after the common ones:
//   tween::To(...)->SetDelay(1).SetRelative().OnComplete(...)
#include "runtime/tween/Tween.h"

namespace tween {

// Derived must be the very class that inherits from this template, as in class X : public
// TweenChain<X>. Base can be another class derived from Tween, whose setters are then the ones
// called.
template <typename Derived, typename Base = Tween>
class TweenChain : public Base {
public:
    using Callback = Tween::Callback;

    Derived& SetDelay(float seconds) { Base::SetDelay(seconds); return self(); }
    Derived& SetLoops(int loops, LoopType type = LoopType::Restart) { Base::SetLoops(loops, type); return self(); }
    Derived& SetEase(Ease ease) { Base::SetEase(ease); return self(); }
    Derived& SetEase(Ease ease, float overshoot) { Base::SetEase(ease, overshoot); return self(); }
    Derived& SetEase(Ease ease, float amplitude, float period) { Base::SetEase(ease, amplitude, period); return self(); }
    Derived& SetEase(EaseFunction curve) { Base::SetEase(std::move(curve)); return self(); }
    Derived& SetUpdate(bool unscaled) { Base::SetUpdate(unscaled); return self(); }
    Derived& SetId(std::string id) { Base::SetId(std::move(id)); return self(); }
    // Leaving out alive passes an empty function on, which keeps a check set earlier.
    Derived& SetTarget(const void* target, std::function<bool()> alive = {}) {
        Base::SetTarget(target, std::move(alive));
        return self();
    }
    Derived& SetLink(std::function<bool()> alive) { Base::SetLink(std::move(alive)); return self(); }
    Derived& SetAutoKill(bool autoKill) { Base::SetAutoKill(autoKill); return self(); }
    Derived& SetSpeedBased(bool speedBased = true) { Base::SetSpeedBased(speedBased); return self(); }
    Derived& SetTimeScale(float scale) { Base::SetTimeScale(scale); return self(); }
    Derived& OnStart(Callback c) { Base::OnStart(std::move(c)); return self(); }
    Derived& OnPlay(Callback c) { Base::OnPlay(std::move(c)); return self(); }
    Derived& OnPause(Callback c) { Base::OnPause(std::move(c)); return self(); }
    Derived& OnUpdate(Callback c) { Base::OnUpdate(std::move(c)); return self(); }
    Derived& OnStepComplete(Callback c) { Base::OnStepComplete(std::move(c)); return self(); }
    Derived& OnComplete(Callback c) { Base::OnComplete(std::move(c)); return self(); }
    Derived& OnKill(Callback c) { Base::OnKill(std::move(c)); return self(); }

    // The tween as a shared pointer of its own type (to hand to a sequence or keep).
    std::shared_ptr<Derived> Handle() { return std::static_pointer_cast<Derived>(this->shared_from_this()); }

private:
    // The cast is not checked at run time; it holds only while Derived names the object's real
    // class or a base of it.
    Derived& self() { return static_cast<Derived&>(*this); }
};

}  // namespace tween
