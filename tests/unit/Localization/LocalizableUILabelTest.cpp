/*
 * Checks that a UI label takes both its text and its font from the selected language. Each test
 * adds a manager with font mappings, builds a label through AddLabel, steps the world once and
 * then switches language with Select, reading the label straight after without another step. One
 * test goes through several languages and back, the other uses a mapping whose fallback font does
 * not exist.
 */
#include <gtest/gtest.h>

#include "Localization/LocalizableUILabel.h"
#include "Localization/LocalizedFont.h"
#include "UI/Ticket Shop/Scripts/LocalizedStringWithValue.h"
#include "engine/render/Font.h"
#include "engine/ui/Label.h"
#include "unit/Localization/LocalizationFixture.h"

namespace {

class LocalizableUILabelTest : public LocalizationFixture {
protected:
    // A canvas label with both localization components, the way a scene builds one.
    eng::Label* AddLabel(const std::string& entry, const std::string& value) {
        auto* canvas = eng::GameObject::Create("Canvas");
        auto* go = eng::GameObject::Create("Level", canvas);
        auto* l = go->AddComponent<eng::Label>();
        l->fontSize = 40;
        l->minSize = 20;
        l->maxSize = 60;
        go->AddComponent<LocalizableUILabel>();
        go->AddComponent<LocalizedFont>();
        auto* text = go->AddComponent<LocalizedStringWithValue>();
        // The entry and value are filled in only after the component is added, so the tests step
        // the world before they read the text.
        text->localizedString = LocalizationManager::GetLocalizedStringReference(entry);
        text->value = value;
        return l;
    }
};

}  // namespace

TEST_F(LocalizableUILabelTest, UiLabelFollowsTheLanguageInTextAndFont) {
    AddManager(LocalizationManager::DefaultFontMappings());
    eng::Label* label = AddLabel("level", "3");
    w.Step();
    EXPECT_EQ(label->text, "Level 3 of 3");
    EXPECT_EQ(LocalizableUILabel::FontName(label->font), "DejaVu Sans");

    Select("ja");
    EXPECT_EQ(label->text, "レベル 3 / 3");
    EXPECT_EQ(label->font, eng::Font::Cjk());
    EXPECT_EQ(label->fontSize, 40);

    Select("de");  // Latin text: the authored font again
    EXPECT_EQ(label->text, "Stufe 3 von 3");
    EXPECT_EQ(LocalizableUILabel::FontName(label->font), "DejaVu Sans");

    Select("en");
    EXPECT_EQ(label->text, "Level 3 of 3");
    EXPECT_EQ(LocalizableUILabel::FontName(label->font), "DejaVu Sans");
    // After the round trip through Japanese and German the size limits must still be the authored
    // 20 and 60, so no switch may leave a scaling behind.
    EXPECT_EQ(label->minSize, 20);
    EXPECT_EQ(label->maxSize, 60);
}

TEST_F(LocalizableUILabelTest, UnknownFontNameKeepsTheLabelsFont) {
    FallbackFontEntry bad;
    bad.original = "DejaVu Sans";
    bad.fallback = "No Such Font";
    // Any factor other than 1 shows that scaling is applied separately from the font lookup: 40 *
    // 2 gives the 80 expected below.
    bad.sizeScaling = 2;
    AddManager({bad});
    eng::Label* label = AddLabel("ok", "");
    w.Step();
    Select("de");
    EXPECT_EQ(LocalizableUILabel::FontName(label->font), "DejaVu Sans");
    EXPECT_EQ(label->fontSize, 80) << "the sizes of the mapping still apply";
    EXPECT_TRUE(w.log().Contains(eng::LogType::Warning, "No font named 'No Such Font'"));
}
