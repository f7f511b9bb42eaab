#pragma once
// A curve of keys over time, evaluated with cubic Hermite pieces between the
// keys and held at the first / last value outside them. Game components keep
// curves as template values (fall speed over time, path offsets); scenes and
// prefabs write them as {"keys": [{"time", "value", "inTangent", "outTangent"}]}.
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class ReadContext;
template <typename T, typename Enable>
struct JsonField;

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key
    float outTangent = 0;  // slope leaving the key

    Keyframe() = default;
    Keyframe(float t, float v, float in = 0, float out = 0) : time(t), value(v), inTangent(in), outTangent(out) {}
    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are kept sorted by time; keys at the same time keep their order.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line between two keys (both tangents set to its slope).
    [[nodiscard]] static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // A smooth start and stop between two keys (flat tangents).
    [[nodiscard]] static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    [[nodiscard]] static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // The value at `time`; 0 for a curve without keys.
    [[nodiscard]] float Evaluate(float time) const;

    [[nodiscard]] const std::vector<Keyframe>& keys() const { return keys_; }
    [[nodiscard]] int length() const { return static_cast<int>(keys_.size()); }
    // Inserts in time order and answers the key's index.
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    void RemoveKey(int index);
    void SetKeys(std::vector<Keyframe> keys);

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

private:
    std::vector<Keyframe> keys_;
};

// JSON form: {"keys": [...]} or a bare array of keys; a key is an object
// with "time" and "value" (tangents optional) or an array [time, value, in, out].
// Throws nlohmann::json::exception on a malformed key.
void from_json(const nlohmann::json& json, AnimationCurve& curve);
void to_json(nlohmann::json& json, const AnimationCurve& curve);
void from_json(const nlohmann::json& json, Keyframe& key);
void to_json(nlohmann::json& json, const Keyframe& key);

// Curves as fields of components and data assets, in the form above; a bad
// key is reported through the reading context like any other field.
template <>
struct JsonField<AnimationCurve, void> {
    static bool Read(const nlohmann::json& value, AnimationCurve& out, ReadContext& context);
};

}  // namespace engine
