/*
 * Builds the save panel under the settings' frame and hands it back with its component wired. The
 * widgets come first, from the title down to the close button; only then is the SaveDataPanel
 * added and given references to them, together with the localized hints it switches between. The
 * click on the close button is bound here, while the export and import buttons are just passed on
 * to the component. Positions are offsets on the 1000 x 560 panel image.
 */
#include "UI/Pause Menu/SaveDataPanelBuilder.h"

#include "Localization/LocalizationManager.h"
#include "Table Objects/The Machine/TarnwickButton.h"
#include "UI/ButtonProgressBar.h"
#include "UI/LocalizedText.h"
#include "UI/Pause Menu/PauseMenuBuilder.h"
#include "UI/Pause Menu/SaveDataPanel.h"
#include "UI/Ticket Shop/Scripts/LocalizedStringWithValue.h"
#include "engine/core/GameObject.h"
#include "engine/render/Palette.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

using eng::UIFactory;

namespace {

// The label is created empty and the key's binding supplies its text. The font size may move
// between 18 and `size`, so `size` must not be below 18. A caller that changes the text later
// passes `binding` to receive the localized component.
eng::Label* LocalizedLabel(eng::GameObject* parent, const char* name, const char* key, float size,
                           eng::Vec2 pos, eng::Vec2 box, LocalizedStringWithValue** binding = nullptr) {
    eng::Label* label = UIFactory::CreateLabel(parent, name, "", size, pos, box);
    label->raycastTarget = false;
    label->autoSize = true;
    label->minSize = 18;
    label->maxSize = size;
    auto* localized = LocalizedText::Bind(label, key);
    if (binding) *binding = localized;
    return label;
}

}  // namespace

SaveDataPanel* SaveDataPanelBuilder::Build(eng::GameObject* frame) {
    eng::Image* panelImage = UIFactory::CreateImage(frame, "Save Panel", "PanelInset", {0, 0}, {1000, 560});
    eng::GameObject* panel = panelImage->gameObject();
    // Ink on the panel's paper: white would vanish on it.
    LocalizedLabel(panel, "Title", "save_panel_title", 44, {0, 220}, {600, 70})->color =
        eng::Palette::OUTLINE;

    // The hint is the one label here whose binding is kept, because the component needs it to swap
    // the message.
    LocalizedStringWithValue* hintBinding = nullptr;
    eng::Label* hint =
        LocalizedLabel(panel, "Hint", "save_panel_hint", 34, {0, 110}, {900, 120}, &hintBinding);
    hint->wrap = true;
    hint->color = eng::Palette::OUTLINE;

    TarnwickButton* exportButton =
        TarnwickButton::Create(panel, "Export", "", "Button_Blue", {0, -10}, {520, 110});
    LocalizedText::BindButton(exportButton, "save_panel_export", 20, 40);
    ButtonProgressBar* importButton = PauseMenuBuilder::CreateHoldButton(
        panel, "Import", "save_panel_import", "Button_Red", IMPORT_HOLD_SECONDS, -140);

    // Clipboard out and clipboard in, at the buttons' left ends.
    for (auto [owner, sprite] : {std::pair{exportButton->gameObject(), "ClipboardOut"},
                                 std::pair{importButton->gameObject(), "ClipboardIn"}}) {
        // The left edge of the 520-wide export button is at -260, so a 72-wide icon centred at
        // -190 runs from -226 to -154 and leaves 34 units before it.
        eng::Image* icon = UIFactory::CreateImage(owner, "Icon", sprite, {-190, 0}, {72, 72});
        icon->preserveAspect = true;
        // Keeps the icon out of hit testing, so a press on it lands on the button.
        icon->raycastTarget = false;
    }

    // A paste field kept hidden: the import reads the clipboard.
    eng::Image* fieldImage = UIFactory::CreateImage(panel, "Data Input", "PanelInset", {0, -140}, {520, 80});
    auto* field = fieldImage->gameObject()->AddComponent<eng::InputField>();
    eng::Label* fieldText = UIFactory::CreateLabel(fieldImage->gameObject(), "Text", "", 28, {}, {500, 70});
    fieldText->raycastTarget = false;
    field->textComponent = fieldText;

    TarnwickButton* close = TarnwickButton::Create(panel, "Close", "X", "ButtonRound", {440, 220}, {80, 80});
    eng::Weak<eng::GameObject> panelRef(panel);

    auto* savePanel = panel->AddComponent<SaveDataPanel>();
    savePanel->exportButton = exportButton->button;
    savePanel->importButton = importButton;
    savePanel->label = hint;
    savePanel->labelLocalized = hintBinding;
    savePanel->defaultHint = LocalizationManager::GetLocalizedStringReference("save_panel_hint");
    savePanel->dataCopiedHint = LocalizationManager::GetLocalizedStringReference("save_panel_copied");
    savePanel->clipboardEmptyHint =
        LocalizationManager::GetLocalizedStringReference("save_panel_clipboard_empty");
    savePanel->clipboardDataInvalidHint =
        LocalizationManager::GetLocalizedStringReference("save_panel_clipboard_invalid");
    savePanel->saveImportFailedHint =
        LocalizationManager::GetLocalizedStringReference("save_panel_import_failed");
    savePanel->exportFailedHint =
        LocalizationManager::GetLocalizedStringReference("save_panel_export_failed");
    savePanel->dataInputfield = field;
    // Closing only switches the panel object off, so the same panel can be opened again. Through
    // the weak reference a click after the panel is gone does nothing.
    savePanel->subscriptions += close->button->onClick.Subscribe([panelRef] {
        if (auto* p = panelRef.Get()) p->SetActive(false);
    });
    return savePanel;
}
