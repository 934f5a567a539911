/*
 * Builds sprite clips from JSON and answers timing questions about them. FromJson fills the frames
 * first, because event times given as frame numbers are worked out from the frame durations. It
 * then clamps each event to the clip's length and sorts the list. Length and FrameAt add up
 * durations on each call, so they follow later edits to the frames.
 */
#include "engine/anim/FrameAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace eng {

float FrameAnimation::Length() const {
    float total = 0;
    for (const Frame& f : frames) total += f.duration;
    return total;
}

// Frame ends are exclusive: with durations 0.1 and 0.2, time 0.1 already shows frame 1. A negative
// time gives frame 0, and a clip without frames gives -1, which callers must check before
// indexing.
int FrameAnimation::FrameAt(float time) const {
    if (frames.empty()) return -1;
    float acc = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        acc += frames[i].duration;
        if (time < acc) return static_cast<int>(i);
    }
    return static_cast<int>(frames.size()) - 1;
}

void FrameAnimation::SortEvents() {
    // The stable sort keeps events with equal times in the order they were listed.
    std::stable_sort(events.begin(), events.end(),
                     [](const Marker& a, const Marker& b) { return a.time < b.time; });
}

FrameAnimation FrameAnimation::FromJson(const nlohmann::json& j, const std::string& name,
                                        const std::string& what) {
    FrameAnimation a;
    a.name = name;
    if (!j.is_object()) {
        Log::Error("Animation state is not an object: " + what + " / " + name);
        return a;
    }
    // A value of the wrong type counts as absent and gives the fallback.
    auto num = [&](const nlohmann::json& o, const char* key, float fallback) {
        auto it = o.find(key);
        return it != o.end() && it->is_number() ? it->get<float>() : fallback;
    };
    float frameDuration = num(j, "frameDuration", 0.1f);
    if (auto it = j.find("frames"); it != j.end() && it->is_array()) {
        for (const auto& f : *it) {
            Frame fr;
            if (f.is_string()) {
                fr.sprite = f.get<std::string>();
                fr.duration = frameDuration;
            } else if (f.is_object() && f.contains("sprite") && f["sprite"].is_string()) {
                fr.sprite = f["sprite"].get<std::string>();
                fr.duration = num(f, "duration", frameDuration);
            } else {
                Log::Error("Skipping a broken frame of " + what + " / " + name + ": " + f.dump());
                continue;
            }
            // The negated test also catches NaN, which would make every later sum of durations
            // NaN.
            if (!(fr.duration > 0) || !std::isfinite(fr.duration)) {
                Log::Error("A frame of " + what + " / " + name + " has no positive duration; using 0.1 s");
                fr.duration = 0.1f;
            }
            a.frames.push_back(std::move(fr));
        }
    } else if (auto it = j.find("sprites"); it != j.end() && it->is_array()) {
        if (!(frameDuration > 0)) frameDuration = 0.1f;
        for (const auto& f : *it)
            if (f.is_string()) a.frames.push_back({f.get<std::string>(), frameDuration});
    }
    if (a.frames.empty()) Log::Warning("Animation state without frames: " + what + " / " + name);
    if (auto it = j.find("loop"); it != j.end() && it->is_boolean()) a.loop = it->get<bool>();
    a.speed = std::max(0.0f, num(j, "speed", 1));
    if (auto it = j.find("next"); it != j.end() && it->is_string()) a.next = it->get<std::string>();
    if (auto it = j.find("events"); it != j.end() && it->is_array()) {
        for (const auto& e : *it) {
            if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
                Log::Error("Skipping a broken event of " + what + " / " + name + ": " + e.dump());
                continue;
            }
            Marker m;
            m.name = e["name"].get<std::string>();
            if (e.contains("frame") && e["frame"].is_number_integer()) {
                int fi =
                    std::clamp(e["frame"].get<int>(), 0, std::max(0, static_cast<int>(a.frames.size()) - 1));
                // Adds the frames before the marked one: with 0.1 s frames, frame 2 starts at 0.2.
                // An index past the end was clamped to the last frame, and without frames the time
                // stays 0.
                for (int i = 0; i < fi; ++i) m.time += a.frames[i].duration;
            } else {
                m.time = num(e, "time", 0);
            }
            m.time = std::clamp(m.time, 0.0f, a.Length());
            a.events.push_back(std::move(m));
        }
    }
    a.SortEvents();
    return a;
}

}  // namespace eng
