#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace eng {
class TestWorld;
}

// Named readings of the game's state that scenario files assert on. Some take an argument ("arg":
// a sound id, a preference key, an object name, a file in the data folder); the runner's header
// comment lists them all.
void SetProbeWorld(eng::TestWorld* world);
// False with `error` set when the probe is unknown or its argument is missing or refused.
bool ReadProbe(const nlohmann::json& condition, nlohmann::json& out, std::string& error);
bool ParseKeyName(const std::string& name, eng::Key& out);

// A target of a step, found in a UI map document (the runner's header comment gives the forms).
struct MapTarget {
    eng::Vec2 centre{};
    eng::Rect rect{};
    bool control = false;
    bool reachable = true;
    std::string what;
};
bool FindTarget(const nlohmann::ordered_json& doc, const nlohmann::json& target, MapTarget& out);
eng::Rect RectOf(const nlohmann::ordered_json& entry);
