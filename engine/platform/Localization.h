#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace eng {

// One language the game ships.
struct Locale {
    std::string code;        // "en", "zh-Hans", "pt-BR"
    std::string nativeName;  // the language's name in itself: "Deutsch", "日本語"
};

// One string table in one locale, as loaded from <root>/<table>/<code>.json (an object of
// key -> text). Keys keep their file order.
struct StringTable {
    std::string name;
    std::string localeCode;
    std::vector<std::string> keys;
    std::unordered_map<std::string, std::string> entries;

    // The entry's text, or null when the table lacks it (an empty text counts as missing).
    const std::string* Find(const std::string& key) const;
};

// The localization system: the shipped locales, the selected one and its change event, and the
// string tables. Every call starts the system when it has not started for the running engine.
//
// Starting reads the locale list, then selects the locale stored under "selected-locale" at once,
// so the first string anybody reads is already in the player's language. The initialisation and
// every later selection still complete on a later frame, the way a platform with asynchronous
// loading would behave, so callers written against them never rely on same-frame completion.
//
// A missing entry falls back to the default locale's ("en") entry, then to the key itself.
class Localization {
public:
    static constexpr const char* DEFAULT_LOCALE = "en";
    static constexpr const char* PREF_SELECTED_LOCALE = "selected-locale";

    // Starts the system now (also done lazily by every other call).
    static void Initialize();
    // True from the frame after the start.
    static bool IsInitialized();
    // Completes (with true) once IsInitialized.
    static Future<bool> InitializationOperation();

    // The shipped locales in their fixed order (the language picker steps through them).
    static const std::vector<Locale>& AvailableLocales();
    static const Locale* FindLocale(std::string_view code);
    // The selected locale; null only when no locale could be loaded at all.
    static const Locale* SelectedLocale();
    // The selected locale's code; "en" when none is selected.
    static std::string SelectedLocaleCode();
    // Index in AvailableLocales, -1 when none is selected.
    static int SelectedLocaleIndex();

    // Asks for a locale by exact code. It is applied on a later frame; the latest request wins.
    // The future gives true once this locale is the selected one, false for an unknown code or a
    // request overtaken by a later one. Applying a different locale raises SelectedLocaleChanged
    // once and stores its code under "selected-locale".
    static Future<bool> SelectLocale(const std::string& code);
    static bool IsSelectionPending();
    static Event<const Locale&>& SelectedLocaleChanged();

    // The entry's text in the selected locale, else in "en", else the key.
    static std::string GetString(const std::string& table, const std::string& key);
    // The entry in exactly this locale, no fallback.
    static std::optional<std::string> FindEntry(const std::string& table, const std::string& key,
                                                const std::string& localeCode);
    // A table in a locale (the selected one when `localeCode` is empty), loaded on first use and
    // kept. Never null: a missing or broken file gives an empty table and a logged error.
    static std::shared_ptr<const StringTable> GetTable(const std::string& table,
                                                       const std::string& localeCode = "");
    // Loads a table for the selected locale; the future completes when it is usable.
    static Future<std::shared_ptr<const StringTable>> LoadTable(const std::string& table);

    // Bumped by every applied change and every restart; live strings compare it to re-resolve.
    static uint64_t Generation();

    // Where the locale list and the tables live (default: <assets>/localization). Kept across
    // restarts, so a test sets it before its first call and clears it (empty) afterwards.
    static void SetRootPath(std::string path);
    static std::string RootPath();

    // Forgets everything; the next call starts again. Also done when the engine it ran in is gone.
    static void Reset();
};

// A live reference to one entry: its text re-resolves after every locale change. Cheap to copy;
// the resolved text is cached until the next change.
class LocalizedString {
public:
    LocalizedString() = default;
    LocalizedString(std::string table, std::string key);

    const std::string& TableName() const { return table_; }
    const std::string& Key() const { return key_; }
    bool IsEmpty() const { return key_.empty(); }
    void SetReference(std::string table, std::string key);

    // The entry's current text (empty for an empty reference).
    const std::string& GetLocalizedString() const;

    // Calls `handler` with the new text after every locale change, for as long as the returned
    // subscription lives. The handler holds a copy of the reference, never this object.
    [[nodiscard]] Subscription OnStringChanged(std::function<void(const std::string&)> handler) const;

private:
    std::string table_, key_;
    mutable std::string cached_;
    mutable uint64_t generation_ = 0;  // 0: never resolved
};

}  // namespace eng
