/*
 * Builds the pause menu's object tree in code and hands its controls to the components that run
 * them. The menu, the wipe warning and the settings share one canvas, where the order of creation
 * decides what lies on top; the pause button goes on the HUD canvas instead. Nothing here reacts
 * to input: PauseMenu::Start subscribes to the controls it finds, so their pointers must be set
 * before it runs.
 */
#include "UI/Pause Menu/PauseMenuBuilder.h"

#include "Table Objects/The Machine/TarnwickButton.h"
#include "UI/ButtonProgressBar.h"
#include "UI/LocalizedText.h"
#include "UI/Pause Menu/PauseMenu.h"
#include "UI/Pause Menu/WarningPopup.h"
#include "UI/ProgressBar.h"
#include "UI/Settings/SettingsMenuBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

using eng::UIFactory;

namespace {

constexpr int MENU_CANVAS_ORDER = 300;
constexpr float BUTTON_WIDTH = 520;
constexpr float BUTTON_HEIGHT = 110;

// The menu's buttons share one text size.
void LocalizeTarnwickButton(TarnwickButton* b, const char* key) {
    LocalizedText::BindButton(b, key, 20, 40);
}

// The label is created empty and gets its text from the key through LocalizedText. It takes no
// raycasts, so it cannot catch a press meant for something beneath it.
eng::Label* Title(eng::GameObject* parent, const char* key, float y) {
    eng::Label* title = UIFactory::CreateLabel(parent, "Title", "", 60, {0, y}, {640, 90});
    title->bold = true;
    title->raycastTarget = false;
    title->color = eng::Color::FromRGBA8(0xFF, 0xF4, 0xDC);
    LocalizedText::Bind(title, key);
    return title;
}

// The popup component sits on the root and the visuals on a child panel, so the visuals can be
// switched off while the component's own object stays active. The backdrop comes first, to lie
// behind the frame.
WarningPopup* BuildWarningPopup(eng::GameObject* parent) {
    auto* root = UIFactory::CreateStretched(parent, "Warning Popup")->gameObject();
    auto* panel = UIFactory::CreateStretched(root, "Panel")->gameObject();
    UIFactory::CreateBackdrop(panel, "Backdrop", 0.6f);
    eng::Image* frame = UIFactory::CreateImage(panel, "Frame", "PopupFrame", {}, {900, 620});
    // The ribbon straddles the frame's top edge: centred at 290 and 130 high it reaches 355, while
    // the 620 high frame ends at 310.
    eng::Image* ribbon = UIFactory::CreateImage(frame->gameObject(), "Ribbon", "PopupRibbon", {0, 290}, {700, 130});
    ribbon->raycastTarget = false;
    Title(ribbon->gameObject(), "warning_title", 8);
    eng::Label* text = UIFactory::CreateLabel(frame->gameObject(), "Description", "", 38, {0, 70}, {780, 260});
    text->color = eng::Color::FromRGBA8(0x2B, 0x21, 0x18);
    text->raycastTarget = false;
    LocalizedText::Bind(text, "warning_reset_description");

    ButtonProgressBar* proceed =
        PauseMenuBuilder::CreateHoldButton(frame->gameObject(), "Proceed", "warning_proceed", "Button_Red", 2.0f, -150);
    // CreateHoldButton only takes a height and uses the full menu width, so its placement is
    // replaced here. Centres at -200 and 200 with widths of 360 put the two buttons side by side,
    // 40 apart.
    proceed->GetComponent<eng::RectTransform>()->anchoredPosition = {-200, -190};
    proceed->GetComponent<eng::RectTransform>()->sizeDelta = {360, BUTTON_HEIGHT};
    TarnwickButton* cancel = TarnwickButton::Create(frame->gameObject(), "Cancel", "", "Button_Green", {200, -190},
                                                    {360, BUTTON_HEIGHT});
    LocalizeTarnwickButton(cancel, "cancel");

    auto* popup = root->AddComponent<WarningPopup>();
    popup->panel = panel;
    popup->proceedButton = proceed;
    popup->cancelButton = cancel->button;
    return popup;
}

}  // namespace

// Starts from an ordinary TarnwickButton and adds the bar, the audio source and the
// ButtonProgressBar to it. Callers subscribe to OnAction of the returned component, as
// PauseMenu::Start does, and not to the button's onClick, which would skip the hold.
ButtonProgressBar* PauseMenuBuilder::CreateHoldButton(eng::GameObject* parent, const char* name, const char* textKey,
                                                      const char* style, float holdSeconds, float y) {
    TarnwickButton* face = TarnwickButton::Create(parent, name, "", style, {0, y}, {BUTTON_WIDTH, BUTTON_HEIGHT});
    LocalizeTarnwickButton(face, textKey);
    // One line, shrunk to the width where it must: a second line would run into the hold bar.
    for (eng::Label* l : {face->label.Get(), face->labelUnderlay.Get()})
        if (l) l->wrap = false;
    // 480 wide on the 520 wide button, leaving 20 free at each side.
    ProgressBar* bar = ProgressBar::Create(face->gameObject(), "Hold Bar", {}, {BUTTON_WIDTH - 40, 14}, "BarFillWhite");
    eng::RectTransform* barRect = bar->GetComponent<eng::RectTransform>();
    // Anchor and pivot both lie at the bottom centre, so the offset counts up from the button's
    // foot: the bar covers 14 to 28 above it.
    barRect->SetAnchors({0.5f, 0}, {0.5f, 0});
    barRect->pivot = {0.5f, 0};
    barRect->anchoredPosition = {0, 14};
    // The bar lies over the button; its images must let the pointer through, or a press on the bar
    // would miss the button.
    for (auto& image : bar->images)
        if (auto* i = image.Get()) i->raycastTarget = false;
    auto* source = face->gameObject()->AddComponent<eng::AudioSource>();
    // Looped, so the sound can last through a hold longer than the clip.
    source->loop = true;
    auto* hold = face->gameObject()->AddComponent<ButtonProgressBar>();
    hold->duration = holdSeconds;
    hold->progressBar = bar;
    hold->button = face->button;
    hold->audioSource = source;
    return hold;
}

