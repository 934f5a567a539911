/*
 * Builds the settings menu out of UI objects in code and wires it. The visible parts hang under a
 * panel and frame, while the components that act on them are added to the root and handed
 * references to their controls. Small helpers make the captions, slider rows and buttons; the
 * graphics panel is assembled by its own function, which also binds the frame-rate picker's
 * events. The references have to be filled in before the menu's Start runs, because that is where
 * it hides the panels it knows.
 */
#include "UI/Settings/SettingsMenuBuilder.h"

#include <string>

#include "Audio/AudioSettings.h"
#include "Localization/LocalizationManager.h"
#include "Table Objects/The Machine/TarnwickButton.h"
#include "Tarnwick/Debug Tools/BugReporter.h"
#include "UI/ButtonProgressBar.h"
#include "UI/LocalizedText.h"
#include "UI/Pause Menu/PauseMenuBuilder.h"
#include "UI/Pause Menu/SaveDataPanel.h"
#include "UI/Pause Menu/SaveDataPanelBuilder.h"
#include "UI/Settings/GraphicsSettings.h"
#include "UI/Settings/LanguageSettings.h"
#include "UI/Settings/NewGraphicsSettings.h"
#include "UI/Settings/SettingsMenu.h"
#include "UI/Settings/VibrationSettings.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIFactory.h"

using eng::UIFactory;

