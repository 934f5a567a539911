/*
 * Checks text that has a value filled in for {x}, first as a plain string function and then as a
 * component that writes to the label on the same object. The component is expected to write on its
 * first frame, on each language change shown here and on SetValue.
 */
#include <gtest/gtest.h>

#include "unit/Localization/LocalizationFixture.h"
#include "UI/Ticket Shop/Scripts/LocalizedStringWithValue.h"

TEST(LocalizedStringWithValueFill, ReplacesEveryPlaceholder) {
    struct Case {
        const char* text;
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {"Level {x} of {x}", "5", "Level 5 of 5"},
        {"No value here", "5", "No value here"},
        {"{x}{x}", "ab", "abab"},
        {"{x", "5", "{x"},
        {"Cost: {x}", "{x}", "Cost: {x}"},  // the value is not expanded again
        {"", "5", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocalizedStringWithValue::FillValue(c.text, c.value), c.expected) << c.text;
}

using LocalizedStringWithValueTest = LocalizationFixture;

TEST_F(LocalizedStringWithValueTest, ShowsOnItsFirstFrameAndFollowsTheLanguage) {
    AddManager();
    auto* go = eng::GameObject::Create("row");
    auto* label = go->AddComponent<FakeLabel>();
    auto* text = go->AddComponent<LocalizedStringWithValue>();
    text->localizedString = LocalizationManager::GetLocalizedStringReference("level");
    text->value = "5";
    EXPECT_EQ(label->text, "");
    w.Step();
    EXPECT_EQ(label->text, "Level 5 of 5");

    Select("de");
    EXPECT_EQ(label->text, "Stufe 5 von 5");
    // Takes effect at once; no frame runs between the call and the check.
    text->SetValue("7");
    EXPECT_EQ(label->text, "Stufe 7 von 7");
}

TEST_F(LocalizedStringWithValueTest, ManagerArrivingAfterTheLabelStillDrivesIt) {
    // The game scene's labels wake before the long-lived services are loaded.
    auto* go = eng::GameObject::Create("row");
    auto* label = go->AddComponent<FakeLabel>();
    auto* text = go->AddComponent<LocalizedStringWithValue>();
    text->localizedString = LocalizationManager::GetLocalizedStringReference("plain");
    // AddManager steps one frame, and that is when the waiting label gets its text.
    AddManager();
    EXPECT_EQ(label->text, "No value here");
    Select("ja");
    EXPECT_EQ(label->text, "No value here") << "English when untranslated";
    // Both fields are assigned directly, without SetValue; the language change then refills the
    // label from the new reference and value.
    text->localizedString = LocalizationManager::GetLocalizedStringReference("level");
    text->value = "2";
    Select("de");
    EXPECT_EQ(label->text, "Stufe 2 von 2");
}
