#include "ScenarioProbes.h"

#include <functional>
#include <map>

#include "General/GameManager.h"
#include "General/GlobalEvents.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/Time.h"

namespace {

eng::TestWorld* g_world = nullptr;

const std::map<std::string, std::function<nlohmann::json()>>& Probes() {
    static const std::map<std::string, std::function<nlohmann::json()>> probes = {
        {"activeScene",
         [] {
             eng::Scene* s = g_world->scenes().GetActiveScene();
             return nlohmann::json(s ? s->name() : "");
         }},
        {"loadedSceneCount", [] { return nlohmann::json(g_world->scenes().SceneCount()); }},
        {"persistentServicesUp",
         [] { return nlohmann::json(GameManager::Current() != nullptr && GlobalEvents::Current() != nullptr); }},
        {"time", [] { return nlohmann::json(eng::Time::time()); }},
        {"quitRequested", [] { return nlohmann::json(g_world->platform().QuitRequested()); }},
    };
    return probes;
}

}  // namespace

void SetProbeWorld(eng::TestWorld* world) { g_world = world; }

bool ReadProbe(const std::string& name, nlohmann::json& out) {
    auto it = Probes().find(name);
    if (it == Probes().end() || !g_world) return false;
    out = it->second();
    return true;
}

bool ParseKeyName(const std::string& name, eng::Key& out) {
    static const std::map<std::string, eng::Key> keys = {
        {"Escape", eng::Key::Escape}, {"Space", eng::Key::Space}, {"Enter", eng::Key::Enter},
        {"Tab", eng::Key::Tab},       {"1", eng::Key::Num1},      {"2", eng::Key::Num2},
        {"3", eng::Key::Num3},        {"4", eng::Key::Num4},      {"5", eng::Key::Num5},
    };
    auto it = keys.find(name);
    if (it == keys.end()) return false;
    out = it->second;
    return true;
}
