/*
 * Tests language selection and text lookup on a small set of locales written to disk for each
 * test. Localization is reached through static functions, so its state is shared between calls,
 * and Reset makes it read the preferences and files again. A selection is only requested by
 * SelectLocale; stepping a frame applies it, completes its future and tells the subscribers.
 * Lookups go to the selected locale's table, then to English, then give back the key.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Files.h"
#include "engine/platform/Localization.h"
#include "engine/platform/Prefs.h"

using namespace eng;

namespace {

// A small set of locales and one table, written into the world's own folder so the shipped
// content can change without moving these tests.
class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = Files::Join(w.DataPath(), "loc");
        Files::CreateDirectories(Files::Join(root, "T"));
        Write("locales.json", R"({"locales": [
            {"code": "en", "name": "English"},
            {"code": "de", "name": "Deutsch"},
            {"code": "ja", "name": "日本語"}]})");
        Write("T/en.json",
              R"({"hello": "Hello", "bye": "Bye", "only_en": "Only English", "blank": "Blank"})");
        // Leaves out "only_en" and has "blank" as empty text, the two ways an entry can lack a
        // translation.
        Write("T/de.json", R"({"hello": "Hallo", "bye": "Tschüss", "blank": ""})");
        Write("T/ja.json", R"({"hello": "こんにちは"})");
        Localization::SetRootPath(root);
    }
    // The root path is static and would outlive the fixture, leaving the next test pointed at this
    // test's folder.
    void TearDown() override { Localization::SetRootPath(""); }

    void Write(const std::string& name, const std::string& text) {
        Files::WriteText(Files::Join(root, name), text);
    }

    TestWorld w;
    std::string root;
};

// Adds nothing to Component; it is there because a routine is started on one.
struct Host : Component {};

// The code is taken by value since the coroutine needs its own copy after it is suspended. The log
// is a plain pointer, so the caller's list has to outlive the routine.
Routine SelectAndRecord(std::string code, std::vector<std::string>* log) {
    log->push_back("asked " + code);
    Future<bool> done = Localization::SelectLocale(code);
    // Suspends here until the selection is applied or refused; the locale logged next is therefore
    // the one in force afterwards.
    bool ok = co_await done;
    log->push_back(std::string(ok ? "applied " : "refused ") + Localization::SelectedLocaleCode());
}

}  // namespace

TEST_F(LocalizationTest, StoredLocaleIsSelectedBeforeTheFirstFrameAndInitialisationCompletesLater) {
    // Stored before anything asks for the locale, because the preference is read at the first use.
    Prefs::SetString("selected-locale", "de");
    int changes = 0;
    auto sub = Localization::SelectedLocaleChanged().Subscribe([&](const Locale&) { ++changes; });

    // The very first read is already German: no English flash before the stored language applies.
    EXPECT_EQ(Localization::GetString("T", "hello"), "Hallo");
    EXPECT_EQ(Localization::SelectedLocaleCode(), "de");
    // Counted from zero in the order of locales.json, where "de" is second.
    EXPECT_EQ(Localization::SelectedLocaleIndex(), 1);
    EXPECT_FALSE(Localization::IsInitialized());
    Future<bool> init = Localization::InitializationOperation();
    // The text is already right, but the operation completes only with a frame, so waiting code
    // resumes from the main loop.
    EXPECT_FALSE(init.IsReady());

    w.Step();
    EXPECT_TRUE(Localization::IsInitialized());
    EXPECT_TRUE(init.IsReady());
    EXPECT_EQ(changes, 0) << "the start-up selection is not a change";
}

TEST_F(LocalizationTest, FreshInstallAndUnknownStoredCodeBothGiveEnglish) {
    EXPECT_EQ(Localization::SelectedLocaleCode(), "en");
    EXPECT_FALSE(w.log().Contains("not available"));

    Prefs::SetString("selected-locale", "xx-Klingon");
    // The checks above have already settled the locale, so without this the newly stored code
    // would not be looked at.
    Localization::Reset();
    EXPECT_EQ(Localization::SelectedLocaleCode(), "en");
    EXPECT_EQ(Localization::GetString("T", "hello"), "Hello");
    EXPECT_TRUE(w.log().Contains(LogType::Warning, "'xx-Klingon' is not available"));
}

TEST_F(LocalizationTest, MissingEntriesFallBackToEnglishThenToTheKey) {
    Prefs::SetString("selected-locale", "de");
    struct Case {
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"hello", "Hallo"},
        {"only_en", "Only English"},  // not translated
        {"blank", "Blank"},           // translated as empty: treated as not translated
        {"nowhere", "nowhere"},       // in no table at all
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Localization::GetString("T", c.key), c.expected) << c.key;
    // Each missing entry is reported once, however often it is read.
    Localization::GetString("T", "nowhere");
    // The key was read twice, once in the loop and once just above, and is logged once.
    EXPECT_EQ(w.log().Count("missing entry 'nowhere'"), 1u);
    // FindEntry looks in the named locale alone, without the fall back to English that GetString
    // makes.
    EXPECT_EQ(Localization::FindEntry("T", "only_en", "de"), std::nullopt);
    EXPECT_EQ(Localization::FindEntry("T", "hello", "de"), "Hallo");
}

TEST_F(LocalizationTest, SelectionAppliesOnALaterFrameAndRaisesOncePerChange) {
    std::vector<std::string> seen;
    auto sub =
        Localization::SelectedLocaleChanged().Subscribe([&](const Locale& l) { seen.push_back(l.code); });
    w.Step();

    Future<bool> f = Localization::SelectLocale("ja");
    // Until the next frame the request is merely pending, and reads go on in the old language.
    EXPECT_TRUE(Localization::IsSelectionPending());
    EXPECT_EQ(Localization::SelectedLocaleCode(), "en") << "not applied in the frame it was asked for";
    EXPECT_FALSE(f.IsReady());
    w.Step();
    EXPECT_TRUE(f.IsReady());
    EXPECT_TRUE(f.Get());
    EXPECT_EQ(Localization::SelectedLocaleCode(), "ja");
    EXPECT_EQ(Localization::GetString("T", "hello"), "こんにちは");
    // Applying a selection also stores it, so the next start begins with it.
    EXPECT_EQ(Prefs::GetString("selected-locale"), "ja");
    EXPECT_EQ(seen, (std::vector<std::string>{"ja"}));

    // The same locale again completes but is no change.
    Future<bool> again = Localization::SelectLocale("ja");
    w.Step();
    EXPECT_TRUE(again.IsReady() && again.Get());
    EXPECT_EQ(seen.size(), 1u);

    // Two requests before either applies: the latest wins, one change is raised.
    Future<bool> first = Localization::SelectLocale("de");
    Future<bool> second = Localization::SelectLocale("en");
    w.Step();
    // The request that was overtaken still completes, with false, so code waiting for it is not
    // left hanging.
    EXPECT_FALSE(first.Get());
    EXPECT_TRUE(second.Get());
    EXPECT_EQ(seen, (std::vector<std::string>{"ja", "en"}));

    // Unknown codes and codes that differ only in case are refused at once.
    for (const char* bad : {"xx", "DE", ""}) {
        Future<bool> refused = Localization::SelectLocale(bad);
        EXPECT_TRUE(refused.IsReady() && !refused.Get()) << bad;
    }
    EXPECT_FALSE(Localization::IsSelectionPending());
    w.Step();
    EXPECT_EQ(Localization::SelectedLocaleCode(), "en");
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(LocalizationTest, RoutineWaitsForTheSelectionToApply) {
    w.EmptyScene();
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> log;
    host->StartRoutine(SelectAndRecord("de", &log));
    // StartRoutine runs the routine up to its first wait, so the request is logged before any
    // frame.
    EXPECT_EQ(log, (std::vector<std::string>{"asked de"}));
    w.Step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"asked de", "applied de"}));
}

TEST_F(LocalizationTest, LiveStringsReResolveAfterEveryChange) {
    LocalizedString hello("T", "hello");
    // Made before the text is first read, to show that a copy follows later changes on its own.
    LocalizedString copy = hello;
    EXPECT_EQ(hello.GetLocalizedString(), "Hello");
    std::vector<std::string> pushed;
    // Not called on subscribing: the first text pushed below is the one after the first change.
    Subscription sub = hello.OnStringChanged([&](const std::string& text) { pushed.push_back(text); });

    Localization::SelectLocale("de");
    w.Step();
    EXPECT_EQ(hello.GetLocalizedString(), "Hallo");
    EXPECT_EQ(copy.GetLocalizedString(), "Hallo");
    Localization::SelectLocale("ja");
    w.Step();
    EXPECT_EQ(pushed, (std::vector<std::string>{"Hallo", "こんにちは"}));

    sub.Reset();
    Localization::SelectLocale("en");
    w.Step();
    EXPECT_EQ(pushed.size(), 2u);
    // Releasing the subscription stops the callback only; the string itself still follows the
    // locale.
    EXPECT_EQ(hello.GetLocalizedString(), "Hello");
    EXPECT_EQ(LocalizedString().GetLocalizedString(), "");
}

TEST_F(LocalizationTest, DamagedFilesAreLoggedAndFallBack) {
    // Cut off in the middle, so the whole table is unusable and German reads fall back to English.
    Write("T/de.json", "{ \"hello\": ");
    // Valid JSON with one entry that is a number: that entry alone is dropped and falls back,
    // while "bye" is still used.
    Write("T/ja.json", R"({"hello": 5, "bye": "さようなら"})");
    Prefs::SetString("selected-locale", "de");
    EXPECT_EQ(Localization::GetString("T", "hello"), "Hello");
    EXPECT_TRUE(w.log().Contains(LogType::Error, "string table is damaged"));

    Localization::SelectLocale("ja");
    w.Step();
    EXPECT_EQ(Localization::GetString("T", "hello"), "Hello");
    EXPECT_EQ(Localization::GetString("T", "bye"), "さようなら");
    EXPECT_TRUE(w.log().Contains(LogType::Error, "1 entries that are not text"));

    // A table name is never allowed to walk out of the folder.
    EXPECT_EQ(Localization::GetString("../T", "hello"), "hello");
    EXPECT_TRUE(w.log().Contains(LogType::Error, "refused the table name"));
}

TEST_F(LocalizationTest, MissingLocaleListStillOffersEnglish) {
    Files::Remove(Files::Join(root, "locales.json"));
    // Makes the list be read again now that its file is gone.
    Localization::Reset();
    ASSERT_EQ(Localization::AvailableLocales().size(), 1u);
    EXPECT_EQ(Localization::AvailableLocales()[0].code, "en");
    // The tables do not depend on the list, so English text is still read from its file.
    EXPECT_EQ(Localization::GetString("T", "hello"), "Hello");
    EXPECT_TRUE(w.log().Contains(LogType::Error, "locale list is missing"));
}

TEST(LocalizationRestart, EachEngineStartsFromItsOwnPreferences) {
    {
        TestWorld first;
        Prefs::SetString("selected-locale", "de");
        Localization::Reset();
        EXPECT_EQ(Localization::SelectedLocaleCode(), "de");
    }
    TestWorld second;
    // Neither the German selection nor the stored preference carries over, and initialisation has
    // to complete again for the new engine.
    EXPECT_EQ(Localization::SelectedLocaleCode(), "en");
    EXPECT_FALSE(Localization::IsInitialized());
    second.Step();
    EXPECT_TRUE(Localization::IsInitialized());
}

TEST(LocalizationShipped, TwelveLocalesWithTheirNativeNames) {
    TestWorld w;
    Localization::SetRootPath("");
    // The order counts as well as the content: the locales are compared position by position.
    const std::vector<std::pair<std::string, std::string>> expected = {{"en", "English"},
                                                                       {"zh-Hans", "简体中文"},
                                                                       {"de", "Deutsch"},
                                                                       {"ru", "Русский"},
                                                                       {"pt-BR", "Português (Brasil)"},
                                                                       {"ja", "日本語"},
                                                                       {"fr", "Français"},
                                                                       {"ko", "한국어"},
                                                                       {"es", "Español"},
                                                                       {"pl", "Polski"},
                                                                       {"tr", "Türkçe"},
                                                                       {"it", "Italiano"}};
    const auto& locales = Localization::AvailableLocales();
    // Stops the test on a wrong count, since the loop below indexes the list up to the expected
    // size.
    ASSERT_EQ(locales.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(locales[i].code, expected[i].first);
        EXPECT_EQ(locales[i].nativeName, expected[i].second);
    }
}