namespace {

// Canvas units, with x counted from a row's centre. In a 960-wide row the caption spans -460 to
// -40 and a slider -30 to 410, so the two do not overlap.
constexpr float ROW_HEIGHT = 88;
constexpr float LABEL_X = -250;
constexpr float CONTROL_X = 190;

// The text comes from the key bound at the end, so the label is created empty. `size` is the upper
// limit: a long translation can shrink to 18 to fit `box`. Raycasts are off so the label does not
// take clicks meant for a control under it.
eng::Label* LocalizedLabel(eng::GameObject* parent, const char* name, const char* key, float size, eng::Vec2 pos,
                           eng::Vec2 box) {
    eng::Label* label = UIFactory::CreateLabel(parent, name, "", size, pos, box);
    label->raycastTarget = false;
    label->autoSize = true;
    label->minSize = 18;
    label->maxSize = size;
    LocalizedText::Bind(label, key);
    return label;
}

// A caption on the left of a row.
void RowCaption(eng::GameObject* parent, const char* key, float y) {
    eng::Label* caption = LocalizedLabel(parent, "Caption", key, 38, {LABEL_X, y}, {420, 70});
    caption->alignment = eng::Label::Align::Left;
}

// The caller gets the bare slider: its range, value and listener are up to the component it is
// given to, as in VibrationSettings::Awake.
eng::Slider* SliderRow(eng::GameObject* parent, const char* name, const char* key, float y) {
    auto* row = UIFactory::CreateRect(parent, name, {0, y}, {960, ROW_HEIGHT})->gameObject();
    RowCaption(row, key, 0);
    return UIFactory::CreateSlider(row, "Slider", {CONTROL_X, 0}, {440, 40});
}

// `x` is measured within the row. The text is a plain symbol bound to no key, so it does not
// change with the language.
eng::Button* Arrow(eng::GameObject* parent, const char* name, const char* text, float x) {
    TarnwickButton* b = TarnwickButton::Create(parent, name, text, "ButtonRound", {x, 0}, {72, 72});
    return b->button.Get();
}

TarnwickButton* TextButton(eng::GameObject* parent, const char* name, const char* key, const char* style,
                           eng::Vec2 pos, eng::Vec2 size) {
    TarnwickButton* b = TarnwickButton::Create(parent, name, "", style, pos, size);
    LocalizedText::BindButton(b, key, 18, 40);
    return b;
}

// Resolution, full screen, frame-rate cap and vertical sync with their apply and cancel buttons.
eng::GameObject* BuildGraphicsPanel(eng::GameObject* frame, eng::GameObject* root) {
    // Centred in the frame, it covers y from -280 to 280 and so overlaps the audio panel (24 to
    // 376) and the gameplay panel (-302 to -38). It can share the frame with them because
    // SettingsMenu::Start hides it.
    eng::Image* panelImage = UIFactory::CreateImage(frame, "Graphics Panel", "PanelInset", {0, 0}, {1000, 560});
    eng::GameObject* panel = panelImage->gameObject();
    LocalizedLabel(panel, "Title", "settings_graphics", 44, {0, 230}, {600, 70});

    // This component is just handed its controls; no event is bound to it here, unlike the
    // frame-rate picker below.
    auto* graphics = root->AddComponent<GraphicsSettings>();
    // Rows are 88 high and 90 apart: centres at 130, 40, -50 and -140 leave a gap of 2. The last
    // row ends at -184, just above the buttons, which begin at -185.
    auto* resolutionRow = UIFactory::CreateRect(panel, "Resolution", {0, 130}, {960, ROW_HEIGHT})->gameObject();
    RowCaption(resolutionRow, "settings_resolution", 0);
    // Arrows 190 either side of the control's centre sit at 0 and 380. Being 72 wide, they have
    // their inner edges at 36 and 344, which leaves room for the 300-wide value from 40 to 340.
    graphics->resolutionLeftButton = Arrow(resolutionRow, "Left", "<", CONTROL_X - 190);
    graphics->resolutionRightButton = Arrow(resolutionRow, "Right", ">", CONTROL_X + 190);
    // Unlike the captions it is bound to no key, since what it shows depends on the current
    // choice.
    eng::Label* resolution = UIFactory::CreateLabel(resolutionRow, "Value", "", 36, {CONTROL_X, 0}, {300, 70});
    resolution->raycastTarget = false;
    graphics->resolutionLabel = resolution;
    auto* fullscreenRow = UIFactory::CreateRect(panel, "Fullscreen", {0, 40}, {960, ROW_HEIGHT})->gameObject();
    RowCaption(fullscreenRow, "settings_fullscreen", 0);
    graphics->fullscreenToggle = UIFactory::CreateToggle(fullscreenRow, "Toggle", {CONTROL_X, 0});

    auto* frameRate = root->AddComponent<NewGraphicsSettings>();
    frameRate->loadOnStart = true;
    frameRate->fpsCapString = LocalizationManager::GetLocalizedStringReference("settings_fps_cap");
    frameRate->fpsUncappedString = LocalizationManager::GetLocalizedStringReference("settings_fps_uncapped");
    auto* fpsRow = UIFactory::CreateRect(panel, "Frame Rate", {0, -50}, {960, ROW_HEIGHT})->gameObject();
    RowCaption(fpsRow, "settings_frame_rate", 0);
    eng::Button* fpsLeft = Arrow(fpsRow, "Left", "<", CONTROL_X - 190);
    eng::Button* fpsRight = Arrow(fpsRow, "Right", ">", CONTROL_X + 190);
    eng::Label* fps = UIFactory::CreateLabel(fpsRow, "Value", "", 36, {CONTROL_X, 0}, {300, 70});
    fps->raycastTarget = false;
    frameRate->fpsCapLeftButton = fpsLeft;
    frameRate->fpsCapRightButton = fpsRight;
    frameRate->fpsCapLabel = fps;
    auto* vsyncRow = UIFactory::CreateRect(panel, "VSync", {0, -140}, {960, ROW_HEIGHT})->gameObject();
    RowCaption(vsyncRow, "settings_vsync", 0);
    eng::Toggle* vsync = UIFactory::CreateToggle(vsyncRow, "Toggle", {CONTROL_X, 0});
    frameRate->vsyncToggle = vsync;

    TarnwickButton* apply = TextButton(panel, "Apply", "settings_apply", "Button_Green", {-170, -230}, {300, 90});
    TarnwickButton* cancel = TextButton(panel, "Cancel", "cancel", "Button_Red", {170, -230}, {300, 90});
    // One apply and one cancel for both pickers.
    graphics->applyButton = apply->button;
    graphics->cancelButton = cancel->button;
    frameRate->applyButton = apply->button;
    frameRate->cancelButton = cancel->button;

    // The frame-rate picker acts only through the bindings its panel makes.
    eng::Weak<NewGraphicsSettings> picker(frameRate);
    // The subscriptions are kept with the picker, and the callbacks reach it through a weak
    // reference, so an event that comes after it is gone does nothing.
    auto& subs = frameRate->subscriptions;
    subs += fpsLeft->onClick.Subscribe([picker] {
        if (auto* p = picker.Get()) p->ChangeFpsSelection(-1);
    });
    subs += fpsRight->onClick.Subscribe([picker] {
        if (auto* p = picker.Get()) p->ChangeFpsSelection(1);
    });
    subs += vsync->onValueChanged.Subscribe([picker](bool on) {
        if (auto* p = picker.Get()) p->OnVsyncToggled(on);
    });
    subs += apply->button->onClick.Subscribe([picker] {
        if (auto* p = picker.Get()) p->ApplySettings();
    });
    subs += cancel->button->onClick.Subscribe([picker] {
        if (auto* p = picker.Get()) p->CancelSettings();
    });
    graphics->applyStoredOnStart = true;
    return panel;
}

}  // namespace

