// The save export and import panel of the settings: what export puts on the clipboard, what import
// accepts, and that a refused import leaves the run and the stored save as they were.
#include "unit/Menus/MenuFixture.h"

#include <filesystem>
#include <string>

#include "General/Helper.h"
#include "Save System/AndroidSaveStorage.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "UI/ButtonProgressBar.h"
#include "UI/Pause Menu/SaveDataPanel.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"

namespace {

// Drives the save panel inside the booted game. Tests take the stored text before an action and
// compare it afterwards to see whether the save was touched, and they reach the panel by the route
// a player takes, which leaves the game paused behind it.
struct SaveDataPanelFixture : MenuFixture {
    // Gives an empty string both when there is no save manager and when the export has no value,
    // so a test that relies on a stored save must first check that the text is not empty.
    std::string Stored() {
        SaveManager* saves = SaveManager::Current();
        return saves ? saves->Export().value_or("") : "";
    }
    // Opens the settings and the panel through their buttons.
    SaveDataPanel* OpenPanel() {
        Pause()->Show();
        Click(Pause()->settingsButton.Get());
        // The button is looked up by its path below the settings object, so renaming an object
        // along that path makes the lookup fail.
        eng::GameObject* button = Settings()->gameObject()->Find("Panel/Frame/Save Data");
        // GoogleTest's ASSERT macros need a function that returns void. This one records the
        // failure with EXPECT and returns null, and callers stop on their own ASSERT.
        EXPECT_NE(button, nullptr);
        if (!button) return nullptr;
        Click(button->GetComponent<eng::Button>());
        eng::GameObject* panel = Settings()->savePanel.Get();
        EXPECT_TRUE(panel && panel->activeInHierarchy());
        return panel ? panel->GetComponent<SaveDataPanel>() : nullptr;
    }
    std::string HintText(SaveDataPanel* panel) { return panel->label->text; }
};

}  // namespace

TEST_F(SaveDataPanelFixture, ThePanelStartsHiddenWithItsPasteFieldHidden) {
    ASSERT_NE(Settings()->savePanel.Get(), nullptr);
    EXPECT_FALSE(Settings()->savePanel->activeSelf());
    SaveDataPanel* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->dataInputfield->gameObject()->activeSelf());
    EXPECT_EQ(HintText(panel), panel->defaultHint.GetLocalizedString());
    // Two empty strings would also be equal, so the hint must be shown to hold some text.
    EXPECT_FALSE(HintText(panel).empty());
}

TEST_F(SaveDataPanelFixture, ExportThenImportStoresTheSameDocumentAndReloads) {
    SaveData::Current()->SetMoney(4321);
    SaveManager::Current()->Save();
    const std::string stored = Stored();
    ASSERT_FALSE(stored.empty());

    SaveDataPanel* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    Click(panel->exportButton.Get());
    const std::string exported = eng::Platform::GetClipboardText();
    EXPECT_EQ(exported, Helper::Base64Encode(stored)) << "the stored file exactly, as one line";
    EXPECT_EQ(exported.find('\n'), std::string::npos);
    EXPECT_EQ(HintText(panel), panel->dataCopiedHint.GetLocalizedString());
    // Success is shown as full green with no red; the refusals further down expect the opposite.
    EXPECT_EQ(panel->label->color.g, 1.0f);
    EXPECT_EQ(panel->label->color.r, 0.0f);
    // The hint goes back to rest after 2 s of real time, even with the game paused.
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    // The extra 0.2 s carries the clock clearly past the 2 s limit.
    w.StepSeconds(2.2f);
    EXPECT_EQ(HintText(panel), panel->defaultHint.GetLocalizedString());
    EXPECT_EQ(panel->label->color.r, panel->labelDefaultColor.r);

    // Changes since the last save are not in the export; the import brings the saved state back.
    SaveData::Current()->SetMoney(99);
    // Kept for its address alone: the reload replaces the object, so it must not be read through
    // this pointer afterwards.
    SaveData* before = SaveData::Current();
    // The clipboard still holds the text exported above, so this import has to bring 4321 back
    // over the unsaved 99.
    Hold(panel->importButton.Get(), 2.3f);
    w.StepSeconds(0.5f);
    ASSERT_NE(SaveData::Current(), nullptr);
    EXPECT_NE(SaveData::Current(), before) << "the game scene reloaded";
    EXPECT_EQ(SaveData::Current()->GetMoney(), 4321);
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_TRUE(w.log().Contains("Save panel msg: "));
}

