/*
 * Copies the stored save to the clipboard as Base64 text and reads one back from there. An import
 * passes the blank check, the size limit, decoding and the acceptance check before SaveManager
 * stores it and the scene is reloaded; a refusal on the way leaves the stored save alone and shows
 * a red hint. Hints share one label: each replaces the last, and a routine later restores the
 * resting text and colour.
 */
#include "UI/Pause Menu/SaveDataPanel.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "General/Helper.h"
#include "General/JsonCodec.h"
#include "General/StaticData.h"
#include "Save System/SaveAcceptance.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "UI/ButtonProgressBar.h"
#include "UI/Ticket Shop/Scripts/LocalizedStringWithValue.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"

namespace {

const eng::Color GREEN{0, 1, 0, 1};
const eng::Color RED{1, 0, 0, 1};

// Empty text counts as blank too, as all_of is true for an empty range. The unsigned char matters:
// isspace is undefined for negative values, which bytes above 127 can be.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

// An object that shares no member with the document is some other JSON: reading it would give a
// blank save and wipe the player's progress.
bool HasSaveMember(const Json& json) {
    // A default save written out as JSON supplies the known member names; it is built on the first
    // call and kept.
    static const Json known = Json::parse(SaveData().ToJson(), nullptr, false);
    if (!known.is_object()) return true;
    // One shared top-level name is enough, so a save lacking some members still passes; an empty
    // object shares none and fails.
    for (auto it = json.begin(); it != json.end(); ++it)
        if (known.contains(it.key())) return true;
    return false;
}

}  // namespace

void SaveDataPanel::Start() {
    started = true;
    // Read before a hint can tint the label, since this is the colour every revert goes back to.
    if (eng::Label* l = label.Get()) labelDefaultColor = l->color;
    // The handlers hold a weak pointer and do nothing once the panel is gone.
    eng::Weak<SaveDataPanel> self(this);
    if (eng::Button* b = exportButton.Get())
        subscriptions += b->onClick.Subscribe([self] {
            if (auto* me = self.Get()) me->Export();
        });
    if (ButtonProgressBar* hold = importButton.Get())
        subscriptions += hold->OnAction.Subscribe([self] {
            if (auto* me = self.Get()) me->Import();
        });
    // Hidden at once: a hint shown before the texts are ready stops the routine below.
    if (eng::InputField* field = dataInputfield.Get()) field->gameObject()->SetActive(false);
    StartRoutine(StartRoutineBody());
}

void SaveDataPanel::OnEnable() {
    // Reopened: the resting text, not a hint left from the last visit.
    if (!started) return;
    // Ends a pending revert, whose work is done here at once.
    StopAllRoutines();
    BindLabel(defaultHint, defaultHint.GetLocalizedString());
    if (eng::Label* l = label.Get()) l->color = labelDefaultColor;
}

eng::Routine SaveDataPanel::StartRoutineBody() {
    eng::Future<bool> init = eng::Localization::InitializationOperation();
    // The default hint is looked up only after localization has finished initializing.
    co_await init;
    BindLabel(defaultHint, defaultHint.GetLocalizedString());
}

// The text is passed beside the localized string because it may carry an addition, such as a
// failure reason, that the string itself lacks.
void SaveDataPanel::BindLabel(const eng::LocalizedString& localized, const std::string& text) {
    if (LocalizedStringWithValue* binding = labelLocalized.Get()) binding->localizedString = localized;
    if (eng::Label* l = label.Get()) l->SetText(text);
}

void SaveDataPanel::Export() {
    SaveManager* saves = SaveManager::Current();
    std::optional<std::string> text = saves ? saves->Export() : std::nullopt;
    if (!text || text->empty()) {
        // Leave whatever the player had on the clipboard.
        eng::Log::Error("Save export: there is no stored save to export");
        SetLabelTextTmp(exportFailedHint, RED, HINT_SECONDS, "");
        return;
    }
    Helper::CopyToClipboard(Helper::Base64Encode(*text));
    SetLabelTextTmp(dataCopiedHint, GREEN, HINT_SECONDS, "");
}

