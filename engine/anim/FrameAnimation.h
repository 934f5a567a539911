#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

// One clip of sprite frames, each shown for its own duration, with named events on its timeline.
class FrameAnimation {
public:
    struct Frame {
        std::string sprite;
        float duration = 0.1f;
    };
    struct Marker {
        float time = 0;  // seconds from the clip's start
        std::string name;
    };

    std::string name;
    std::vector<Frame> frames;
    std::vector<Marker> events;  // kept sorted by time
    bool loop = true;
    float speed = 1;   // multiplies the animator's speed
    std::string next;  // state to play when a non-looping clip ends (empty: hold the last frame)

    float Length() const;
    // The frame shown at `time` (clamped to the clip).
    int FrameAt(float time) const;
    void SortEvents();

    // {"frames": [{"sprite": "Cat_0", "duration": 0.1}, ...]} or {"sprites": [...], "frameDuration":
    // 0.1}; "events": [{"time": 0.2, "name": "Paw"}] or [{"frame": 2, "name": "Paw"}]; "loop",
    // "speed", "next". Broken parts are logged with `what` and skipped.
    static FrameAnimation FromJson(const nlohmann::json& j, const std::string& name, const std::string& what);
};

}  // namespace eng
