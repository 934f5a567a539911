/*
 * Checks that a label's font component swaps font, sizes and top margin with the language and puts
 * the authored values back. Each test sets up a manager with its mappings, adds a label and steps
 * once to give the component its first frame, then selects languages. FakeLabel keeps the last
 * state and counts refreshes, so results are compared field by field.
 */
#include <gtest/gtest.h>

#include "unit/Localization/LocalizationFixture.h"
#include "Localization/LocalizedFont.h"

namespace {

// Font and material are the pair that Swap maps, and the sizes and margins all differ, so a
// mixed-up field shows.
LabelFontState Authored() {
    LabelFontState s;
    s.font = "Title";
    s.fontMaterial = "Outline";
    s.fontSize = 40;
    s.fontSizeMin = 20;
    s.fontSizeMax = 60;
    s.margin = {1, 2, 3, 4};
    return s;
}

// Names no locales: the tests expect such a row to apply under both Japanese and German, but not
// under English.
FallbackFontEntry Swap(const char* fallback, float scaling, float topMargin) {
    FallbackFontEntry e;
    e.original = "Title";
    e.originalMaterial = "Outline";
    e.fallback = fallback;
    e.fallbackMaterial = std::string(fallback) + " Material";
    e.sizeScaling = scaling;
    e.topMargin = topMargin;
    return e;
}

class LocalizedFontTest : public LocalizationFixture {
protected:
    // The authored state is in place before LocalizedFont is added, and no frame runs here, so a
    // test can still set overrides before it steps. Each call points label at the newest one.
    LocalizedFont* AddLabel(bool bold = false) {
        auto* go = eng::GameObject::Create("label");
        label = go->AddComponent<FakeLabel>();
        label->state = Authored();
        auto* f = go->AddComponent<LocalizedFont>();
        f->useBold = bold;
        return f;
    }
    FakeLabel* label = nullptr;
};

}  // namespace

TEST_F(LocalizedFontTest, SwitchingToAMappedLanguageAndBackRestoresTheAuthoredFont) {
    AddManager({Swap("Cjk", 0.5f, 10)});
    LocalizedFont* font = AddLabel();
    w.Step();
    EXPECT_EQ(label->state, Authored());
    EXPECT_EQ(font->originalFontSize, 40);

    Select("ja");
    EXPECT_EQ(label->state.font, "Cjk");
    EXPECT_EQ(label->state.fontMaterial, "Cjk Material");
    EXPECT_FLOAT_EQ(label->state.fontSize, 20);
    EXPECT_FLOAT_EQ(label->state.fontSizeMin, 10);
    EXPECT_FLOAT_EQ(label->state.fontSizeMax, 30);
    // Sizes are halved by the 0.5 scaling, while the row's top margin of 10 adds 6 to the authored
    // 2, making 8. The other sides stay as authored.
    EXPECT_FLOAT_EQ(label->state.margin.top, 2 + 10 * 0.6f);
    EXPECT_EQ(label->state.margin.left, 1);
    EXPECT_EQ(label->state.margin.bottom, 4);

    // Another mapped language starts again from the authored values, not from the swapped ones.
    Select("de");
    // Starting from the swapped values would give a size of 10 and a top margin of 14.
    EXPECT_FLOAT_EQ(label->state.fontSize, 20);
    EXPECT_FLOAT_EQ(label->state.margin.top, 8);

    int refreshes = label->refreshes;
    Select("en");
    EXPECT_EQ(label->state, Authored());
    EXPECT_EQ(label->refreshes, refreshes + 1);
}

TEST_F(LocalizedFontTest, OverridesReplaceSizesAndTopMargin) {
    AddManager({Swap("Cjk", 0.5f, 10)});
    LocalizedFont* font = AddLabel();
    font->overrideSize = 33;
    font->useTopMarginOverride = true;
    font->overrideTopMargin = -5;
    w.Step();
    Select("de");
    // The overrides replace the computed values outright: 33 instead of 20, 10 and 30, and -5
    // instead of 8.
    EXPECT_EQ(label->state.fontSize, 33);
    EXPECT_EQ(label->state.fontSizeMin, 33);
    EXPECT_EQ(label->state.fontSizeMax, 33);
    EXPECT_EQ(label->state.margin.top, -5);
}

TEST_F(LocalizedFontTest, BoldLabelTakesTheBoldFallbackAndUnmappedFontsStayAuthored) {
    FallbackFontEntry bold = Swap("Fat Bold", 1, 0);
    // With another original font this row can only be found by the bold search; a search by font
    // would return "Plain".
    bold.original = "Something Else";
    AddManager({Swap("Plain", 1, 0), bold});
    LocalizedFont* font = AddLabel(true);
    w.Step();
    Select("de");
    EXPECT_EQ(label->state.font, "Fat Bold");

    // A label whose font has no mapping keeps it, and is still laid out again.
    auto* other = eng::GameObject::Create("other")->AddComponent<FakeLabel>();
    other->state.font = "Unmapped";
    other->gameObject()->AddComponent<LocalizedFont>();
    w.Step();
    EXPECT_EQ(other->state.font, "Unmapped");
    EXPECT_EQ(other->refreshes, 1);
    (void)font;
}

TEST_F(LocalizedFontTest, StartsInTheStoredLanguageAndSurvivesAMissingManager) {
    eng::Prefs::SetString("selected-locale", "ja");
    AddManager({Swap("Cjk", 1, 0)});
    AddLabel();
    w.Step();
    EXPECT_EQ(label->state.font, "Cjk") << "a label that appears later refreshes on its first frame";

    // Without a manager nothing is swapped and nothing breaks.
    eng::Engine::Get().Scenes().UnloadScene("Test");
    w.Step();
    w.EmptyScene("Other");
    AddLabel();
    w.Step();
    EXPECT_EQ(label->state, Authored());
}
