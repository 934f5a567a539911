#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "engine/input/Input.h"

namespace eng {
class TestWorld;
}

// Named readings of the game's state that scenario files assert on.
void SetProbeWorld(eng::TestWorld* world);
bool ReadProbe(const std::string& name, nlohmann::json& out);
bool ParseKeyName(const std::string& name, eng::Key& out);
