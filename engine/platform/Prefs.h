#pragma once
#include <string>

namespace eng {

// The key-value preferences store: a JSON file "prefs.json" in the persistent data folder.
// Values are kept in memory; Save writes the file (also done when the engine shuts down).
class Prefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();
    // Drops what is in memory; the next read loads the file of the current data folder.
    static void Reload();
    static std::string FilePath();
};

}  // namespace eng
