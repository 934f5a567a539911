/*
 * Assembles the menu scene from three canvases, stacked by sorting order: the menu itself at 100,
 * the popups and credits at 250 and the settings at 300. Build creates the MainMenuManager first,
 * then the widgets through the helpers above it, and at the end stores the widgets in the
 * manager's fields. The helpers do layout and text; what a press does is left to the manager.
 */
#include "UI/Main Menu/MainMenuBuilder.h"

#include "Table Objects/The Machine/TarnwickButton.h"
#include "UI/Credits/CreditsBuilder.h"
#include "UI/Credits/CreditsMenu.h"
#include "UI/LocalizedText.h"
#include "UI/Main Menu/MainMenuManager.h"
#include "UI/Popup.h"
#include "UI/Settings/SettingsMenuBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/render/Palette.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIFactory.h"

using eng::UIFactory;

namespace {

// The step is measured from centre to centre, so buttons 118 high and 138 apart leave gaps of 20.
constexpr float BUTTON_WIDTH = 560;
constexpr float BUTTON_HEIGHT = 118;
constexpr float BUTTON_STEP = 138;

// A push button with an icon on the left of its localized label; both sink with the press.
TarnwickButton* MenuButton(eng::GameObject* parent, const char* name, const char* key, const char* style,
                           const char* icon, eng::Vec2 pos, eng::Vec2 size, float textSize) {
    TarnwickButton* b = TarnwickButton::Create(parent, name, "", style, pos, size);
    // The icon follows the button's height and sits 26 units in from the left edge. For 560 x 118
    // it is 66.08 wide with its centre at -280 + 26 + 33.04 = -220.96.
    const float iconSize = size.y * 0.56f;
    const float iconX = -size.x / 2 + 26 + iconSize / 2;
    // Text and shadow are treated alike so that they stay aligned.
    for (eng::Label* l : {b->label.Get(), b->labelUnderlay.Get()}) {
        if (!l) continue;
        l->autoSize = true;
        l->minSize = 20;
        l->maxSize = textSize;
        l->bold = true;
        eng::RectTransform* rt = l->rectTransform();
        // The label gives up the icon's width plus 80 units: 560 - 66.08 - 80 = 413.92 for a main
        // button.
        rt->sizeDelta = {size.x - iconSize - 80, size.y - 20};
        // Added to x rather than assigned, which keeps the offset between the text and its shadow.
        // A main button's label moves right by 43.04, which leaves about 24 units between the icon
        // and the label's box.
        rt->anchoredPosition.x += (iconSize + 20) / 2;
        LocalizedText::BindNow(l, key);
    }
    // The icon hangs under the content object rather than the button's root, because the content
    // is what moves when the face is pushed.
    if (eng::RectTransform* content = b->content.Get()) {
        eng::Image* image =
            UIFactory::CreateImage(content->gameObject(), "Icon", icon, {iconX, 4}, {iconSize, iconSize});
        image->preserveAspect = true;
        image->raycastTarget = false;
    }
    return b;
}

// Pins a rect to a single anchor point and leaves its size alone. The position is written last
// because it is measured from the anchor to the pivot, so both have to be in place for it to mean
// what the caller intends. The rect is returned so that calls can be nested around its creation.
eng::RectTransform* Anchored(eng::RectTransform* rt, eng::Vec2 anchor, eng::Vec2 pivot, eng::Vec2 pos) {
    rt->SetAnchors(anchor, anchor);
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    return rt;
}

void BuildBackdrop(eng::GameObject* canvas) {
    eng::Image* felt = UIFactory::CreateImage(canvas, "Backdrop", "MainMenuBackdrop");
    felt->rectTransform()->Stretch(0);
    felt->raycastTarget = false;
    // The lamp over the middle of the table.
    eng::Image* lamp = UIFactory::CreateImage(canvas, "Lamp", "Glow", {0, 40}, {1500, 1500});
    lamp->color = eng::Palette::FELT_LIGHT;
    lamp->color.a = 0.55f;
    lamp->raycastTarget = false;
    // The scattered cards keep their shape on any screen: they hang off the side edges.
    for (bool left : {true, false}) {
        eng::Image* cards =
            UIFactory::CreateImage(canvas, left ? "Cards Left" : "Cards Right",
                                   left ? "MainMenuCardsLeft" : "MainMenuCardsRight", {}, {420, 760});
        cards->preserveAspect = true;
        cards->raycastTarget = false;
        // The pivots are mirrored: a quarter of the 420-unit width, 105 units, lies beyond the
        // screen's edge on either side, and the rest shows.
        Anchored(cards->rectTransform(), {left ? 0.0f : 1.0f, 0.5f}, {left ? 0.25f : 0.75f, 0.5f}, {0, -20});
    }
}

// The game's name under its emblem, at the top of the screen.
eng::GameObject* BuildTitle(eng::GameObject* canvas) {
    // The height of 330 is the emblem's 180 plus the name's 150, so one pinned to the top and the
    // other to the bottom meet without overlapping. Change the three together.
    eng::RectTransform* title =
        Anchored(UIFactory::CreateRect(canvas, "Title", {}, {1100, 330}), {0.5f, 1}, {0.5f, 1}, {0, -16});
    eng::Image* emblem =
        UIFactory::CreateImage(title->gameObject(), "Emblem", "MainMenuEmblem", {}, {270, 180});
    emblem->preserveAspect = true;
    emblem->raycastTarget = false;
    Anchored(emblem->rectTransform(), {0.5f, 1}, {0.5f, 1}, {0, 0});
    // The shadow is made first so that the gold copy, made after it, lies on top; it sits 5 units
    // to the right and 7 down.
    for (bool shadow : {true, false}) {
        eng::Label* name = UIFactory::CreateLabel(title->gameObject(), shadow ? "Name Shadow" : "Name",
                                                  "Scratch Table", 124, {}, {1100, 150});
        name->bold = true;
        name->raycastTarget = false;
        name->color = shadow ? eng::Palette::OUTLINE : eng::Palette::GOLD_LIGHT;
        Anchored(name->rectTransform(), {0.5f, 0}, {0.5f, 0}, {shadow ? 5.0f : 0.0f, shadow ? -7.0f : 0.0f});
    }
    return title->gameObject();
}

// Fills the general popup with the consent texts and adds the icon and the switch to its frame.
// The popup is returned and the switch comes back through `toggleOut`, because the manager needs
// both. The popup's panel must exist, as it is used without a check, while each of its labels may
// be absent.
Popup* BuildConsentPopup(eng::GameObject* canvas, eng::Toggle*& toggleOut) {
    Popup* popup = Popup::Create(canvas, "Data Consent Popup");
    eng::GameObject* frame = popup->panel.Get()->Find("Frame");
    if (eng::Label* title = popup->titleLabel.Get()) {
        title->bold = true;
        LocalizedText::BindNow(title, "consent_title");
    }
    if (eng::Label* description = popup->descriptionLabel.Get()) {
        // Moved right to make room for the icon: the text spans -210 to 390 across, and the icon,
        // 150 wide around -300, ends at -225.
        description->rectTransform()->anchoredPosition = {90, 80};
        description->rectTransform()->sizeDelta = {600, 250};
        description->fontSize = 34;
        description->autoSize = true;
        description->minSize = 20;
        description->maxSize = 34;
        LocalizedText::BindNow(description, "consent_description");
    }
    if (eng::Label* button = popup->buttonLabel.Get()) {
        button->autoSize = true;
        button->minSize = 20;
        button->maxSize = 40;
        button->bold = true;
        LocalizedText::BindNow(button, "continue");
    }
    eng::Image* icon = UIFactory::CreateImage(frame, "Icon", "ConsentIcon", {-300, 80}, {150, 150});
    icon->preserveAspect = true;
    icon->raycastTarget = false;

    eng::Image* row = UIFactory::CreateImage(frame, "Consent", "PanelInset", {0, -90}, {760, 100});
    // The label spans -350 to 250 within the row and the switch 284 to 356, so they stay 34 units
    // apart.
    eng::Label* label = UIFactory::CreateLabel(row->gameObject(), "Label", "", 32, {-50, 0}, {600, 80});
    label->color = eng::Palette::OUTLINE;
    label->alignment = eng::Label::Align::Left;
    label->autoSize = true;
    label->minSize = 18;
    label->maxSize = 32;
    LocalizedText::BindNow(label, "settings_analytics");
    toggleOut = UIFactory::CreateToggle(row->gameObject(), "Toggle", {320, 0}, {72, 72});
    return popup;
}

}  // namespace

