/*
 * Builds the bot in the world and its ticket chooser on a canvas of its own. Both are put together
 * while switched off, so that no component wakes with references unset. The chooser's root is then
 * switched on with its panel hidden, whereas the bot is returned inactive for the caller to show.
 * Nothing links the two directly: they find each other through their Current() singletons.
 */
#include "Table Objects/Subscription Bot/SubscriptionBotBuilder.h"

#include "Table Objects/Subscription Bot/AnimatedUIPanel.h"
#include "Table Objects/Subscription Bot/AutoBuyerSubPanel.h"
#include "Table Objects/Subscription Bot/AutoBuyerUI.h"
#include "Table Objects/Subscription Bot/SubscriptionBot.h"
#include "UI/LocalizedText.h"
#include "engine/anim/AnimationSet.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteAssets.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

namespace {
constexpr const char* FOLDER = "Subscription Bot";
constexpr int SORTING_ORDER = -100;
// Drawn 1 x 1 unit; it stands in the column right of the table with the machine below it.
constexpr float SCALE = 0.85f;
// The ticket art is drawn 4 x 5.6 units; the bot's window shows it 0.3 units wide.
constexpr float WINDOW_SCALE = 0.075f;
// Over the table's HUD with the other full-screen panels, under the reward popups.
constexpr int CHOOSER_CANVAS_ORDER = 100;
constexpr float PANEL_WIDTH = 1760;
constexpr float PANEL_HEIGHT = 960;
const eng::Color CREAM = eng::Color::FromRGBA8(0xFF, 0xF4, 0xDC);

AutoBuyerUI* BuildChooser() {
    eng::Canvas* canvas =
        eng::UIFactory::CreateCanvas("Ticket Chooser", {1920, 1080}, 0.5f, CHOOSER_CANVAS_ORDER);
    eng::GameObject* root = canvas->gameObject();
    // Built switched off so the chooser wakes with every reference in place.
    root->SetActive(false);
    eng::Image* backdrop = eng::UIFactory::CreateBackdrop(root, "Backdrop", 0.6f);
    eng::Image* frame =
        eng::UIFactory::CreateImage(root, "Chooser Panel", "PanelWood", {}, {PANEL_WIDTH, PANEL_HEIGHT});
    eng::GameObject* panel = frame->gameObject();
    // Centred at y 405 and 90 high, the title ends at 360, which is 40 units above the top of the
    // entries' area at 320.
    eng::Label* title = eng::UIFactory::CreateLabel(panel, "Title", "Choose a subscription", 60,
                                                    {0, PANEL_HEIGHT / 2 - 75}, {1200, 90});
    title->bold = true;
    title->wrap = false;
    title->color = CREAM;
    LocalizedText::Bind(title, "auto_buyer_title");

    eng::RectTransform* grid =
        eng::UIFactory::CreateRect(panel, "Entries", {0, -50}, {PANEL_WIDTH - 120, PANEL_HEIGHT - 220});
    auto* layout = grid->gameObject()->AddComponent<eng::GridLayoutGroup>();
    // Matches ENTRY_WIDTH and ENTRY_HEIGHT in AutoBuyerSubPanel.cpp. The picture's inset is worked
    // out from those, so change both together.
    layout->cellSize = {150, 200};
    layout->spacing = {18, 22};
    layout->constraint = eng::GridLayoutGroup::Constraint::FixedColumnCount;
    // Ten cells of 150 with nine gaps of 18 span 1662 units of the panel's 1760. Three rows take
    // 644 of the area's 740 units of height; a fourth would need 866.
    layout->constraintCount = 10;
    layout->childAlignment = eng::TextAnchor::UpperCenter;

    // Sits on the root, as the chooser does, because the panel is switched off between uses. No
    // off-screen anchor is given, so the panel scales in.
    auto* animated = root->AddComponent<AnimatedUIPanel>();
    animated->panel = panel;
    animated->panelTransform = frame->rectTransform();
    // Handed over at its full alpha, which AnimatedUIPanel reads as the target of the fade before
    // setting it to 0.
    animated->blackBG = backdrop;
    // AutoBuyerUI::IsActive reads this flag; a panel left on would count as an open chooser and
    // hold the bot paused.
    panel->SetActive(false);

    auto* chooser = root->AddComponent<AutoBuyerUI>();
    chooser->panel = panel;
    chooser->subPanelParent = grid->gameObject();
    chooser->subPanelPrefab = [](eng::GameObject* parent) { return AutoBuyerSubPanel::Create(parent); };
    chooser->animatedPanel = animated;
    root->SetActive(true);
    return chooser;
}

}  // namespace

SubscriptionBot* BuildSubscriptionBot(eng::Vec2 position) {
    eng::GameObject* obj = eng::GameObject::Create("Subscription Bot");
    // Stays off on return; nothing in this function switches it on again.
    obj->SetActive(false);
    obj->transform().SetPosition(eng::Vec3{position, 0});
    obj->transform().localScale = {SCALE, SCALE};
    auto* body = obj->AddComponent<eng::SpriteRenderer>();
    body->sprite = eng::SpriteAssets::Find(FOLDER, "SubBot_0");
    body->sortingOrder = SORTING_ORDER;
    auto* cycle = obj->AddComponent<eng::Animator>();
    cycle->SetAnimationSet(eng::AnimationSet::Load(FOLDER, "SubscriptionBot"));
    // Holds the cycle still until the bot's SetPaused gives it a speed.
    cycle->speed = 0;

    eng::GameObject* window = eng::GameObject::Create("Ticket Window", obj);
    window->transform().localPosition = {0, 0.07f, 0};
    // The window is a child of the bot, so both scales apply: 4 x 0.075 x 0.85 makes the ticket
    // 0.255 units wide in the world.
    window->transform().localScale = {WINDOW_SCALE, WINDOW_SCALE};
    auto* ticket = window->AddComponent<eng::SpriteRenderer>();
    // One step above the body, so the ticket is drawn over it.
    ticket->sortingOrder = SORTING_ORDER + 1;

    auto* bot = obj->AddComponent<SubscriptionBot>();
    bot->animator = cycle;
    bot->ticketImage = ticket;
    bot->noTicketSprite = eng::SpriteAssets::Find(FOLDER, "NoTicket");
    ticket->sprite = bot->noTicketSprite;
    // Local units, which WorldRect multiplies by the object's scale: the click area is 0.85 x 0.85
    // in the world, centred on the bot.
    bot->boxCollider.size = {1.0f, 1.0f};
    // The result is not kept, since the bot reaches the chooser through AutoBuyerUI::Current().
    BuildChooser();
    return bot;
}
