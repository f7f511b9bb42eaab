#pragma once
// A value tween: moves one value of type T from where it is (read through a
// getter when the tween starts) to an end value, writing it through a
// setter. T is any value with + - and * float (float, vectors, colours);
// ValueTraits says how to measure and round it.
#include <cmath>
#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>

#include "runtime/engine/Debug.h"
#include "runtime/tween/TweenChain.h"
#include "runtime/tween/TweenManager.h"

namespace tween {

template <typename T>
struct ValueTraits {
    static T Lerp(const T& from, const T& to, float t) { return from + (to - from) * t; }
    // Distance for speed-based tweens.
    static float Distance(const T& from, const T& to) {
        if constexpr (std::is_arithmetic_v<T>) {
            return static_cast<float>(std::fabs(static_cast<double>(to - from)));
        } else if constexpr (requires(T v) { { v.magnitude() } -> std::convertible_to<float>; }) {
            return (to - from).magnitude();
        } else {
            return 0.0f;
        }
    }
    // Whole-number steps, for snapping tweens.
    static T Snap(const T& value) {
        if constexpr (std::is_floating_point_v<T>) {
            return std::round(value);
        } else if constexpr (requires(T v) { v.x; v.y; v.z; }) {
            T out = value;
            out.x = std::round(out.x);
            out.y = std::round(out.y);
            out.z = std::round(out.z);
            return out;
        } else if constexpr (requires(T v) { v.x; v.y; }) {
            T out = value;
            out.x = std::round(out.x);
            out.y = std::round(out.y);
            return out;
        } else {
            return value;
        }
    }
};

template <typename T>
class Tweener : public TweenChain<Tweener<T>> {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    // Use tween::To to make one; it registers the tween with the manager.
    Tweener(Getter getter, Setter setter, T endValue, float duration)
        : getter_(std::move(getter)), setter_(std::move(setter)), endArgument_(endValue) {
        this->SetDurationArgument(duration);
    }

    // The end value is added to the start value.
    Tweener& SetRelative(bool relative = true) {
        relative_ = relative;
        return *this;
    }
    // Runs from the end value to the current value instead (relative: from current + end value).
    Tweener& From(bool relative = false) {
        from_ = true;
        relative_ = relative;
        if (!this->IsInitialized() && getter_ && setter_) {
            // The value jumps to the "from" value at once, as it will be shown during the delay.
            this->ForceInit();
        }
        return *this;
    }
    // Writes whole numbers only.
    Tweener& SetSnapping(bool snapping = true) {
        snapping_ = snapping;
        return *this;
    }

    // A new end value (and with snapStartValue a fresh start value from the
    // getter); the tween goes on from where it is in time.
    void ChangeEndValue(const T& endValue, bool snapStartValue = false) {
        endArgument_ = endValue;
        if (!this->IsInitialized()) return;
        if (snapStartValue) start_ = getter_();
        end_ = relative_ ? start_ + endValue : endValue;
        change_ = end_ - start_;
    }

    [[nodiscard]] const T& startValue() const { return start_; }
    [[nodiscard]] const T& endValue() const { return end_; }

protected:
    bool Startup() override {
        if (!getter_ || !setter_) {
            engine::Debug::LogError("[ERROR] Tween has no getter or setter, it is killed.");
            return false;
        }
        const T current = getter_();
        if (from_) {
            start_ = relative_ ? current + endArgument_ : endArgument_;
            end_ = current;
        } else {
            start_ = current;
            end_ = relative_ ? current + endArgument_ : endArgument_;
        }
        change_ = end_ - start_;
        if (this->isSpeedBased()) {
            const float speed = this->durationArgument();
            const float distance = ValueTraits<T>::Distance(start_, end_);
            this->SetDuration(speed > 0 ? distance / speed : 0.0f);
        }
        if (from_) Write(start_);
        return true;
    }

    void Render(double time, int loopIndex) override {
        const float length = this->Duration(false);
        const float fraction = length > 0 ? static_cast<float>(time / length) : 1.0f;
        const float eased = this->EaseAt(fraction);
        if (this->loopType() == LoopType::Incremental) {
            Write(start_ + change_ * (static_cast<float>(loopIndex) + eased));
        } else {
            Write(ValueTraits<T>::Lerp(start_, end_, eased));
        }
    }

private:
    void Write(const T& value) { setter_(snapping_ ? ValueTraits<T>::Snap(value) : value); }

    Getter getter_;
    Setter setter_;
    T endArgument_;
    T start_{};
    T end_{};
    T change_{};
    bool relative_ = false;
    bool from_ = false;
    bool snapping_ = false;
};

// A value tween from the getter's value to `endValue` over `duration` seconds.
template <typename T, typename G, typename S>
std::shared_ptr<Tweener<T>> To(G getter, S setter, const T& endValue, float duration) {
    auto tween = std::make_shared<Tweener<T>>(typename Tweener<T>::Getter(std::move(getter)),
                                              typename Tweener<T>::Setter(std::move(setter)), endValue, duration);
    TweenManager::Register(tween);
    return tween;
}

}  // namespace tween
