#include "Progression/ProgressionHud.h"

#include "Progression/ProgressionManager.h"
#include "Progression/TicketProgressionManager.h"
#include "UI/LocalizedText.h"
#include "UI/ProgressBar.h"
#include "UI/Ticket Shop/Scripts/ShopTabs.h"
#include "UI/Ticket Shop/Scripts/TicketShop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

using eng::UIFactory;

ProgressionManager* ProgressionHud::Build(eng::GameObject* hudCanvas) {
    auto* progression = eng::GameObject::Create("ProgressionManager")->AddComponent<ProgressionManager>();
    auto* levels =
        eng::GameObject::Create("TicketProgressionManager")->AddComponent<TicketProgressionManager>();
    if (!hudCanvas) {
        eng::Log::Error("Progression HUD: no canvas to put the goal bar on");
        return progression;
    }

    // Top centre: the money label holds the top left and the shop the left fifth, so the middle of
    // the top edge is free at every aspect ratio.
    eng::Image* frame =
        UIFactory::CreateImage(hudCanvas, "Progression", "PanelInset", {}, {BAR_WIDTH + 24, BAR_HEIGHT + 20});
    eng::RectTransform* root = frame->rectTransform();
    root->SetAnchors({0.5f, 1}, {0.5f, 1});
    root->pivot = {0.5f, 1};
    root->anchoredPosition = {0, -TOP_MARGIN};
    frame->color = {0.1f, 0.08f, 0.07f, 0.85f};
    frame->raycastTarget = false;

    ProgressBar* bar = ProgressBar::Create(frame->gameObject(), "Progression Bar", {},
                                           {BAR_WIDTH, BAR_HEIGHT}, "BarFillGold");
    bar->GetComponent<eng::RectTransform>()->Stretch(10);

    eng::Label* label = UIFactory::CreateLabel(frame->gameObject(), "Progression Label", "", 40);
    label->rectTransform()->Stretch(12);
    label->bold = true;
    label->wrap = false;
    label->autoSize = true;
    label->minSize = 20;
    label->maxSize = 40;
    label->raycastTarget = false;
    label->color = eng::Color::White();
    // Non-Latin scripts pick their fallback font through the localization components.
    LocalizedText::Follow(label);

    progression->progressionBar = bar;
    progression->progressionBarLabel = label;

    // The shop panel built on this canvas: its ticket rows show the levels, its upgrades tab is the
    // upgrade shop that the upgrade catalog opens.
    if (TicketShop* shop = hudCanvas->GetComponentInChildren<TicketShop>(true)) levels->ticketShop = shop;
    ShopTabs* tabs = hudCanvas->GetComponentInChildren<ShopTabs>(true);
    eng::Button* upgradesTab = tabs && tabs->buttons.size() > 1 ? tabs->buttons[1].Get() : nullptr;
    if (upgradesTab) {
        progression->upgradeShop = upgradesTab->gameObject();
        upgradesTab->gameObject()->SetActive(false);
    } else {
        eng::Log::Error("Progression HUD: no upgrades tab on the shop panel");
    }
    return progression;
}

ProgressionManager* BuildProgressionHud(eng::GameObject* hudCanvas) {
    return ProgressionHud::Build(hudCanvas);
}
