/*
 * Turns linear progress from 0 to 1 into eased progress, and converts between curves and their
 * names. Evaluate clamps its input and computes the chosen curve, with helpers for the bounce and
 * elastic shapes; Back and Elastic curves may leave 0..1 on the way. Nothing is stored between
 * calls. The name functions depend on kNames having the order of the Ease values.
 */
#include "runtime/tween/Ease.h"

#include <array>
#include <cmath>
#include <numbers>

namespace tween {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas of equal steepness that meet at height 1. Each branch moves t to the low point of
// its arc and adds that point's height. As n is d squared, t = 2/d gives 0.25 + 0.75 = 1 from the
// second arc, and t = 1 gives 0.015625 + 0.984375 = 1 from the last.
float BounceOut(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The elastic swing a * 2^(10 u) * sin((u - s) * 2pi / p); an amplitude
// below 1 would not reach the ends, so it counts as 1.
float ElasticSwing(float u, float amplitude, float period) {
    const float a = amplitude < 1.0f ? 1.0f : amplitude;
    // Chosen so that the swing is exactly -1 at u = 0, which lets the callers meet their end
    // points; for a = 1 it is a quarter period. asin needs 1/a to be at most 1, hence the limit on
    // a.
    const float shift = period / (2 * kPi) * std::asin(1.0f / a);
    return a * std::pow(2.0f, 10.0f * u) * std::sin((u - shift) * (2 * kPi) / period);
}

// The Back overshoot and the Elastic amplitude share one parameter; its
// default is the overshoot, which as an amplitude means "the plain swing".
float AmplitudeOf(float overshootOrAmplitude) {
    // An exact comparison: an amplitude deliberately set to the default overshoot cannot be told
    // from an unset one.
    return overshootOrAmplitude == kDefaultOvershoot ? kDefaultAmplitude : overshootOrAmplitude;
}

// The position is the numeric value of the Ease, because the name functions cast between the two.
// A new curve needs its name at the matching place and a larger array size; too few names would
// still compile and leave empty entries.
constexpr std::array<std::string_view, 31> kNames = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InElastic", "OutElastic", "InOutElastic",
    "InBack", "OutBack", "InOutBack",
    "InBounce", "OutBounce", "InOutBounce",
};

}  // namespace