MainMenuManager* MainMenuBuilder::Build() {
    eng::Canvas* menuCanvas = UIFactory::CreateCanvas("Main Menu", {1920, 1080}, 0.5f, MENU_CANVAS_ORDER);
    eng::GameObject* canvas = menuCanvas->gameObject();
    auto* menu = canvas->AddComponent<MainMenuManager>();

    BuildBackdrop(canvas);
    eng::GameObject* title = BuildTitle(canvas);

    // The buttons: a column in the middle, a little below the centre, under the title.
    eng::RectTransform* panel =
        UIFactory::CreateRect(canvas, "Buttons", {0, -150}, {BUTTON_WIDTH, 4 * BUTTON_STEP});
    struct Entry {
        const char* name;
        const char* key;
        const char* style;
        const char* icon;
    };
    // The order here fixes both the place in the column and the index in `buttons`, which the
    // wiring at the end relies on.
    const Entry entries[] = {{"Play", "main_menu_play", "Button_Green", "MenuIcon_Play"},
                             {"Settings", "settings", "Button_Blue", "MenuIcon_Settings"},
                             {"Credits", "main_menu_credits", "Button_Gold", "MenuIcon_Credits"},
                             {"Quit", "quit_game", "Button_Red", "MenuIcon_Quit"}};
    eng::Button* buttons[4] = {};
    for (int i = 0; i < 4; ++i) {
        // Centres four rows on the panel: i = 0 to 3 gives 207, 69, -69 and -207, with Play at the
        // top. The 1.5 is half of the last index, so another number of rows needs another value,
        // and a different panel height too.
        const float y = (1.5f - i) * BUTTON_STEP;
        const Entry& e = entries[i];
        // Play gets the larger text limit, 56 against 46 for the others.
        buttons[i] = MenuButton(panel->gameObject(), e.name, e.key, e.style, e.icon, {0, y},
                                {BUTTON_WIDTH, BUTTON_HEIGHT}, i == 0 ? 56 : 46)
                         ->button.Get();
    }
    // Where the column comes from on the first launch: straight below, off the screen.
    eng::RectTransform* outside =
        UIFactory::CreateRect(canvas, "Buttons Outside Screen", {0, -1400}, {10, 10});

    // The links, small in the bottom left corner.
    eng::RectTransform* links =
        Anchored(UIFactory::CreateRect(canvas, "Links", {}, {340, 330}), {0, 0}, {0, 0}, {36, 30});
    TarnwickButton* community = MenuButton(links->gameObject(), "Community", "main_menu_community",
                                           "Button_Blue", "MenuIcon_Community", {0, -110}, {320, 96}, 36);
    // The makers' names are passed as plain text with no key, so they read the same in every
    // language.
    TarnwickButton* cobbleton = TarnwickButton::Create(links->gameObject(), "Cobbleton", "Cobbleton",
                                                       "Button_Gold", {0, 0}, {320, 90});
    TarnwickButton* halvenor = TarnwickButton::Create(links->gameObject(), "Halvenor", "Halvenor",
                                                      "Button_Gold", {0, 110}, {320, 90});

    // The consent popup and the credits share this canvas, above the menu's own and below the
    // settings.
    eng::Canvas* popupCanvas =
        UIFactory::CreateCanvas("Main Menu Popups", {1920, 1080}, 0.5f, POPUP_CANVAS_ORDER);
    eng::Toggle* consentToggle = nullptr;
    Popup* consent = BuildConsentPopup(popupCanvas->gameObject(), consentToggle);

    // The credits receive the title, the button column and the links, so these three have to be
    // built before them.
    CreditsMenu* credits = CreditsBuilder::BuildMainMenuCredits(
        popupCanvas->gameObject(), {title, panel->gameObject(), links->gameObject()});

    eng::Canvas* settingsCanvas = UIFactory::CreateCanvas("Menus", {1920, 1080}, 0.5f, SETTINGS_CANVAS_ORDER);
    SettingsMenu* settings = BuildSettingsMenu(settingsCanvas->gameObject());
    (void)settings;
    // There is no save in play on the menu to export, nor one to put an import into.
    if (eng::GameObject* saveButton =
            settingsCanvas->gameObject()->Find("Settings Menu/Panel/Frame/Save Data"))
        saveButton->SetActive(false);

    // From here on the manager gets its widgets. The indices follow the table of entries: 0 play,
    // 1 settings, 2 credits, 3 quit; reordering the table without changing these lines would swap
    // what the buttons do.
    menu->dataConsentPopup = consent;
    menu->playButton = buttons[0];
    menu->settingsButton = buttons[1];
    menu->creditsButton = buttons[2];
    menu->quitButton = buttons[3];
    menu->discordButton = community->button;
    menu->cobbletonButton = cobbleton->button;
    menu->halvenorButton = halvenor->button;
    menu->buttonsPanel = panel;
    menu->buttonsOutsideScreen = outside;
    menu->credits = credits;
    menu->dataCollectionConsentToggle = consentToggle;
    return menu;
}
