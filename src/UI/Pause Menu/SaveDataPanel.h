#pragma once
#include <memory>
#include <string>

#include "Save System/SaveAcceptance.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/platform/Localization.h"

namespace eng {
class Button;
class InputField;
class Label;
}  // namespace eng
class ButtonProgressBar;
class LocalizedStringWithValue;
class SaveData;

// Moves progress between devices by hand: export puts the stored save on the clipboard as one line
// of Base64, import reads such text (or plain JSON) back, stores it and reloads the game scene.
// Anything on the clipboard that is not a save is refused with a red hint and changes nothing.
class SaveDataPanel : public eng::Component {
public:
    static constexpr float HINT_SECONDS = 2.0f;

    eng::Weak<eng::Button> exportButton;
    eng::Weak<ButtonProgressBar> importButton;  // its completed hold imports
    eng::Weak<eng::Label> label;
    eng::Weak<LocalizedStringWithValue> labelLocalized;
    eng::LocalizedString defaultHint;
    eng::LocalizedString dataCopiedHint;
    eng::LocalizedString clipboardEmptyHint;
    eng::LocalizedString clipboardDataInvalidHint;
    eng::LocalizedString saveImportFailedHint;
    eng::LocalizedString exportFailedHint;  // nothing stored to export
    eng::Weak<eng::InputField> dataInputfield;
    eng::Color labelDefaultColor{1, 1, 1, 1};

    void Start() override;
    void OnEnable() override;

    void Export();
    // True when a document was stored and the scene reload asked for.
    bool Import();
    void SetLabelTextTmp(const eng::LocalizedString& localized, eng::Color color, float duration,
                         const std::string& additionalMessage);
    eng::Routine RevertLabelToDefault(float duration);

    // Reads a pasted save: plain JSON when it begins with "{", else Base64 of it, through the rules
    // every outside save passes (SaveAcceptance). The reason never quotes the text.
    static SaveAcceptance::Result ParseImportText(const std::string& text);

private:
    bool started = false;
    eng::Routine StartRoutineBody();
    void BindLabel(const eng::LocalizedString& localized, const std::string& text);
};