// `period` matters to the Elastic curves alone; 0 or less selects the curve's own default, 0.3 or,
// for InOutElastic, 0.45. Curves other than Back and Elastic ignore overshootOrAmplitude.
float Evaluate(Ease ease, float t, float overshootOrAmplitude, float period) {
    // Every curve maps 0 to 0 and 1 to 1; outside that the input is clamped.
    if (t <= 0.0f) t = 0.0f;
    if (t >= 1.0f) t = 1.0f;
    const float s = overshootOrAmplitude;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return -t * (t - 2.0f);
        // The halves meet at t = 0.5: 2 * 0.25 = 0.5 and -1 + 3 * 0.5 = 0.5.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1.0f + (4.0f - 2.0f * t) * t;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: { float u = t - 1; return u * u * u + 1; }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            // Maps the second half to -1..0: t = 0.75 gives u = -0.5 and a result of 0.9375.
            float u = 2 * t - 2;
            return 0.5f * u * u * u + 1;
        }
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: { float u = t - 1; return 1 - u * u * u * u; }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8 * t * t * t * t;
            float u = t - 1;
            return 1 - 8 * u * u * u * u;
        }
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: { float u = t - 1; return u * u * u * u * u + 1; }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16 * t * t * t * t * t;
            float u = 2 * t - 2;
            return 0.5f * u * u * u * u * u + 1;
        }
        // The power is about 0.001 at t = 0, not 0, so the end is returned exactly; the other Expo
        // curves do the same at their ends.
        case Ease::InExpo: return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1));
        case Ease::OutExpo: return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            if (t == 0.0f || t == 1.0f) return t;
            if (t < 0.5f) return 0.5f * std::pow(2.0f, 20.0f * t - 10.0f);
            return 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
        // The clamp above keeps the root's argument from going negative.
        case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: { float u = t - 1; return std::sqrt(1.0f - u * u); }
        case Ease::InOutCirc: {
            if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4 * t * t));
            float u = 2 * t - 2;
            return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
        }
        case Ease::InElastic: {
            if (t == 0.0f || t == 1.0f) return t;
            const float p = period > 0 ? period : 0.3f;
            // t - 1 runs from -1 to 0, so the swing grows towards the end; the minus turns its
            // final -1 into 1.
            return -ElasticSwing(t - 1, AmplitudeOf(s), p);
        }
        case Ease::OutElastic: {
            if (t == 0.0f || t == 1.0f) return t;
            const float p = period > 0 ? period : 0.3f;
            // Mirror of the In swing: decays from the start instead of growing to the end.
            const float a = AmplitudeOf(s) < 1.0f ? 1.0f : AmplitudeOf(s);
            // Same shift as in ElasticSwing: near t = 0 the swing starts at -1, and the + 1 below
            // brings the curve to 0.
            const float shift = p / (2 * kPi) * std::asin(1.0f / a);
            return a * std::pow(2.0f, -10.0f * t) * std::sin((t - shift) * (2 * kPi) / p) + 1.0f;
        }
        case Ease::InOutElastic: {
            if (t == 0.0f || t == 1.0f) return t;
            const float p = period > 0 ? period : 0.45f;
            const float a = AmplitudeOf(s) < 1.0f ? 1.0f : AmplitudeOf(s);
            const float shift = p / (2 * kPi) * std::asin(1.0f / a);
            // Runs from -1 to 1 with the halves joined at u = 0, where both give 0.5: -0.5 * -1
            // and 0.5 * -1 + 1.
            const float u = 2 * t - 1;
            if (u < 0) return -0.5f * ElasticSwing(u, a, p);
            return 0.5f * a * std::pow(2.0f, -10.0f * u) * std::sin((u - shift) * (2 * kPi) / p) + 1.0f;
        }
        // Dips below 0 until t reaches s / (s + 1): with s = 1, t = 0.25 gives 0.0625 * -0.5 =
        // -0.03125.
        case Ease::InBack: return t * t * ((s + 1) * t - s);
        case Ease::OutBack: { float u = t - 1; return u * u * ((s + 1) * u + s) + 1; }
        case Ease::InOutBack: {
            const float k = s * 1.525f;
            float u = 2 * t;
            if (u < 1) return 0.5f * (u * u * ((k + 1) * u - k));
            u -= 2;
            return 0.5f * (u * u * ((k + 1) * u + k) + 2);
        }
        // The In curve is the Out curve run backwards and turned upside down.
        case Ease::InBounce: return 1.0f - BounceOut(1.0f - t);
        case Ease::OutBounce: return BounceOut(t);
        case Ease::InOutBounce:
            // Each half is a bounce at half height: t = 0.25 gives 0.5 * (1 - 0.765625), about
            // 0.117.
            return t < 0.5f ? 0.5f * (1.0f - BounceOut(1.0f - 2 * t)) : 0.5f * BounceOut(2 * t - 1) + 0.5f;
    }
    // Reached for an Ease value that matches no case, such as one cast from a number; it then acts
    // as Linear.
    return t;
}

// The match is exact and case-sensitive: "linear" finds nothing.
std::optional<Ease> EaseFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Ease>(i);
    return std::nullopt;
}

// A value outside the table is named "Linear", in line with the fallback of Evaluate; a negative
// one becomes a huge index and fails the same test.
std::string_view EaseName(Ease ease) {
    const auto index = static_cast<std::size_t>(ease);
    return index < kNames.size() ? kNames[index] : std::string_view("Linear");
}

}  // namespace tween
