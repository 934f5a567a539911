#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/FrameAnimation.h"

namespace eng {

// The states of one animated thing and the triggers that move between them (a small animator
// controller). Authored in JSON:
//   {"folder": "Cat", "default": "Idle",
//    "states": {"Idle": {...}, "Swipe": {..., "loop": false, "next": "Idle"}},
//    "transitions": [{"from": "*", "trigger": "Swipe", "to": "Swipe"}]}
class AnimationSet {
public:
    struct Transition {
        std::string from;  // a state, or "*" for any
        std::string trigger;
        std::string to;
    };

    std::string name;
    // Sprite folder the frames' sprites are looked up in ("folder"; empty: frames only report
    // their names through Animator::onSpriteChanged).
    std::string folder;
    std::string defaultState;
    std::vector<FrameAnimation> states;
    std::vector<Transition> transitions;

    const FrameAnimation* Find(const std::string& state) const;
    int IndexOf(const std::string& state) const;

    static std::shared_ptr<AnimationSet> FromJson(const nlohmann::json& j, const std::string& name);
    // Parses text; a broken document logs and gives an empty set.
    static std::shared_ptr<AnimationSet> FromText(const std::string& text, const std::string& name);

    // Sets live beside their sprites: assets/sprites/<folder>/<name>.anim.json (the folder is also
    // the sprites' folder unless the file names another). Loaded once and kept; null and a log line
    // when missing. Names are looked up in the folder's listing, never used as paths directly.
    static std::shared_ptr<const AnimationSet> Load(const std::string& folder, const std::string& name);
    // The set names of a folder in natural order ("Idle2" before "Idle10").
    static std::vector<std::string> Names(const std::string& folder);
    static void ClearCache();
};

}  // namespace eng