PauseMenu* PauseMenuBuilder::Build(eng::GameObject* hudCanvas) {
    eng::Canvas* canvas = UIFactory::CreateCanvas("Menus", {1920, 1080}, 0.5f, MENU_CANVAS_ORDER);
    eng::GameObject* menus = canvas->gameObject();

    auto* root = UIFactory::CreateStretched(menus, "Pause Menu")->gameObject();
    // On the root and not on the panel: PauseMenu hides the panel in Start, and its Update must go
    // on running to see Escape while the menu is closed.
    auto* menu = root->AddComponent<PauseMenu>();
    auto* panel = UIFactory::CreateStretched(root, "Panel")->gameObject();
    UIFactory::CreateBackdrop(panel, "Backdrop", 0.7f);
    eng::Image* frame = UIFactory::CreateImage(panel, "Frame", "PanelWood", {}, {700, 900});
    Title(frame->gameObject(), "paused", 370);

    // The five buttons stand 125 apart, from 235 down to -265; at 110 high that leaves gaps of 15.
    // Keep the step when adding one, and keep clear of the hint at -370.
    TarnwickButton* resume = TarnwickButton::Create(frame->gameObject(), "Return", "", "Button_Green", {0, 235},
                                                    {BUTTON_WIDTH, BUTTON_HEIGHT});
    LocalizeTarnwickButton(resume, "resume");
    TarnwickButton* settings = TarnwickButton::Create(frame->gameObject(), "Settings", "", "Button_Blue", {0, 110},
                                                      {BUTTON_WIDTH, BUTTON_HEIGHT});
    LocalizeTarnwickButton(settings, "settings");
    TarnwickButton* mainMenu = TarnwickButton::Create(frame->gameObject(), "Main Menu", "", "Button_Gold",
                                                      {0, -15}, {BUTTON_WIDTH, BUTTON_HEIGHT});
    LocalizeTarnwickButton(mainMenu, "main_menu");
    ButtonProgressBar* reset =
        CreateHoldButton(frame->gameObject(), "Reset Progress", "pause_reset_progress", "Button_Red", 2.0f, -140);
    // Last in the column, because PauseMenu hides it when there is no run to abandon, and there it
    // leaves no hole between the other buttons.
    ButtonProgressBar* abandon =
        CreateHoldButton(frame->gameObject(), "Abandon Run", "pause_abandon_run", "Button_Red", 2.0f, -265);
    eng::Label* hint = UIFactory::CreateLabel(frame->gameObject(), "Hold Hint", "", 30, {0, -370}, {600, 50});
    hint->raycastTarget = false;
    hint->color = {1, 1, 1, 0.7f};
    LocalizedText::Bind(hint, "hold_to_confirm");

    // PauseMenu::Start skips an empty pointer without a message, so a control forgotten here would
    // show but do nothing.
    menu->panel = panel;
    menu->returnButton = resume->button;
    menu->settingsButton = settings->button;
    menu->mainMenuButton = mainMenu->button;
    menu->resetProgressButton = reset;
    menu->abandonRunButton = abandon;
    // Over the open menu, under the settings.
    menu->warningPopup = BuildWarningPopup(menus);

    // Without a HUD canvas the menu is still built and returned; Escape can open it, only the
    // button is absent.
    if (hudCanvas) {
        TarnwickButton* pause = TarnwickButton::Create(hudCanvas, "Pause Button", "II", "ButtonRound", {},
                                                       {PAUSE_BUTTON_SIZE, PAUSE_BUTTON_SIZE});
        eng::RectTransform* rt = pause->GetComponent<eng::RectTransform>();
        // Anchored and pivoted at the top right corner, so the negative margins move it inward: it
        // covers 30 to 140 units from both edges, whatever the canvas size.
        rt->SetAnchors({1, 1}, {1, 1});
        rt->pivot = {1, 1};
        rt->anchoredPosition = {-MARGIN, -MARGIN};
        for (eng::Label* l : {pause->label.Get(), pause->labelUnderlay.Get()})
            if (l) {
                l->bold = true;
                l->fontSize = 48;
            }
        menu->pauseButton = pause->button;
    } else {
        eng::Log::Error("Pause menu: no HUD canvas for the pause button");
    }

    // Built last on the shared canvas, which puts the settings above the menu and the warning.
    BuildSettingsMenu(menus);
    return menu;
}

PauseMenu* BuildPauseMenu(eng::GameObject* hudCanvas) { return PauseMenuBuilder::Build(hudCanvas); }
