#pragma once
#include <nlohmann/json.hpp>
#include <string>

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
