/*
 * Keeps the chosen purchase quantity and answers price and count questions from it. A click or a
 * digit key ends in OnButtonPressed, which repaints the buttons, stores the count and has both
 * shops refresh. The static functions read the count from the current panel, so callers need no
 * pointer to it.
 */
#include "UI/MultiBuyPanel.h"

#include <array>

#include "General/Helper.h"
#include "Perks/PerkManager.h"
#include "UI/MultiBuyButton.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "UI/Ticket Shop/Scripts/TicketShop.h"
#include "Upgrades/UpgradeShop.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

double MultiBuyPanel::GetPrice(int currentCount, int maxBuyCount, double basePrice, float priceIncrease) {
    if (maxBuyCount - currentCount <= 0) return 0;
    return Helper::GetPrice(basePrice, priceIncrease, currentCount);
}

double MultiBuyPanel::GetPrice(double basePrice) {
    return MultiBuyCount() * basePrice;
}

// With 10 selected, 95 owned and a cap of 100, 10 is not below the 5 left, so 5 is returned; at
// the cap the result is 0.
int MultiBuyPanel::GetBuyCount(bool isUpgrade, int currentCount, int maxCount) {
    if (isUpgrade) return 1;
    const int count = MultiBuyCount();
    if (maxCount <= 0 || count < maxCount - currentCount) return count;
    return maxCount - currentCount;
}

int MultiBuyPanel::MultiBuyCount() {
    MultiBuyPanel* p = Current();
    return p ? p->multiBuyCount : 1;
}

void MultiBuyPanel::Show() {
    if (eng::GameObject* p = panel.Get()) p->SetActive(true);
    for (auto& weak : shopTransforms) {
        eng::RectTransform* rt = weak.Get();
        // Only the top edge moves. With y 0, height delta -40, pivot 0.5 and a top of 100, bottom
        // is 20, the new delta -120 and the new y -40, which still gives a bottom of 20.
        if (!rt) continue;
        // The top offset of a stretched rectangle: its top edge sits that far below the parent's.
        const float bottom = rt->anchoredPosition.y - rt->sizeDelta.y * rt->pivot.y;
        const float top = -ticketShopRectTop;
        rt->sizeDelta.y = top - bottom;
        rt->anchoredPosition.y = bottom + rt->sizeDelta.y * rt->pivot.y;
    }
}

bool MultiBuyPanel::IsShown() const {
    eng::GameObject* p = panel.Get();
    return p && p->activeInHierarchy();
}

void MultiBuyPanel::OnButtonPressed(MultiBuyButton* pressed) {
    if (!pressed) return;
    for (auto& weak : buttons)
        if (MultiBuyButton* b = weak.Get()) b->SetSelected(b == pressed);
    // Stored before the shops refresh, so that a count or price they ask for here already follows
    // the new selection.
    multiBuyCount = pressed->BuyCount();
    if (TicketShop* shop = TicketShop::Current()) shop->UpdatePanelsCanAfford();
    if (UpgradeShop* shop = UpgradeShop::Current()) shop->OnMoneyUpdated();
}

void MultiBuyPanel::Start() {
    for (auto& weak : buttons)
        if (MultiBuyButton* b = weak.Get())
            subscriptions +=
                b->OnButtonClicked.Subscribe([this](MultiBuyButton* clicked) { OnButtonPressed(clicked); });
    // The look follows the count the run starts with, whatever the scene marked.
    for (auto& weak : buttons)
        if (MultiBuyButton* b = weak.Get()) b->SetSelected(b->BuyCount() == multiBuyCount);
    // The perk is looked up once, here; showing the selector later takes a call to Show.
    if (PerkManager::TryGetActivePerk(PerkType::ShoppingSpree))
        Show();
    else if (eng::GameObject* p = panel.Get())
        p->SetActive(false);
}

void MultiBuyPanel::Update() {
    if (!IsShown() || !PerkManager::TryGetActivePerk(PerkType::Hotkeys)) return;
    static constexpr std::array<eng::Key, 4> KEYS{eng::Key::Num1, eng::Key::Num2, eng::Key::Num3,
                                                  eng::Key::Num4};
    // One selection per frame: if several keys go down together, the lowest digit wins.
    for (size_t i = 0; i < KEYS.size(); ++i) {
        if (!eng::Input::GetKeyDown(KEYS[i])) continue;
        // A key without a button of its own does nothing.
        if (i < buttons.size()) OnButtonPressed(buttons[i].Get());
        return;
    }
}
