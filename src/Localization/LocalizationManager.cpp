/*
 * Connects the engine's localization to the game: it forwards locale changes as OnLocaleChanged,
 * looks up texts in one table and chooses fallback fonts. Awake initialises the system, and Start
 * launches a routine that waits for it, subscribes, loads the table and then reports ready. Text
 * lookups are static and go straight to the engine, so they do not depend on that routine.
 */
#include "Localization/LocalizationManager.h"

#include <algorithm>
#include <cctype>

void LocalizationManager::Awake() {
    // The stored language is applied here at the latest, before any label of the scene shows text.
    eng::Localization::Initialize();
}

void LocalizationManager::Start() {
    StartRoutine(InitializeRoutine());
}

eng::Routine LocalizationManager::InitializeRoutine() {
    eng::Future<bool> init = eng::Localization::InitializationOperation();
    co_await init;
    // Subscribing before the table load means a language change during that wait is still
    // forwarded.
    localeChangedSub_ = eng::Localization::SelectedLocaleChanged().Subscribe(
        [this](const eng::Locale&) { OnLocaleChanged.Invoke(); });
    eng::Future<std::shared_ptr<const eng::StringTable>> loading = eng::Localization::LoadTable(TABLE);
    co_await loading;
    table = loading.Get();
    ready_ = true;
}

std::string LocalizationManager::GetString(const std::string& entry) {
    return eng::Localization::GetString(TABLE, entry);
}

eng::LocalizedString LocalizationManager::GetLocalizedStringReference(const std::string& entry) {
    return eng::LocalizedString(TABLE, entry);
}

std::string LocalizationManager::LanguageCode() {
    return eng::Localization::SelectedLocaleCode();
}

// Only registers the callback and does not call it, so the owner must do its first refresh itself.
bool LocalizationManager::RefreshOnLocaleChange(eng::Component& owner, std::function<void()> refresh) {
    LocalizationManager* manager = Current();
    if (!manager) return false;
    owner.subscriptions += manager->OnLocaleChanged.Subscribe(std::move(refresh));
    return true;
}

eng::RoutineHandle LocalizationManager::SetLocale(std::string localeCode) {
    return StartRoutine(SetLocaleRoutine(std::move(localeCode)));
}

// The code is taken by value because the coroutine outlives the call: its own copy stays valid
// across the waits.
eng::Routine LocalizationManager::SetLocaleRoutine(std::string localeCode) {
    eng::Future<bool> init = eng::Localization::InitializationOperation();
    co_await init;
    if (!eng::Localization::FindLocale(localeCode)) co_return;
    eng::Future<bool> selection = eng::Localization::SelectLocale(localeCode);
    co_await selection;
}

bool LocalizationManager::AppliesToCurrentLanguage(const FallbackFontEntry& entry) const {
    // An empty list matches English here too; LocalizedFont keeps English out by returning before
    // it asks for a mapping.
    if (entry.locales.empty()) return true;
    std::string code = LanguageCode();
    return std::find(entry.locales.begin(), entry.locales.end(), code) != entry.locales.end();
}

std::optional<FallbackFontEntry> LocalizationManager::GetFallbackFont(const std::string& originalFont,
                                                                      const std::string& originalFontMaterial,
                                                                      bool useBold) const {
    if (useBold) {
        // A bold label takes the first bold fallback, whatever it was authored with.
        for (const auto& entry : fontMappings) {
            if (!AppliesToCurrentLanguage(entry)) continue;
            std::string name = entry.fallback;
            // The unsigned char parameter matters: tolower is undefined for negative values, which
            // non-ASCII bytes can be as plain char.
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (name.find("bold") != std::string::npos) return entry;
        }
        // A bold request never falls through to the regular mappings below.
        return std::nullopt;
    }
    // Font and material together win over the font alone. With mappings for F/M1 and then F/M2, a
    // label in F/M2 gets the second here; the looser pass below would return the first. Within a
    // pass, the earlier entry wins.
    for (const auto& entry : fontMappings)
        if (AppliesToCurrentLanguage(entry) && entry.original == originalFont &&
            entry.originalMaterial == originalFontMaterial)
            return entry;
    for (const auto& entry : fontMappings)
        if (AppliesToCurrentLanguage(entry) && entry.original == originalFont) return entry;
    return std::nullopt;
}

std::vector<FallbackFontEntry> LocalizationManager::DefaultFontMappings() {
    FallbackFontEntry cjk;
    cjk.original = "DejaVu Sans";
    cjk.fallback = "WenQuanYi Micro Hei";
    cjk.sizeScaling = 1.0f;
    cjk.topMargin = 0.0f;
    // Codes are compared whole, so a plain "zh" would not match "zh-Hans".
    cjk.locales = {"zh-Hans", "ja", "ko"};
    return {cjk};
}
