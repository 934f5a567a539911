/*
 * Checks how the manager picks a language, looks up text with English as the backstop, and chooses
 * replacement fonts. Tests store a locale in Prefs or select one, step the world so that the
 * change lands, then read back through the static lookups. A manager from AddManager has already
 * had one frame, while tests about start-up create the component by hand to look at it before
 * that.
 */
#include <gtest/gtest.h>

#include "unit/Localization/LocalizationFixture.h"

using LocalizationManagerTest = LocalizationFixture;

// The key is the id plus a suffix, so GetName("Lucky Cat") reads "Lucky Cat_name". The German
// table holds only that entry of the four, which makes the description fall back to English.
TEST_F(LocalizationManagerTest, RecordEntriesAreTheIdWithTheirSuffix) {
    AddManager();
    EXPECT_EQ(LocalizationManager::GetName("Lucky Cat"), "Lucky Cat");
    EXPECT_EQ(LocalizationManager::GetDescription("Lucky Cat"), "Purrs at winners");
    EXPECT_EQ(LocalizationManager::GetUnlockDescription("Lucky Cat"), "Win once");
    EXPECT_EQ(LocalizationManager::GetRewardDescription("Lucky Cat"), "+1 luck");

    Select("de");
    EXPECT_EQ(LocalizationManager::GetName("Lucky Cat"), "Glückskatze");
    EXPECT_EQ(LocalizationManager::GetDescription("Lucky Cat"), "Purrs at winners")
        << "English when untranslated";
    EXPECT_EQ(LocalizationManager::GetName("Nobody"), "Nobody_name")
        << "the key when not even English has it";
    EXPECT_FALSE(w.log().Contains(eng::LogType::Error, "UI"));
}

TEST_F(LocalizationManagerTest, LanguageComesFromThePreferenceBeforeAnyTextShows) {
    // Stored before the manager exists, because the language has to be right without a single
    // frame having run.
    eng::Prefs::SetString("selected-locale", "ja");
    auto* m = eng::GameObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
    // Before the manager's first frame, and before the system reports that it has initialised.
    EXPECT_FALSE(eng::Localization::IsInitialized());
    EXPECT_EQ(LocalizationManager::LanguageCode(), "ja");
    EXPECT_EQ(LocalizationManager::GetString("level"), "レベル {x} / {x}");
    w.Step();
    EXPECT_TRUE(m->IsReady());
    ASSERT_TRUE(m->table);
    EXPECT_EQ(m->table->localeCode, "ja");
}

TEST_F(LocalizationManagerTest, OnLocaleChangedIsRaisedOncePerChangeAfterInitialisation) {
    eng::Prefs::SetString("selected-locale", "de");
    auto* m = AddManager();
    int raised = 0;
    // Subscribing must not call the handler at once with the current language.
    eng::Subscription sub = m->OnLocaleChanged.Subscribe([&] { ++raised; });
    EXPECT_EQ(raised, 0) << "the start-up language is no change";

    // SetLocale returns a routine handle and the change lands in a later frame, hence the steps
    // before the count is read.
    m->SetLocale("ja");
    w.Step(2);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(LocalizationManager::LanguageCode(), "ja");

    m->SetLocale("ja");  // already selected
    m->SetLocale("nope");
    m->SetLocale("JA");  // codes match exactly
    w.Step(3);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(LocalizationManager::LanguageCode(), "ja");

    // This goes through the localization system and not the manager, so the event also covers
    // changes the manager did not start.
    Select("en");
    EXPECT_EQ(raised, 2);
}

TEST_F(LocalizationManagerTest, SetLocaleBeforeInitialisationWaitsForIt) {
    auto* m = eng::GameObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
    // No frame has run yet, so the routine is still waiting and the language is English, nothing
    // being stored. Once it finishes, the choice is also in "selected-locale", the key that the
    // start-up tests fill in by hand.
    eng::RoutineHandle h = m->SetLocale("de");
    EXPECT_TRUE(h.IsRunning());
    EXPECT_EQ(LocalizationManager::LanguageCode(), "en");
    w.Step(3);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(LocalizationManager::LanguageCode(), "de");
    EXPECT_EQ(eng::Prefs::GetString("selected-locale"), "de");
}

