#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Localization/FallbackFontEntry.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneSingleton.h"
#include "engine/platform/Localization.h"

// The game's layer over the localization system: every game text comes from the table "UI", keyed
// by a design record's id and a suffix; it tells the language code, raises OnLocaleChanged after
// every change of language and picks the fallback fonts. Lives with the long-lived services.
class LocalizationManager : public eng::SceneSingleton<LocalizationManager> {
public:
    static constexpr const char* TABLE = "UI";

    // Editor data: empty by default; the scene sets DefaultFontMappings().
    std::vector<FallbackFontEntry> fontMappings;
    // The loaded "UI" table of the selected locale at load time (kept, not read).
    std::shared_ptr<const eng::StringTable> table;
    // Raised after every change of language once the system has initialised.
    eng::Event<> OnLocaleChanged;

    void Awake() override;
    void Start() override;

    // The entry's text in the selected language; a missing entry gives the English text, then the key.
    static std::string GetString(const std::string& entry);
    static std::string GetName(const std::string& id) { return GetString(id + "_name"); }
    static std::string GetDescription(const std::string& id) { return GetString(id + "_description"); }
    static std::string GetUnlockDescription(const std::string& id) {
        return GetString(id + "_unlockDescription");
    }
    static std::string GetRewardDescription(const std::string& id) {
        return GetString(id + "_rewardDescription");
    }
    // A live reference to an entry of "UI" that re-resolves on every change of language.
    static eng::LocalizedString GetLocalizedStringReference(const std::string& entry);
    // The selected locale's code; "en" when there is none.
    static std::string LanguageCode();
    // Calls `refresh` after every change of language for as long as `owner` lives (the owner keeps
    // the subscription). False while there is no manager to listen to.
    static bool RefreshOnLocaleChange(eng::Component& owner, std::function<void()> refresh);

    // After the system has initialised, selects the locale with exactly this code and waits until
    // the selection is complete. An unknown code does nothing. Runs on this manager.
    eng::RoutineHandle SetLocale(std::string localeCode);
    // The same as a routine to await.
    eng::Routine SetLocaleRoutine(std::string localeCode);

    // The mapping for a label's font in the current language, or none.
    std::optional<FallbackFontEntry> GetFallbackFont(const std::string& originalFont,
                                                     const std::string& originalFontMaterial,
                                                     bool useBold) const;

    // The routine of the first frame has subscribed and loaded the table.
    bool IsReady() const { return ready_; }

    // The shipped mappings: CJK text is set in WenQuanYi Micro Hei first, whose punctuation and
    // spacing suit it; Latin and Cyrillic stay in DejaVu Sans.
    static std::vector<FallbackFontEntry> DefaultFontMappings();

private:
    eng::Routine InitializeRoutine();
    bool AppliesToCurrentLanguage(const FallbackFontEntry& entry) const;

    eng::Subscription localeChangedSub_;
    bool ready_ = false;
};
