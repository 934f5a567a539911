#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

// A curve of Hermite keys: each key has a time, a value and the slopes going in and out of it.
// Outside the first and last key the curve holds the end values.
class AnimationCurve {
public:
    struct Key {
        float time = 0;
        float value = 0;
        float inTangent = 0;
        float outTangent = 0;
    };

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Key> keys);

    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    // Authored as {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 2}, ...]}, or as a
    // bare array of keys, or of [time, value, inTangent, outTangent] arrays. Broken entries are
    // logged and skipped; `what` names the curve in the log.
    static AnimationCurve FromJson(const nlohmann::json& j, const std::string& what = "curve");
    nlohmann::json ToJson() const;

    float Evaluate(float t) const;
    // Keys are kept sorted by time.
    void AddKey(Key key);
    const std::vector<Key>& keys() const { return keys_; }
    bool Empty() const { return keys_.empty(); }
    float StartTime() const { return keys_.empty() ? 0 : keys_.front().time; }
    float EndTime() const { return keys_.empty() ? 0 : keys_.back().time; }

private:
    void Sort();
    std::vector<Key> keys_;
};

}  // namespace eng
