#pragma once
// Easing curves for tweens: the standard family (sine, quad, cubic, quart,
// quint, expo, circ, back, elastic, bounce; each In, Out and InOut) plus
// linear, looked up by name as content and settings name them ("OutSine").
#include <functional>
#include <optional>
#include <string_view>

namespace tween {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

// A custom curve from 0..1 to the eased fraction (1 should map to 1).
using EaseFunction = std::function<float(float)>;

// Overshoot of the Back curves (how far they swing past the ends).
inline constexpr float kDefaultOvershoot = 1.70158f;
// Elastic curves: amplitude (at least 1) and period (0 picks 0.3, or 0.45 for InOut).
inline constexpr float kDefaultAmplitude = 1.0f;
inline constexpr float kDefaultPeriod = 0.0f;

// The eased fraction for `t` in 0..1. `overshootOrAmplitude` is the Back
// overshoot or the Elastic amplitude; `period` is the Elastic period.
[[nodiscard]] float Evaluate(Ease ease, float t, float overshootOrAmplitude = kDefaultOvershoot,
                             float period = kDefaultPeriod);

// The curve of a name ("Linear", "InOutBack", ...), exact case; none for unknown names.
[[nodiscard]] std::optional<Ease> EaseFromName(std::string_view name);
[[nodiscard]] std::string_view EaseName(Ease ease);

}  // namespace tween