// Takes either plain JSON or its Base64 form and touches neither the label nor the stored save.
// Only an Accepted result may be used for its document; decoding or checking may throw, which
// Import catches.
SaveAcceptance::Result SaveDataPanel::ParseImportText(const std::string& text) {
    SaveAcceptance::Result result;
    // Checked before decoding, so an oversized clipboard costs no decoding or parsing.
    if (text.size() > Helper::MAX_BASE64_LENGTH) {
        result.outcome = SaveAcceptance::Outcome::Invalid;
        result.reason = "the text is larger than a save can be";
        return result;
    }
    // Only the first character is tested. Base64 has no brace in its alphabet, so encoded text
    // cannot be taken for JSON; JSON with a space in front goes to the decoder.
    const std::string json = text.rfind('{', 0) == 0 ? text : Helper::Base64Decode(text);
    result = SaveAcceptance::Check(json, StaticData::Current());
    if (result.outcome != SaveAcceptance::Outcome::Accepted) return result;
    // An object that shares no member with the document is some other JSON: reading it would give
    // a blank save and wipe the player's progress.
    Json parsed = Json::parse(json, nullptr, false);
    if (parsed.is_object() && !HasSaveMember(parsed)) {
        result.outcome = SaveAcceptance::Outcome::Unreadable;
        result.reason = "the text is not a save";
        // Dropped so that a refused result carries no document.
        result.document.reset();
    }
    return result;
}

// Returns true once the save is stored, even if no scene could be reloaded; each false has put a
// hint on the label.
bool SaveDataPanel::Import() {
    const std::string text = Helper::ReadFromClipboard();
    if (IsBlank(text)) {
        eng::Log::Error("Save import: the clipboard is empty");
        SetLabelTextTmp(clipboardEmptyHint, RED, HINT_SECONDS, "");
        return false;
    }
    // The clipboard may hold anything the player copied: the log gets its size, never its content,
    // and the reasons below never quote it.
    auto fail = [&](const std::string& why) {
        eng::Log::Error("Failed to import this: " + std::to_string(text.size()) +
                        " characters of clipboard text (" + why + ")");
        SetLabelTextTmp(saveImportFailedHint, RED, HINT_SECONDS, ": " + why);
        return false;
    };
    SaveAcceptance::Result parsed;
    try {
        parsed = ParseImportText(text);
    } catch (const std::exception& e) {
        // A parser's own message may quote its input, so it is not passed on as it is.
        return fail(SaveAcceptance::SafeParseMessage(e));
    }
    // Unreadable shows its reason to the player; NoDocument and Invalid show a fixed hint and
    // leave the reason to the log.
    switch (parsed.outcome) {
        case SaveAcceptance::Outcome::Accepted:
            break;
        case SaveAcceptance::Outcome::Unreadable:
            return fail(parsed.reason);
        case SaveAcceptance::Outcome::NoDocument:
        case SaveAcceptance::Outcome::Invalid:
            eng::Log::Error("Save import: the clipboard holds no save document that can be used (" +
                            std::to_string(text.size()) + " characters" +
                            (parsed.reason.empty() ? std::string() : ", " + parsed.reason) + ")");
            SetLabelTextTmp(clipboardDataInvalidHint, RED, HINT_SECONDS, "");
            return false;
    }
    SaveManager* saves = SaveManager::Current();
    if (!saves) return fail("no save manager in this scene");
    try {
        if (!saves->Import(*parsed.document)) return fail("the save could not be stored");
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    eng::Log::Info("Save import: stored the imported save, reloading the game");
    // PauseMenu::Show sets the scale to 0; the reloaded game must not start frozen.
    eng::Time::SetTimeScale(1);
    eng::Engine* engine = eng::Engine::Instance();
    if (engine)
        if (eng::Scene* active = engine->Scenes().GetActiveScene())
            engine->Scenes().LoadScene(active->name(), eng::LoadSceneMode::Single);
    return true;
}

void SaveDataPanel::SetLabelTextTmp(const eng::LocalizedString& localized, eng::Color color, float duration,
                                    const std::string& additionalMessage) {
    const std::string& text = localized.GetLocalizedString();
    eng::Log::Info("Save panel msg: " + text);
    BindLabel(localized, text + additionalMessage);
    if (eng::Label* l = label.Get()) l->color = color;
    // Stopping the earlier revert gives the new hint its full time: with 3 seconds each, a hint
    // shown at second 2 stays until 5 and is not cleared at 3.
    StopAllRoutines();
    StartRoutine(RevertLabelToDefault(duration));
}

eng::Routine SaveDataPanel::RevertLabelToDefault(float duration) {
    // Real time, so the hint also goes away while the game is paused at time scale 0.
    co_await eng::WaitForSecondsRealtime(duration);
    BindLabel(defaultHint, defaultHint.GetLocalizedString());
    if (eng::Label* l = label.Get()) l->color = labelDefaultColor;
}
