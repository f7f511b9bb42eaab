/*
 * Builds, edits, evaluates and serialises keyed curves. Constructors, factories and JSON reading
 * all pass through SetKeys, which sorts, and AddKey inserts in place, so the keys stay in time
 * order. Evaluate depends on that order for its binary search.
 */
#include "runtime/engine/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "runtime/engine/JsonFields.h"

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would divide by zero below; the curve becomes one key and valueEnd is dropped.
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve({Keyframe(timeStart, valueStart, 0, slope), Keyframe(timeEnd, valueEnd, slope, 0)});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
    return AnimationCurve({Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({Keyframe(timeStart, value), Keyframe(timeEnd, value)});
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

int AnimationCurve::AddKey(Keyframe key) {
    // The new key goes after keys of the same time: adding time 1 to keys at 0, 1, 1, 2 answers
    // index 3.
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    at = keys_.insert(at, key);
    return static_cast<int>(at - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return;
    keys_.erase(keys_.begin() + index);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // NaN fails both range checks below, and the search would then answer end(), which must not be
    // dereferenced.
    if (std::isnan(time)) return keys_.front().value;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The first key strictly after `time`; the piece runs from the key before it.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    // The range checks above leave `time` strictly inside the keys, so both neighbours exist.
    // Where inner keys share a time, the last of them starts the piece.
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    const float t = (time - a.time) / span;
    const float t2 = t * t;
    const float t3 = t2 * t;
    // Cubic Hermite basis; tangents are slopes per second, so they scale with the span.
    const float h00 = 2 * t3 - 3 * t2 + 1;
    const float h10 = t3 - 2 * t2 + t;
    const float h01 = -2 * t3 + 3 * t2;
    const float h11 = t3 - t2;
    // Worked example: for Linear(0, 0, 2, 4) at time 0.5, t is 0.25, span 2 and both tangents 2,
    // so the terms are 0 + 0.5625 + 0.625 - 0.1875 = 1, on the line.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

void from_json(const nlohmann::json& json, Keyframe& key) {
    // Tangents left out of the JSON read as 0, whatever the key held before.
    key = Keyframe();
    if (json.is_array()) {
        if (json.size() < 2 || json.size() > 4) throw nlohmann::json::other_error::create(501, "a key array holds 2 to 4 numbers", &json);
        key.time = json.at(0).get<float>();
        key.value = json.at(1).get<float>();
        if (json.size() > 2) key.inTangent = json.at(2).get<float>();
        if (json.size() > 3) key.outTangent = json.at(3).get<float>();
        return;
    }
    key.time = json.at("time").get<float>();
    key.value = json.at("value").get<float>();
    if (auto it = json.find("inTangent"); it != json.end()) key.inTangent = it->get<float>();
    if (auto it = json.find("outTangent"); it != json.end()) key.outTangent = it->get<float>();
}

void to_json(nlohmann::json& json, const Keyframe& key) {
    json = {{"time", key.time}, {"value", key.value}, {"inTangent", key.inTangent}, {"outTangent", key.outTangent}};
}

void from_json(const nlohmann::json& json, AnimationCurve& curve) {
    // An object must have "keys" (at() throws otherwise); any other value is taken as the list
    // itself and has to pass the array check.
    const nlohmann::json& list = json.is_object() ? json.at("keys") : json;
    if (!list.is_array()) throw nlohmann::json::type_error::create(302, "curve keys must be an array", &json);
    curve.SetKeys(list.get<std::vector<Keyframe>>());
}

void to_json(nlohmann::json& json, const AnimationCurve& curve) { json = {{"keys", curve.keys()}}; }

bool JsonField<AnimationCurve, void>::Read(const nlohmann::json& value, AnimationCurve& out, ReadContext& context) {
    try {
        // The curve is parsed in full before the assignment, so a bad key leaves `out` as it was.
        out = value.get<AnimationCurve>();
        return true;
    } catch (const nlohmann::json::exception& e) {
        context.Error(std::string("expected a curve ({\"keys\": [{\"time\", \"value\"}, ...]}): ") + e.what());
        return false;
    }
}

}  // namespace engine
