/*
 * Steps through the available locales and shows the selected one by name and flag. The work runs
 * in routines because localization initialises and switches asynchronously: an arrow starts
 * CycleLanguage, which works out the index and hands it to SetLocale, which selects, stores and
 * redraws. The isChanging flag is raised in SetLocale and makes further steps return early until
 * it is lowered.
 */
#include "UI/Settings/LanguageSettings.h"

#include "engine/core/Log.h"
#include "engine/platform/Localization.h"
#include "engine/platform/Prefs.h"
#include "engine/render/SpriteAssets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace {
// Shifts only a to z, so "deutsch" becomes "Deutsch"; empty text and text starting with another
// byte come back unchanged.
std::string UpperFirst(std::string text) {
    // Locale names are written as they are capitalised in their own language; only a plain Latin
    // first letter can be lower case here.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}
}  // namespace

void LanguageSettings::Start() { StartRoutine(FirstFrame()); }

// The arrows are connected before the wait, which is fine because CycleLanguage awaits
// initialisation itself. The label has to wait, since it needs the selected locale.
eng::Routine LanguageSettings::FirstFrame() {
    flagSprites.clear();
    for (const auto& [name, sprite] : eng::SpriteAssets::Load("Flags")) flagSprites.push_back(sprite);
    eng::Weak<LanguageSettings> self(this);
    if (auto* left = leftButton.Get())
        subscriptions += left->onClick.Subscribe([self] {
            if (auto* me = self.Get()) me->StartRoutine(me->CycleLanguage(-1));
        });
    if (auto* right = rightButton.Get())
        subscriptions += right->onClick.Subscribe([self] {
            if (auto* me = self.Get()) me->StartRoutine(me->CycleLanguage(1));
        });
    eng::Future<bool> init = eng::Localization::InitializationOperation();
    co_await init;
    UpdateLanguageText();
}

eng::Routine LanguageSettings::CycleLanguage(int direction) {
    if (isChanging) co_return;
    eng::Future<bool> init = eng::Localization::InitializationOperation();
    co_await init;
    const int n = static_cast<int>(eng::Localization::AvailableLocales().size());
    if (n == 0) co_return;
    const int i = eng::Localization::SelectedLocaleIndex();
    // Normalised for any step size, and for no selected locale (-1).
    const int next = (((i + direction) % n) + n) % n;
    co_await SetLocale(next);
}

eng::Routine LanguageSettings::SetLocale(int index) {
    isChanging = true;
    eng::Future<bool> init = eng::Localization::InitializationOperation();
    co_await init;
    const auto& locales = eng::Localization::AvailableLocales();
    if (index < 0 || index >= static_cast<int>(locales.size())) {
        eng::Log::Warning("Could not find locale with index: " + std::to_string(index));
        // Each way out of this routine must lower the flag, or the arrows would stay dead.
        isChanging = false;
        co_return;
    }
    eng::Future<bool> selection = eng::Localization::SelectLocale(locales[index].code);
    co_await selection;
    // Stores the code read back after the selection, not the one requested, so the pref matches
    // what is in effect.
    eng::Prefs::SetString(eng::Localization::PREF_SELECTED_LOCALE, eng::Localization::SelectedLocaleCode());
    eng::Prefs::Save();
    UpdateLanguageText();
    isChanging = false;
}

void LanguageSettings::UpdateLanguageText() {
    eng::Label* label = languageLabel.Get();
    if (!label) return;
    const eng::Locale* locale = eng::Localization::SelectedLocale();
    if (!locale) return;
    label->SetText(UpperFirst(locale->nativeName));
    eng::Image* icon = flagIcon.Get();
    if (!icon) return;
    // Sprites are matched by exact name; without a match the icon keeps its previous flag.
    for (const auto& sprite : flagSprites)
        if (sprite && sprite->name == locale->code) {
            icon->sprite = sprite;
            break;
        }
}
