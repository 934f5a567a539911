// Plays one scenario file against the real game, headless. A scenario is JSON:
//   { "description": "...", "seed": 1, "frameDelta": 0.0166,
//     "files": { "save.json": "fixtures/x.json" },          // copied into the data folder first
//     "steps": [ {"load": "Game"}, {"frames": 10}, {"seconds": 1.5},
//                {"pointer": "down"|"up"|"move", "at": [x, y]},   // screen pixels
//                {"key": "Escape"},                              // press and release
//                {"until": {"probe": "name", "equals": v}, "budget": 5},
//                {"expect": {"probe": "name", "equals": v}} ] }   // also "atLeast", "atMost"
// Probes are named readings of the game's state (ScenarioProbes.cpp).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "Scenes/GameScenes.h"
#include "ScenarioProbes.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/Log.h"

using nlohmann::json;

namespace {

int Fail(const std::string& where, const std::string& what) {
    std::fprintf(stderr, "scenario failed at %s: %s\n", where.c_str(), what.c_str());
    return 1;
}

bool Check(const json& cond, std::string& detail) {
    std::string name = cond.value("probe", "");
    json value;
    if (!ReadProbe(name, value)) {
        detail = "unknown probe \"" + name + "\"";
        return false;
    }
    detail = name + " = " + value.dump();
    if (cond.contains("equals")) return value == cond["equals"];
    if (cond.contains("atLeast")) return value.is_number() && value.get<double>() >= cond["atLeast"].get<double>();
    if (cond.contains("atMost")) return value.is_number() && value.get<double>() <= cond["atMost"].get<double>();
    detail += " (no comparison given)";
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: scenario_tests FILE.json\n");
        return 2;
    }
    std::filesystem::path file = argv[1];
    std::ifstream in(file);
    if (!in) return Fail(file.string(), "cannot open");
    json scenario;
    try {
        scenario = json::parse(in);
    } catch (const std::exception& e) {
        return Fail(file.string(), e.what());
    }
    eng::Log::AddSink(std::make_shared<eng::StderrSink>(eng::LogType::Warning));

    eng::TestWorld::Options options;
    options.seed = scenario.value("seed", 1234);
    options.frameDelta = scenario.value("frameDelta", 1.0f / 60.0f);
    eng::TestWorld world(options);
    const json files = scenario.value("files", json::object());
    for (auto& [name, source] : files.items()) {
        std::filesystem::path from = file.parent_path() / source.get<std::string>();
        std::error_code ec;
        std::filesystem::copy_file(from, std::filesystem::path(world.DataPath()) / name,
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) return Fail("files", "cannot copy " + from.string() + ": " + ec.message());
    }
    RegisterGameScenes(world.scenes());
    SetProbeWorld(&world);

    int index = 0;
    const json steps = scenario.value("steps", json::array());
    for (const json& step : steps) {
        std::string where = "step " + std::to_string(index++) + " " + step.dump();
        if (step.contains("load")) {
            world.LoadScene(step["load"].get<std::string>());
        } else if (step.contains("frames")) {
            world.Step(step["frames"].get<int>());
        } else if (step.contains("seconds")) {
            world.StepSeconds(step["seconds"].get<float>());
        } else if (step.contains("pointer")) {
            auto at = step.value("at", json::array({0, 0}));
            eng::Vec2 p{at[0].get<float>(), at[1].get<float>()};
            std::string kind = step["pointer"];
            if (kind == "down") world.PointerDown(p);
            else if (kind == "up") world.PointerUp(p);
            else world.PointerMove(p);
            world.Step();
        } else if (step.contains("key")) {
            eng::Key key;
            if (!ParseKeyName(step["key"].get<std::string>(), key)) return Fail(where, "unknown key");
            world.PressKey(key);
        } else if (step.contains("until")) {
            std::string detail;
            float budget = step.value("budget", 10.0f);
            bool ok = world.StepUntil([&] { return Check(step["until"], detail); }, budget);
            if (!ok) return Fail(where, "not reached within " + std::to_string(budget) + " s: " + detail);
        } else if (step.contains("expect")) {
            std::string detail;
            if (!Check(step["expect"], detail)) return Fail(where, detail);
        } else {
            return Fail(where, "unknown step");
        }
    }
    SetProbeWorld(nullptr);
    std::printf("scenario passed: %s\n", file.filename().string().c_str());
    return 0;
}
