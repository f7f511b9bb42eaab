#pragma once
// Small static services of the framework: routines run on the application
// component, pictures that ship in the streaming-assets folder (the loading
// screen's icon and background), and general helpers (binomial coefficients,
// sampled Bezier curves, deep copies through the record serialiser).
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/assets/Texture2D.h"
#include "runtime/engine/Delegate.h"
#include "runtime/engine/Object.h"
#include "runtime/engine/Routine.h"
#include "runtime/engine/Vector3.h"

namespace Pellorin {

// What GetAnimatorClipLength reads of an animator: a controller (held by a
// pointer-like `runtimeAnimatorController`) with an ordered list `states`,
// each carrying a `clip` with a `name` and a `length` in seconds.
template <typename A>
concept AnimatorWithClips = requires(const A& animator) {
    static_cast<bool>(animator.runtimeAnimatorController);
    animator.runtimeAnimatorController->states.begin();
    std::string_view(animator.runtimeAnimatorController->states.begin()->clip.name);
    static_cast<float>(animator.runtimeAnimatorController->states.begin()->clip.length);
};

class Utility {
public:
    using TextureCallback = engine::Delegate<void(std::shared_ptr<engine::Texture2D>)>;

    // Runs the routine on the application component stored in the Blackboard
    // under "AppMain". Without one (or when it is gone) that is logged and the
    // handle is empty.
    static engine::RoutineHandle StartCoroutine(engine::Routine routine);
    // Stops a routine started with StartCoroutine; unknown handles are ignored.
    static void StopCoroutine(const engine::RoutineHandle& handle);

    // Hands the picture at `texturePath` inside the streaming-assets folder to
    // the callback: at once when it is cached, else after loading it; null when
    // it cannot be loaded (and nothing is cached, so the next request tries
    // again). "Textures/A.png" and "/Textures/A.png" are one path. A load
    // without a callback caches nothing.
    static void GetTextureFromStreamingAssets(std::string texturePath, TextureCallback callback);
    // The app icon, "Textures/Logo_Icon.png".
    static void GetAppIconTexture(TextureCallback callback);
    // Pictures loaded from the streaming-assets folder by path ("/" first);
    // they stay for the whole run.
    [[nodiscard]] static const std::unordered_map<std::string, std::shared_ptr<engine::Texture2D>>&
    streamingAssetT2dDict();

    // The length in seconds of the first clip named exactly `clip` among the
    // states of the animator's controller; 0 when the animator (or its object)
    // is gone, it has no controller, the name is empty or no clip has it.
    template <AnimatorWithClips A>
    [[nodiscard]] static float GetAnimatorClipLength(const std::shared_ptr<A>& animator, std::string_view clip) {
        if (!animator || clip.empty()) return 0.0f;
        if constexpr (std::is_base_of_v<engine::Object, A>)
            if (!engine::Alive(animator)) return 0.0f;
        const auto& controller = animator->runtimeAnimatorController;
        if (!controller) return 0.0f;
        for (const auto& state : controller->states)
            if (std::string_view(state.clip.name) == clip) return static_cast<float>(state.clip.length);
        return 0.0f;
    }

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
    [[nodiscard]] static std::vector<engine::Vector3> BezierPath(float detail,
                                                                 const std::vector<engine::Vector3>& bezierPoints);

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

    // Forgets the cached streaming-assets pictures (tests only).
    static void ResetForTests();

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