TEST_F(LocalizationManagerTest, LiveReferenceFollowsTheLanguage) {
    AddManager();
    // The reference stands for the entry, not for its text: the same object gives the German
    // string after the switch.
    eng::LocalizedString ok = LocalizationManager::GetLocalizedStringReference("level");
    EXPECT_EQ(ok.TableName(), "UI");
    EXPECT_EQ(ok.GetLocalizedString(), "Level {x} of {x}");
    Select("de");
    EXPECT_EQ(ok.GetLocalizedString(), "Stufe {x} von {x}");
}

namespace {
// Builds one mapping row; the fallback material's name is derived, so "Any Title" gets "Any Title
// Material". Without locales a row is not tied to one language, as the Title rows found under
// German show.
FallbackFontEntry Entry(const char* original, const char* material, const char* fallback,
                        std::vector<std::string> locales = {}) {
    FallbackFontEntry e;
    e.original = original;
    e.originalMaterial = material;
    e.fallback = fallback;
    e.fallbackMaterial = std::string(fallback) + " Material";
    e.locales = std::move(locales);
    return e;
}
}  // namespace

// The order of the rows matters: an exact font and material pair wins, then the first row with the
// font, and rows listed for other languages do not count. For bold, "Heavy BOLD" is found before
// "Second Bold", so the search for the word ignores case.
TEST_F(LocalizationManagerTest, FallbackFontSearch) {
    auto* m = AddManager({
        Entry("Title", "", "Any Title"),
        Entry("Title", "Outline", "Outlined Title"),
        Entry("Body", "Shadow", "Cjk Body", {"ja"}),
        Entry("Body", "", "Latin Body", {"de"}),
        Entry("Other", "", "Heavy BOLD"),
        Entry("Other", "", "Second Bold"),
    });
    Select("de");
    struct Case {
        const char* font;
        const char* material;
        bool bold;
        const char* expected;  // empty: none
    };
    const Case cases[] = {
        {"Title", "Outline", false, "Outlined Title"},  // same material wins though it comes later
        {"Title", "Glow", false, "Any Title"},          // no material match: first with the font
        {"Body", "Shadow", false, "Latin Body"},        // the Japanese swap is not for German
        {"Missing", "", false, ""},
        {"Title", "", true, "Heavy BOLD"},  // bold: the first bold fallback, whatever the font
    };
    for (const auto& c : cases) {
        auto entry = m->GetFallbackFont(c.font, c.material, c.bold);
        if (*c.expected == 0) {
            EXPECT_FALSE(entry) << c.font;
        } else {
            ASSERT_TRUE(entry) << c.font;
            EXPECT_EQ(entry->fallback, c.expected) << c.font << "/" << c.material;
        }
    }
    // The same query now reaches the row limited to Japanese, so the language is looked at on each
    // call.
    Select("ja");
    EXPECT_EQ(m->GetFallbackFont("Body", "Shadow", false)->fallback, "Cjk Body");
}

// Pins the shipped table to one row for three locales; a mapping added to the defaults has to be
// added here too.
TEST(LocalizationManagerDefaults, ShippedMappingSwapsOnlyCjkText) {
    auto mappings = LocalizationManager::DefaultFontMappings();
    ASSERT_EQ(mappings.size(), 1u);
    EXPECT_EQ(mappings[0].original, "DejaVu Sans");
    EXPECT_EQ(mappings[0].fallback, "WenQuanYi Micro Hei");
    EXPECT_EQ(mappings[0].locales, (std::vector<std::string>{"zh-Hans", "ja", "ko"}));
}
