/*
 * Evaluates a curve through timed keys by cubic Hermite interpolation, and converts it from and to
 * JSON. The constructor and AddKey both sort the keys by time, because the binary search in
 * Evaluate depends on that order.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace eng {

AnimationCurve::AnimationCurve(std::vector<Key> keys) : keys_(std::move(keys)) {
    Sort();
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so the slope is then 0. Linear(0, 0, 2, 10) gets slope 5
    // on both keys, and Evaluate(1) gives 1.25 + 5 - 1.25 = 5.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

// Flat tangents leave only the value terms: from (0, 0) to (1, 10), Evaluate(0.25) is 0.15625 * 10
// = 1.5625.
AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

void AnimationCurve::Sort() {
    // Stable, so keys with the same time keep their given order. Between the curve's ends such a
    // pair makes a jump, with the later key's value holding at that exact time.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

void AnimationCurve::AddKey(Key key) {
    keys_.push_back(key);
    Sort();
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0;
    // NaN fails every comparison, so without its own test it would pass both range checks and make
    // upper_bound return end(), which is dereferenced below.
    if (std::isnan(t) || t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    auto it =
        std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Key& k) { return v < k.time; });
    // t now lies strictly between the first and last key times, so the search result has a key
    // before it and is not end().
    const Key& b = *it;
    const Key& a = *(it - 1);
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    // An infinite tangent is a step: hold the left value.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    // Position within the segment, from 0 up to 1. Tangents are slopes per unit of time, hence the
    // factor dt on their terms below.
    float u = (t - a.time) / dt;
    float u2 = u * u, u3 = u2 * u;
    float h00 = 2 * u3 - 3 * u2 + 1;
    float h10 = u3 - 2 * u2 + u;
    float h01 = -2 * u3 + 3 * u2;
    float h11 = u3 - u2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

namespace {
// A missing member, or one that is neither a number nor one of the two infinity strings, gives the
// fallback.
float Num(const nlohmann::json& j, const char* name, float fallback) {
    auto it = j.find(name);
    if (it == j.end()) return fallback;
    if (it->is_number()) return it->get<float>();
    // Step keys are written as "Infinity" in authored files.
    if (it->is_string()) {
        const auto& s = it->get_ref<const std::string&>();
        if (s == "Infinity") return INFINITY;
        if (s == "-Infinity") return -INFINITY;
    }
    return fallback;
}
}  // namespace

AnimationCurve AnimationCurve::FromJson(const nlohmann::json& j, const std::string& what) {
    const nlohmann::json* arr = &j;
    // Both forms are accepted: an object holding the list under "keys", as ToJson writes it, or
    // the bare list.
    if (j.is_object()) {
        auto it = j.find("keys");
        if (it == j.end()) {
            Log::Error("Animation curve without keys: " + what);
            return {};
        }
        arr = &*it;
    }
    if (!arr->is_array()) {
        Log::Error("Animation curve is not a list of keys: " + what);
        return {};
    }
    std::vector<Key> keys;
    for (const auto& k : *arr) {
        Key key;
        // The short form is [time, value, inTangent, outTangent]. A tangent that is absent or not
        // a number keeps the default of Key.
        if (k.is_array() && k.size() >= 2 && k[0].is_number() && k[1].is_number()) {
            key.time = k[0].get<float>();
            key.value = k[1].get<float>();
            if (k.size() >= 3 && k[2].is_number()) key.inTangent = k[2].get<float>();
            if (k.size() >= 4 && k[3].is_number()) key.outTangent = k[3].get<float>();
        } else if (k.is_object() && k.contains("time") && k.contains("value")) {
            key.time = Num(k, "time", 0);
            key.value = Num(k, "value", 0);
            key.inTangent = Num(k, "inTangent", 0);
            key.outTangent = Num(k, "outTangent", 0);
        } else {
            Log::Error("Skipping a broken key of animation curve " + what + ": " + k.dump());
            continue;
        }
        // Only time and value must be finite; infinite tangents pass, since Evaluate treats them
        // as steps.
        if (!std::isfinite(key.time) || !std::isfinite(key.value)) {
            Log::Error("Skipping a non-finite key of animation curve " + what);
            continue;
        }
        keys.push_back(key);
    }
    return AnimationCurve(std::move(keys));
}

nlohmann::json AnimationCurve::ToJson() const {
    nlohmann::json arr = nlohmann::json::array();
    for (const Key& k : keys_) {
        // JSON has no number for infinity, so step tangents are written as the strings that Num
        // reads back.
        auto tangent = [](float v) -> nlohmann::json {
            if (std::isfinite(v)) return v;
            return v > 0 ? "Infinity" : "-Infinity";
        };
        arr.push_back({{"time", k.time},
                       {"value", k.value},
                       {"inTangent", tangent(k.inTangent)},
                       {"outTangent", tangent(k.outTangent)}});
    }
    return {{"keys", arr}};
}

}  // namespace eng