SettingsMenu* SettingsMenuBuilder::Build(eng::GameObject* canvas) {
    auto* root = UIFactory::CreateStretched(canvas, "Settings Menu")->gameObject();
    // The setting components sit on the root, which stays active: their stored values reach the
    // mixer, the haptics and the display on the scene's first frame, menu open or not.
    auto* menu = root->AddComponent<SettingsMenu>();
    // SettingsMenu switches this child on and off instead of the root, so hiding the menu leaves
    // the components on the root active.
    auto* panel = UIFactory::CreateStretched(root, "Panel")->gameObject();
    UIFactory::CreateBackdrop(panel, "Backdrop", 0.75f);
    eng::Image* frameImage = UIFactory::CreateImage(panel, "Frame", "PanelWood", {}, {1100, 960});
    eng::GameObject* frame = frameImage->gameObject();
    eng::Label* title = LocalizedLabel(frame, "Title", "settings", 60, {0, 410}, {700, 90});
    title->bold = true;
    title->color = eng::Color::FromRGBA8(0xFF, 0xF4, 0xDC);

    // Volumes.
    auto* audioPanel = UIFactory::CreateRect(frame, "Audio Panel", {0, 200}, {1000, 4 * ROW_HEIGHT})->gameObject();
    auto* audio = root->AddComponent<AudioSettings>();
    // Centre of the first of four rows: 1.5 * 88 = 132. The others follow at 44, -44 and -132,
    // which fills the panel's 352 units from 176 down to -176.
    const float top = 1.5f * ROW_HEIGHT;
    audio->masterAudioSlider = SliderRow(audioPanel, "Master", "settings_master_volume", top);
    audio->musicAudioSlider = SliderRow(audioPanel, "Music", "settings_music_volume", top - ROW_HEIGHT);
    audio->sfxAudioSlider = SliderRow(audioPanel, "SFX", "settings_sfx_volume", top - 2 * ROW_HEIGHT);
    audio->ambienceAudioSlider = SliderRow(audioPanel, "Ambience", "settings_ambience_volume", top - 3 * ROW_HEIGHT);

    // Vibration, language and consent.
    auto* gameplayPanel =
        UIFactory::CreateRect(frame, "Gameplay Panel", {0, -170}, {1000, 3 * ROW_HEIGHT})->gameObject();
    auto* vibration = root->AddComponent<VibrationSettings>();
    vibration->vibrationSlider = SliderRow(gameplayPanel, "Vibration", "settings_vibration", ROW_HEIGHT);

    auto* languageRow = UIFactory::CreateRect(gameplayPanel, "Language", {0, 0}, {960, ROW_HEIGHT})->gameObject();
    RowCaption(languageRow, "settings_language", 0);
    auto* language = root->AddComponent<LanguageSettings>();
    language->leftButton = Arrow(languageRow, "Left", "<", CONTROL_X - 190);
    language->rightButton = Arrow(languageRow, "Right", ">", CONTROL_X + 190);
    // The flag and the name share the space between the arrows (36 to 344): the flag takes 53 to
    // 117 and the name 120 to 320.
    eng::Image* flag = UIFactory::CreateImage(languageRow, "Flag", "", {CONTROL_X - 105, 0}, {64, 44});
    flag->raycastTarget = false;
    flag->preserveAspect = true;
    language->flagIcon = flag;
    eng::Label* languageName = UIFactory::CreateLabel(languageRow, "Value", "", 34, {CONTROL_X + 30, 0}, {200, 70});
    languageName->raycastTarget = false;
    languageName->autoSize = true;
    languageName->minSize = 18;
    languageName->maxSize = 34;
    // The name of each language is set in a font that has its script.
    LocalizedText::Follow(languageName);
    language->languageLabel = languageName;

    auto* consentRow =
        UIFactory::CreateRect(gameplayPanel, "Analytics", {0, -ROW_HEIGHT}, {960, ROW_HEIGHT})->gameObject();
    RowCaption(consentRow, "settings_analytics", 0);
    eng::Toggle* consent = UIFactory::CreateToggle(consentRow, "Toggle", {CONTROL_X, 0});
    // Matches the default of 1 that SettingsMenu::Start reads when no consent is stored, so the
    // toggle keeps this state unless a refusal was saved.
    consent->SetIsOnWithoutNotify(true);
    menu->analyticsConsentToggle = consent;

    TarnwickButton* back = TextButton(frame, "Back", "back", "Button_Green", {0, -390}, {360, 100});
    menu->backButton = back->button;
    // Hidden when the menu starts; this button brings it up over the settings.
    eng::GameObject* savePanel = SaveDataPanelBuilder::Build(frame)->gameObject();
    // Left of Back (the bug report button takes the right).
    TarnwickButton* saveButton =
        TextButton(frame, "Save Data", "save_panel_open", "Button_Blue", {-360, -390}, {240, 100});
    eng::Weak<eng::GameObject> savePanelRef(savePanel);
    menu->subscriptions += saveButton->button->onClick.Subscribe([savePanelRef] {
        if (auto* p = savePanelRef.Get()) p->SetActive(true);
    });

    ButtonProgressBar* reportBug =
        PauseMenuBuilder::CreateHoldButton(frame, "Report Bug", "settings_report_bug", "Button_Green", 1.0f, -390);
    // Beside Back; the menu keeps it hidden unless a build shows it.
    reportBug->GetComponent<eng::RectTransform>()->anchoredPosition = {360, -390};
    // With this size the bottom row fits the 1100-wide frame without overlaps: save data from -480
    // to -240, back from -180 to 180 and this button from 210 to 510.
    reportBug->GetComponent<eng::RectTransform>()->sizeDelta = {300, 100};
    reportBug->subscriptions += reportBug->OnAction.Subscribe([] {
        if (BugReporter* reporter = BugReporter::Current()) reporter->ReportBug(false);
    });
    menu->reportBugButton = reportBug;

    // Start skips an empty reference, so a panel it should hide would stay visible if not handed
    // over here. It hides the main, graphics and save panels; audio and gameplay are left active
    // and show with the main panel.
    menu->panel = panel;
    menu->audioPanel = audioPanel;
    menu->gameplayPanel = gameplayPanel;
    menu->graphicsPanel = BuildGraphicsPanel(frame, root);
    menu->savePanel = savePanel;
    return menu;
}

SettingsMenu* BuildSettingsMenu(eng::GameObject* canvas) { return SettingsMenuBuilder::Build(canvas); }
