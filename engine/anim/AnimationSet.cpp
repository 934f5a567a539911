#include "engine/anim/AnimationSet.h"

#include "engine/core/Log.h"

namespace eng {

const FrameAnimation* AnimationSet::Find(const std::string& state) const {
    int i = IndexOf(state);
    return i >= 0 ? &states[i] : nullptr;
}

int AnimationSet::IndexOf(const std::string& state) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AnimationSet> AnimationSet::FromJson(const nlohmann::json& j, const std::string& name) {
    auto set = std::make_shared<AnimationSet>();
    set->name = name;
    if (!j.is_object()) {
        Log::Error("Animation set is not an object: " + name);
        return set;
    }
    if (auto it = j.find("states"); it != j.end() && it->is_object()) {
        for (auto s = it->begin(); s != it->end(); ++s) set->states.push_back(FrameAnimation::FromJson(*s, s.key(), name));
    } else {
        Log::Error("Animation set without states: " + name);
    }
    if (auto it = j.find("folder"); it != j.end() && it->is_string()) set->folder = it->get<std::string>();
    if (auto it = j.find("default"); it != j.end() && it->is_string()) set->defaultState = it->get<std::string>();
    if (set->defaultState.empty() && !set->states.empty()) set->defaultState = set->states.front().name;
    if (!set->defaultState.empty() && !set->Find(set->defaultState)) {
        Log::Error("Animation set " + name + " names a missing default state: " + set->defaultState);
        set->defaultState = set->states.empty() ? "" : set->states.front().name;
    }
    if (auto it = j.find("transitions"); it != j.end() && it->is_array()) {
        for (const auto& t : *it) {
            if (!t.is_object() || !t.value("trigger", nlohmann::json()).is_string() ||
                !t.value("to", nlohmann::json()).is_string()) {
                Log::Error("Skipping a broken transition of " + name + ": " + t.dump());
                continue;
            }
            Transition tr{t.value("from", std::string("*")), t["trigger"].get<std::string>(), t["to"].get<std::string>()};
            if (!set->Find(tr.to)) {
                Log::Error("Transition of " + name + " leads to a missing state: " + tr.to);
                continue;
            }
            set->transitions.push_back(std::move(tr));
        }
    }
    for (auto& s : set->states)
        if (!s.next.empty() && !set->Find(s.next)) {
            Log::Error("State " + s.name + " of " + name + " continues into a missing state: " + s.next);
            s.next.clear();
        }
    return set;
}

std::shared_ptr<AnimationSet> AnimationSet::FromText(const std::string& text, const std::string& name) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        Log::Error("Animation set is not valid JSON: " + name);
        auto set = std::make_shared<AnimationSet>();
        set->name = name;
        return set;
    }
    return FromJson(j, name);
}

}  // namespace eng
