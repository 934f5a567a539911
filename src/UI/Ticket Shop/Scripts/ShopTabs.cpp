/*
 * Shows the page of the picked tab, hides the others and recolours the buttons to match. A button
 * and its page are paired by having the same index. Start hooks the clicks and then selects
 * startingTab, so both vectors must be filled before it runs.
 */
#include "UI/Ticket Shop/Scripts/ShopTabs.h"

#include "Perks/PerkManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

void ShopTabs::SetPanelActive(int index) {
    activeTab_ = index;
    // An index that fits no page, such as -1, switches the live pages off.
    for (size_t i = 0; i < panels.size(); ++i)
        if (eng::GameObject* p = panels[i].Get()) p->SetActive(static_cast<int>(i) == index);
    for (size_t i = 0; i < buttons.size(); ++i) {
        eng::Button* b = buttons[i].Get();
        if (!b) continue;
        if (eng::Graphic* g = b->GetComponent<eng::Graphic>())
            g->color = static_cast<int>(i) == index ? selectedColor : unselectedColor;
    }
    // The strip is part of the tickets tab, and only for players who own the perk.
    if (eng::GameObject* strip = multiBuyPanel.Get())
        strip->SetActive(index == 0 && PerkManager::TryGetActivePerk(PerkType::ShoppingSpree));
}

void ShopTabs::Start() {
    for (size_t i = 0; i < buttons.size(); ++i)
        if (eng::Button* b = buttons[i].Get()) {
            // Captured by value, as i moves on with the loop.
            const int index = static_cast<int>(i);
            subscriptions += b->onClick.Subscribe([this, index] { SetPanelActive(index); });
        }
    SetPanelActive(startingTab);
}
