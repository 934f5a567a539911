// What the booted game shows around the table: the version in the corner, texts and fonts in the
// player's language, and the rate prompt that waits for a store page.
#include <gtest/gtest.h>

#include <cstdlib>

#include "General/GameManager.h"
#include "Localization/LocalizableUILabel.h"
#include "Localization/LocalizationManager.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "Scenes/GameScenes.h"
#include "Table Objects/The Machine/TarnwickButton.h"
#include "UI/ButtonProgressBar.h"
#include "UI/RatePopup.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "UI/Ticket Shop/Scripts/TicketShop.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Label.h"

namespace {

class PresentationScene : public ::testing::Test {
protected:
    eng::TestWorld w;
    void SetUp() override {
        unsetenv(RatePopup::STORE_URL_VARIABLE);
        RegisterGameScenes(w.scenes());
    }
    void TearDown() override {
        unsetenv(RatePopup::STORE_URL_VARIABLE);
        SaveData::SetCurrent(nullptr);
        eng::Prefs::Reload();
    }
    void Boot() {
        w.LoadScene("Game");
        ASSERT_TRUE(w.StepUntil(
            [] {
                SaveManager* saves = SaveManager::Current();
                return saves && !saves->IsRebuilding();
            },
            5));
        w.Step(2);
    }
    eng::Label* LabelNamed(const std::string& name) {
        for (eng::Label* label : w.engine().FindAll<eng::Label>(true))
            if (label->gameObject()->name() == name) return label;
        return nullptr;
    }
    void Select(const std::string& code) {
        LocalizationManager* manager = LocalizationManager::Current();
        ASSERT_NE(manager, nullptr);
        manager->SetLocale(code);
        w.Step(3);
        ASSERT_EQ(LocalizationManager::LanguageCode(), code);
    }
};

TEST_F(PresentationScene, TheVersionShowsInTheCorner) {
    Boot();
    GameManager* game = GameManager::Current();
    ASSERT_NE(game, nullptr);
    eng::Label* label = game->versionNumberLabel.Get();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "v" + eng::Platform::Version());
    EXPECT_TRUE(label->gameObject()->activeInHierarchy());
}

// The shop's built-in words and the table-full notice follow the language, and the labels of a
// language whose glyphs the table's font lacks switch to its fallback font.
TEST_F(PresentationScene, TextsAndFontsFollowTheLanguage) {
    Boot();
    TicketShop::Current()->ShowCatalog(1, true);
    w.Step(2);
    // A padlocked row the player sees, the notice as the player controller shows it, and the first
    // catalog page with its header, opened.
    ShopPanel* locked = nullptr;
    for (auto& weak : TicketShop::Current()->shopPanelList)
        if (ShopPanel* row = weak.Get();
            !locked && row && row->IsLocked && row->gameObject()->activeInHierarchy())
            locked = row;
    ASSERT_NE(locked, nullptr);
    eng::Label* lockedLabel = nullptr;
    for (eng::Label* l : w.engine().FindAll<eng::Label>(true))
        if (l->gameObject()->name() == "LockedLabel" &&
            l->gameObject()->parent()->parent() == locked->gameObject())
            lockedLabel = l;
    ASSERT_NE(lockedLabel, nullptr);
    eng::Label* full = LabelNamed("Table Full");
    eng::Label* header = LabelNamed("Header");
    ASSERT_TRUE(full && header);
    full->gameObject()->SetActive(true);
    w.Step(2);
    EXPECT_EQ(lockedLabel->text, "Locked");
    EXPECT_EQ(full->text, "The table is full!");
    EXPECT_EQ(header->text, "Catalog 1");

    Select("de");
    EXPECT_EQ(lockedLabel->text, "Gesperrt");
    EXPECT_EQ(full->text, "Der Tisch ist voll!");
    EXPECT_EQ(header->text, "Katalog 1");
    EXPECT_EQ(LocalizableUILabel::FontName(lockedLabel->font), "DejaVu Sans");

    Select("ja");
    EXPECT_EQ(lockedLabel->text, "ロック中");
    EXPECT_EQ(LocalizableUILabel::FontName(lockedLabel->font), "WenQuanYi Micro Hei");
    EXPECT_EQ(LocalizableUILabel::FontName(full->font), "WenQuanYi Micro Hei");

    Select("en");
    EXPECT_EQ(LocalizableUILabel::FontName(lockedLabel->font), "DejaVu Sans");
}

// A player past two hours is asked once a minute of play has passed, but only when the build names
// a store page to rate on.
// A hold button's words stay on one line in every language: a second line would run into the bar
// that fills along its foot while it is held.
TEST_F(PresentationScene, HoldButtonsSayTheirWordsOnOneLineInEveryLanguage) {
    Boot();
    std::vector<TarnwickButton*> faces;
    for (ButtonProgressBar* hold : w.engine().FindAll<ButtonProgressBar>(true))
        if (auto* face = hold->GetComponent<TarnwickButton>()) faces.push_back(face);
    ASSERT_GE(faces.size(), 4u) << "the reset, abandon, respec and challenge buttons at least";
    const char* const codes[] = {"en", "zh-Hans", "de", "ru", "pt-BR", "ja", "fr", "ko", "es", "pl", "tr", "it"};
    for (const char* code : codes) {
        Select(code);
        for (TarnwickButton* face : faces) {
            eng::Label* label = face->label.Get();
            ASSERT_NE(label, nullptr);
            if (label->text.empty()) continue;
            SCOPED_TRACE(std::string(code) + " " + face->gameObject()->name() + ": " + label->text);
            const eng::TextLayout& layout = label->Layout();
            EXPECT_EQ(layout.Lines().size(), 1u);
            EXPECT_FALSE(layout.Overflows());
        }
    }
}

TEST_F(PresentationScene, TheRatePromptNeedsAStorePage) {
    for (bool withPage : {false, true}) {
        SCOPED_TRACE(withPage ? "with a store page" : "without one");
        eng::Prefs::DeleteKey(RatePopup::RATE_SHOWN_PREF);
        if (withPage) setenv(RatePopup::STORE_URL_VARIABLE, "https://store.example/rate", 1);
        ASSERT_TRUE(
            eng::Files::WriteText(eng::Files::Join(w.DataPath(), "save.json"), R"({"playedTime": 9000000})"));
        Boot();
        RatePopup* rate = w.engine().FindFirst<RatePopup>();
        ASSERT_NE(rate, nullptr);
        eng::GameObject* panel = rate->panel.Get();
        ASSERT_NE(panel, nullptr);
        w.StepSeconds(62);
        EXPECT_EQ(panel->activeSelf(), withPage);
        EXPECT_EQ(eng::Prefs::GetInt(RatePopup::RATE_SHOWN_PREF, 0), withPage ? 1 : 0);
    }
}

}  // namespace
