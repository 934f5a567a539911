/*
 * Turns JSON descriptions of animation states into checked sets and keeps the loaded ones in a
 * cache for the whole process. Load asks the cache first, then checks the name against the
 * folder's listing, reads the file and passes its text through FromText to FromJson. Parsing does
 * not give up on bad content: it logs, drops or replaces the broken piece and still returns a set.
 * As a result the default state, transition targets and next states of a parsed set name existing
 * states or are left out.
 */
#include "engine/anim/AnimationSet.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/render/NaturalOrder.h"

namespace eng {

// The pointer leads into `states` and is good only until that vector changes.
const FrameAnimation* AnimationSet::Find(const std::string& state) const {
    int i = IndexOf(state);
    return i >= 0 ? &states[i] : nullptr;
}

// A linear search; with duplicate names the first one wins.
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
    // States are read first because the default, the transitions and the next states are all
    // checked against them below.
    if (auto it = j.find("states"); it != j.end() && it->is_object()) {
        for (auto s = it->begin(); s != it->end(); ++s)
            set->states.push_back(FrameAnimation::FromJson(*s, s.key(), name));
    } else {
        Log::Error("Animation set without states: " + name);
    }
    if (auto it = j.find("folder"); it != j.end() && it->is_string()) set->folder = it->get<std::string>();
    if (auto it = j.find("default"); it != j.end() && it->is_string())
        set->defaultState = it->get<std::string>();
    // The JSON library keeps object keys sorted by default, so the first state is the first by
    // name, not by place in the file: with "Swipe" written before "Idle", Idle becomes the
    // default.
    if (set->defaultState.empty() && !set->states.empty()) set->defaultState = set->states.front().name;
    if (!set->defaultState.empty() && !set->Find(set->defaultState)) {
        Log::Error("Animation set " + name + " names a missing default state: " + set->defaultState);
        set->defaultState = set->states.empty() ? "" : set->states.front().name;
    }
    if (auto it = j.find("transitions"); it != j.end() && it->is_array()) {
        for (const auto& t : *it) {
            // A missing key yields a null value here, which is not a string, so absent and wrongly
            // typed fields are skipped alike. The object test comes first because value() throws
            // on anything else.
            if (!t.is_object() || !t.value("trigger", nlohmann::json()).is_string() ||
                !t.value("to", nlohmann::json()).is_string()) {
                Log::Error("Skipping a broken transition of " + name + ": " + t.dump());
                continue;
            }
            Transition tr{t.value("from", std::string("*")), t["trigger"].get<std::string>(),
                          t["to"].get<std::string>()};
            if (!set->Find(tr.to)) {
                Log::Error("Transition of " + name + " leads to a missing state: " + tr.to);
                continue;
            }
            set->transitions.push_back(std::move(tr));
        }
    }
    // Runs once all states are known, since a state may continue into a later one. If a missing
    // name stayed, Animator would try to enter index -1, which does nothing, and the clip would
    // not be marked as ended.
    for (auto& s : set->states)
        if (!s.next.empty() && !set->Find(s.next)) {
            Log::Error("State " + s.name + " of " + name + " continues into a missing state: " + s.next);
            s.next.clear();
        }
    return set;
}

std::shared_ptr<AnimationSet> AnimationSet::FromText(const std::string& text, const std::string& name) {
    // With exceptions switched off, a syntax error comes back as a discarded value instead of
    // being thrown.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        Log::Error("Animation set is not valid JSON: " + name);
        auto set = std::make_shared<AnimationSet>();
        set->name = name;
        return set;
    }
    return FromJson(j, name);
}

namespace {
namespace fs = std::filesystem;
constexpr const char* EXTENSION = ".anim.json";

bool SafeFolder(const std::string& f) {
    if (f.empty() || f.front() == '/' || f.find('\\') != std::string::npos) return false;
    // Whole path parts are compared, so "Cat/Big" and "a..b" pass while "Cat/../Dog" is refused.
    for (auto& part : fs::path(f))
        if (part == ".." || part == ".") return false;
    return true;
}

std::map<std::string, std::shared_ptr<const AnimationSet>>& Cache() {
    // Built on first use, and the one map that Load and ClearCache share.
    static std::map<std::string, std::shared_ptr<const AnimationSet>> cache;
    return cache;
}
}  // namespace

std::vector<std::string> AnimationSet::Names(const std::string& folder) {
    std::vector<std::string> out;
    if (!SafeFolder(folder)) {
        Log::Error("Refusing animation folder name: " + folder);
        return out;
    }
    fs::path dir = fs::path(Platform::AssetsPath()) / "sprites" / folder;
    std::error_code ec;
    // The error code replaces exceptions: a folder that does not exist gives an empty list, and an
    // error midway ends the listing with the names found so far.
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string file = it->path().filename().string();
        size_t n = std::char_traits<char>::length(EXTENSION);
        // The name must be longer than the 10 characters of the ending, so a file called just
        // ".anim.json" is left out; "Idle.anim.json" has 14 and gives "Idle".
        if (file.size() > n && file.compare(file.size() - n, n, EXTENSION) == 0)
            out.push_back(file.substr(0, file.size() - n));
    }
    std::sort(out.begin(), out.end(), NaturalOrder());
    return out;
}

std::shared_ptr<const AnimationSet> AnimationSet::Load(const std::string& folder, const std::string& name) {
    std::string key = folder + "/" + name;
    auto& cache = Cache();
    // Only successes are stored, so a set that was not found is looked for again on the next call.
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto names = Names(folder);
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        Log::Error("Animation set not found: " + key);
        return nullptr;
    }
    auto text = Files::ReadText(
        (fs::path(Platform::AssetsPath()) / "sprites" / folder / (name + EXTENSION)).string());
    if (!text) {
        Log::Error("Animation set could not be read: " + key);
        return nullptr;
    }
    auto set = FromText(*text, key);
    // Filled in before the set is cached, because from then on it is shared as const.
    if (set->folder.empty()) set->folder = folder;
    cache[key] = set;
    return set;
}

void AnimationSet::ClearCache() {
    // Sets still held elsewhere, by an Animator for example, live on through their shared
    // pointers; the next Load reads the file again and gives a different object.
    Cache().clear();
}

}  // namespace eng