TEST_F(SaveDataPanelFixture, ARawJsonSaveImportsWithoutDecoding) {
    SaveData other;
    other.SetMoney(12345);
    other.prestigeCount = 3;
    eng::Platform::SetClipboardText(other.ToJson());
    SaveDataPanel* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    // Calls the import directly, without the hold on its button, which also gives access to its
    // result.
    EXPECT_TRUE(panel->Import());
    w.StepSeconds(0.5f);
    ASSERT_NE(SaveData::Current(), nullptr);
    EXPECT_EQ(SaveData::Current()->GetMoney(), 12345);
    EXPECT_EQ(SaveData::Current()->prestigeCount, 3);
    // The imported amount must be in storage too, not just in the running game, or the next start
    // would lose it.
    EXPECT_NE(Stored().find("12345"), std::string::npos);
}

TEST_F(SaveDataPanelFixture, TextThatIsNotASaveIsRefusedAndChangesNothing) {
    SaveData::Current()->SetMoney(777);
    SaveManager::Current()->Save();
    // Storage holds 777 and the running game 778, so the two can be told apart: a refused import
    // that still reloaded the stored save would show 777.
    SaveData::Current()->SetMoney(778);  // unsaved progress of the running game
    const std::string stored = Stored();
    SaveData* running = SaveData::Current();
    SaveDataPanel* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    // A valid save, so that the case with a blank in front of it can be refused for the blank
    // alone.
    const std::string saveJson = SaveData().ToJson();

    // Names the hint each case must end with. FAILED is the one whose hint has to carry a reason
    // after a colon.
    enum Hint { EMPTY, INVALID, FAILED };
    // Several cases sit just past a limit. Acts 0 and 6 are the neighbours of the valid 1 to 5,
    // and 4 * 1024 * 1024 letters plus the JSON around them come to slightly more than 4 MB. The
    // 50,000 brackets are closed again, so that text is refused for its depth and not for broken
    // syntax.
    struct Case {
        const char* what;
        std::string text;
        Hint hint;
    } cases[] = {
        {"empty", "", EMPTY},
        {"white space", " \n\t ", EMPTY},
        {"garbage", "hello, not a save at all", INVALID},
        {"not base64", "@@@@####", INVALID},
        {"blank before the brace", " " + saveJson, INVALID},
        {"base64 of null", Helper::Base64Encode("null"), INVALID},
        {"base64 of plain text", Helper::Base64Encode("just some words"), FAILED},
        {"base64 of a JSON array", Helper::Base64Encode("[1, 2, 3]"), FAILED},
        {"base64 of a number", Helper::Base64Encode("42"), FAILED},
        {"broken JSON", "{\"layerOne\": {", FAILED},
        {"JSON that is not a save", "{\"name\": \"Ada\", \"age\": 36}", FAILED},
        {"an empty object", "{}", FAILED},
        {"a save member of the wrong type", "{\"layerOne\": 5}", FAILED},
        // A document the rules refuse: no save is that large, that deep or outside the five acts.
        {"oversized", "{\"x\":\"" + std::string(Helper::MAX_BASE64_LENGTH, 'a') + "\"}", INVALID},
        {"oversized base64", std::string(Helper::MAX_BASE64_LENGTH + 4, 'A'), INVALID},
        {"over 4 MB", "{\"currentAct\": 2, \"x\":\"" + std::string(4 * 1024 * 1024, 'a') + "\"}", INVALID},
        {"nested 50,000 deep",
         "{\"a\": " + std::string(50000, '[') + std::string(50000, ']') + ", \"currentAct\": 2}", INVALID},
        {"base64 of a deep text", Helper::Base64Encode("{\"a\": " + std::string(5000, '[') + "}"), INVALID},
        {"act 0", "{\"currentAct\": 0}", INVALID},
        {"act 6", "{\"currentAct\": 6}", INVALID},
        {"money not a number", "{\"layerOne\": {\"money\": \"NaN\"}}", INVALID},
        {"infinite tokens", "{\"tokens\": \"Infinity\"}", INVALID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so the log checks below can't be met or broken by an earlier one.
        w.log().Clear();
        eng::Platform::SetClipboardText(c.text);
        EXPECT_FALSE(panel->Import());
        // A reload would need frames to happen; these three give a wrongly started one the chance
        // to show.
        w.Step(3);
        EXPECT_EQ(SaveData::Current(), running) << "no reload";
        EXPECT_EQ(SaveData::Current()->GetMoney(), 778);
        EXPECT_EQ(Stored(), stored);
        const eng::LocalizedString& expected = c.hint == EMPTY     ? panel->clipboardEmptyHint
                                               : c.hint == INVALID ? panel->clipboardDataInvalidHint
                                                                   : panel->saveImportFailedHint;
        const std::string hint = HintText(panel);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. Plain equality would fail for hints that have a reason appended.
        EXPECT_EQ(hint.rfind(expected.GetLocalizedString(), 0), 0u) << hint;
        if (c.hint == FAILED) {
            EXPECT_NE(hint.find(": "), std::string::npos) << "the reason follows";
        }
        EXPECT_EQ(panel->label->color.r, 1.0f);
        EXPECT_EQ(panel->label->color.g, 0.0f);
        EXPECT_TRUE(w.log().Contains("Save import") || w.log().Contains("Failed to import this: "));
        // The first eight characters serve as the probe. Texts of eight or fewer, such as "{}" or
        // "@@@@####", are skipped, as something that short could turn up in a log message by
        // chance.
        if (c.text.size() > 8 && c.hint != EMPTY) {
            EXPECT_FALSE(w.log().Contains(c.text.substr(0, 8))) << "the clipboard's content is not logged";
        }
    }
}

TEST_F(SaveDataPanelFixture, AFailedWriteOrAMissingFileShowsItsRedHintAndNothingReloads) {
    SaveDataPanel* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    // The pointer form of the cast gives null for another storage type, which the next line
    // reports. The concrete type is needed to reach the local writer.
    auto* storage = dynamic_cast<AndroidSaveStorage*>(&SaveManager::Current()->Storage());
    ASSERT_NE(storage, nullptr) << "the game saves through the cloud-mirrored storage";
    const std::string stored = Stored();
    // Stands in for a full disk: every write through it reports an error and fails.
    storage->localSaveStorage->writer = [](const std::string&, const std::string&, std::string* error) {
        *error = "No space left on device";
        return false;
    };
    // The document itself is valid, so the failed write is the only reason left for a refusal.
    SaveData other;
    other.SetMoney(4242);
    eng::Platform::SetClipboardText(other.ToJson());
    SaveData* running = SaveData::Current();
    EXPECT_FALSE(panel->Import());
    w.Step(3);
    EXPECT_EQ(SaveData::Current(), running) << "no reload into the old save as if it had worked";
    EXPECT_EQ(HintText(panel).rfind(panel->saveImportFailedHint.GetLocalizedString(), 0), 0u)
        << HintText(panel);
    EXPECT_EQ(Stored(), stored);

    // Nothing stored to export: a red hint, and the clipboard keeps what the player had on it.
    std::filesystem::remove(eng::Files::Join(w.DataPath(), "save.json"));
    // Replaces the JSON from the first half with a known text, so that an export which clears or
    // overwrites the clipboard is noticed.
    eng::Platform::SetClipboardText("the player's own text");
    Click(panel->exportButton.Get());
    EXPECT_EQ(HintText(panel), panel->exportFailedHint.GetLocalizedString());
    EXPECT_EQ(panel->label->color.r, 1.0f);
    EXPECT_EQ(eng::Platform::GetClipboardText(), "the player's own text");
}

TEST_F(SaveDataPanelFixture, ReopeningThePanelShowsTheRestingHint) {
    SaveDataPanel* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    eng::Platform::SetClipboardText("");
    EXPECT_FALSE(panel->Import());
    // Without the refusal hint on the label first, finding the resting hint later would prove
    // nothing.
    ASSERT_EQ(HintText(panel), panel->clipboardEmptyHint.GetLocalizedString());
    // The panel is switched off, not destroyed, and the same component comes back, so old text and
    // colour would survive unless opening resets them. Just this step and the two clicks pass in
    // between, far less than the 2 s after which an export hint goes back by itself.
    panel->gameObject()->SetActive(false);
    w.Step();
    SaveDataPanel* again = OpenPanel();
    ASSERT_EQ(again, panel);
    EXPECT_EQ(HintText(panel), panel->defaultHint.GetLocalizedString());
    EXPECT_EQ(panel->label->color.r, panel->labelDefaultColor.r);
    EXPECT_EQ(panel->label->color.g, panel->labelDefaultColor.g);
}
