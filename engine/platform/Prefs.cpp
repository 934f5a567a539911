/*
 * Keeps one process-wide JSON object of preferences in memory and reads it from disk the first
 * time a value is asked for or changed. Getters and setters reach it through Values(), so the
 * file's existing keys are in place before a change is added to them. Changes stay in memory until
 * Save writes the whole object; Reload discards them and returns to the unloaded state.
 */
#include "engine/platform/Prefs.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

namespace eng {

namespace {
struct PrefsState {
    bool loaded = false;
    bool dirty = false;
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
};
PrefsState& S() {
    static PrefsState s;
    return s;
}

nlohmann::ordered_json& Values() {
    PrefsState& s = S();
    if (!s.loaded) {
        // Set before reading, so a missing or damaged file is tried once and not again on each
        // access; Reload allows another try.
        s.loaded = true;
        s.values = nlohmann::ordered_json::object();
        auto text = Files::ReadText(Prefs::FilePath());
        if (text) {
            try {
                auto parsed = nlohmann::ordered_json::parse(*text);
                if (parsed.is_object()) {
                    s.values = std::move(parsed);
                } else {
                    Log::Error("Preferences file is not an object; starting with defaults: " + Prefs::FilePath());
                }
            } catch (const std::exception& e) {
                Log::Error(std::string("Preferences file is damaged; starting with defaults: ") + e.what());
            }
        }
    }
    return s.values;
}
}  // namespace

std::string Prefs::FilePath() { return Files::Join(Platform::PersistentDataPath(), "prefs.json"); }

// A missing key or a value that is not a number gives the default. A stored fraction is cut toward
// zero, so 3.7 reads as 3.
int Prefs::GetInt(const std::string& key, int defaultValue) {
    auto& v = Values();
    auto it = v.find(key);
    if (it == v.end() || !it->is_number()) return defaultValue;
    if (it->is_number_integer()) return it->get<int>();
    return static_cast<int>(it->get<double>());
}

float Prefs::GetFloat(const std::string& key, float defaultValue) {
    auto& v = Values();
    auto it = v.find(key);
    if (it == v.end() || !it->is_number()) return defaultValue;
    return it->get<float>();
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    auto& v = Values();
    auto it = v.find(key);
    if (it == v.end() || !it->is_string()) return defaultValue;
    return it->get<std::string>();
}

void Prefs::SetInt(const std::string& key, int value) {
    Values()[key] = value;
    S().dirty = true;
}
void Prefs::SetFloat(const std::string& key, float value) {
    Values()[key] = value;
    S().dirty = true;
}
void Prefs::SetString(const std::string& key, const std::string& value) {
    Values()[key] = value;
    S().dirty = true;
}
bool Prefs::HasKey(const std::string& key) { return Values().contains(key); }
void Prefs::DeleteKey(const std::string& key) {
    Values().erase(key);
    S().dirty = true;
}
void Prefs::DeleteAll() {
    // Values() marks the store as loaded, so a later Save writes the emptied object instead of
    // returning early.
    Values() = nlohmann::ordered_json::object();
    S().dirty = true;
}

void Prefs::Save() {
    // Nothing was read or changed, so the file on disk already holds the current state.
    if (!S().loaded) return;
    std::string error;
    if (!Files::WriteAtomic(FilePath(), Values().dump(2), &error)) Log::Error("Could not save preferences: " + error);
    S().dirty = false;
}

void Prefs::Reload() { S() = PrefsState{}; }

}  // namespace eng
