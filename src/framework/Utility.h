#pragma once
// Small static services of the framework: routines run on the application
// component, pictures that ship in the streaming-assets folder (the loading
// screen's icon and background), and general helpers (binomial coefficients,
// sampled Bezier curves, deep copies through the record serialiser).
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

namespace Pellorin {

// Stand-in point until the engine's vector type is available here.
struct Point3 {
    float x = 0;
    float y = 0;
    float z = 0;
};

class Utility {
public:
    // n·(n−1)·…·(n−k+1) / k!, the binomial coefficient for 0 <= k <= n; 1 when
    // k <= 0, 0 when k > n >= 0. Computed step by step as
    // C(n, i) = C(n, i−1)·(n−i+1)/i (each division exact) on the smaller of k
    // and n−k, so every result that fits in 64 bits is found without the
    // intermediate product overflowing. Throws std::overflow_error naming n
    // and k when the result itself does not fit.
    [[nodiscard]] static std::int64_t Combination(int n, int k);

    // Samples the Bezier curve of the control points at t = 0, detail,
    // 2·detail, ... (t = 1 itself is not sampled) and ends with the last
    // control point. Fewer than two points: a logged warning and no points.
    // detail is clamped to [0, 1]; 0 or 1 (and NaN) give just the first and the
    // last point. When detail is too small to move t any further the sampling
    // stops there instead of looping for ever.
    [[nodiscard]] static std::vector<Point3> BezierPath(float detail, const std::vector<Point3>& bezierPoints);

    // A deep copy made by writing the object as JSON and reading it back, so
    // it holds exactly what the type's to_json / from_json pair carries. A type
    // without that pair throws std::invalid_argument("The type must be
    // serializable. (Parameter 'source')"). A null source gives null.
    template <typename T>
    [[nodiscard]] static std::shared_ptr<T> Clone(const std::shared_ptr<T>& source) {
        RequireSerializable<T>();
        if (!source) return nullptr;
        return std::make_shared<T>(CopyThroughJson(*source));
    }
    template <typename T>
    [[nodiscard]] static T Clone(const T& source) {
        RequireSerializable<T>();
        return CopyThroughJson(source);
    }

private:
    template <typename T, typename Json>
    static constexpr bool SerializableAs() {
        return requires(const T& value, const Json& json) {
            Json(value);
            json.template get<T>();
        };
    }

    template <typename T>
    static void RequireSerializable() {
        if constexpr (!SerializableAs<T, nlohmann::json>() && !SerializableAs<T, nlohmann::ordered_json>())
            throw std::invalid_argument("The type must be serializable. (Parameter 'source')");
    }

    template <typename T>
    static T CopyThroughJson(const T& source) {
        if constexpr (SerializableAs<T, nlohmann::json>()) {
            return nlohmann::json(source).template get<T>();
        } else if constexpr (SerializableAs<T, nlohmann::ordered_json>()) {
            return nlohmann::ordered_json(source).template get<T>();
        } else {
            // Unreachable: RequireSerializable has thrown. A plain copy keeps this branch compilable.
            return source;
        }
    }
};

}  // namespace Pellorin
