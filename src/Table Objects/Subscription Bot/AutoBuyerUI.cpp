/*
 * Fills the ticket chooser with entries and passes the picked ticket to the subscription bot.
 * InitUI makes the entries once from the shop's rows, Refresh later only switches them on or off,
 * and Show runs both before the panel appears. A click on an entry sets the bot's ticket, null for
 * the first entry, and closes the chooser.
 */
#include "Table Objects/Subscription Bot/AutoBuyerUI.h"

#include "General/StaticData.h"
#include "Table Objects/Subscription Bot/AnimatedUIPanel.h"
#include "Table Objects/Subscription Bot/AutoBuyerSubPanel.h"
#include "Table Objects/Subscription Bot/SubscriptionBot.h"
#include "Tickets/Scripts/TicketData.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "UI/Ticket Shop/Scripts/TicketShop.h"
#include "engine/core/GameObject.h"

// Reads the panel's own active flag, which an animated Hide clears only at its end. The bot
// therefore stays paused through the closing animation.
bool AutoBuyerUI::IsActive() {
    AutoBuyerUI* chooser = Current();
    eng::GameObject* p = chooser ? chooser->panel.Get() : nullptr;
    return p && p->activeSelf();
}

void AutoBuyerUI::Start() {
    InitUI();
}

void AutoBuyerUI::InitUI() {
    if (built_) return;
    built_ = true;
    // The no-ticket entry comes first and is kept in firstPanel, so that Refresh can leave it
    // shown.
    firstPanel = SpawnSubPanel(nullptr, true);
    TicketShop* shop = TicketShop::Current();
    StaticData* registry = StaticData::Current();
    if (!shop || !registry) return;
    for (const auto& weak : shop->shopPanelList) {
        ShopPanel* row = weak.Get();
        if (!row) continue;
        const TicketData* data = registry->GetTicketData(row->Data.id);
        if (!data) continue;
        // Locked rows get an entry too, only hidden; Refresh can then reveal it after an unlock
        // without building anything.
        SpawnSubPanel(data, !row->IsLocked);
    }
}

AutoBuyerSubPanel* AutoBuyerUI::SpawnSubPanel(const TicketData* data, bool show) {
    eng::GameObject* parent = subPanelParent.Get() ? subPanelParent.Get() : gameObject();
    // The assigned factory wins; the entry's own template serves when none is set.
    AutoBuyerSubPanel* entry = subPanelPrefab ? subPanelPrefab(parent) : AutoBuyerSubPanel::Create(parent);
    if (!entry) return nullptr;
    entry->UpdateData(data);
    entry->gameObject()->SetActive(show);
    eng::Weak<AutoBuyerUI> self(this);
    subscriptions += entry->OnClicked.Subscribe([self](AutoBuyerSubPanel* clicked) {
        if (AutoBuyerUI* chooser = self.Get()) chooser->OnSubPanelClicked(clicked);
    });
    subPanels.emplace_back(entry);
    return entry;
}

void AutoBuyerUI::Show() {
    // Show can come before Start; building here first means Refresh has entries to work on.
    InitUI();
    Refresh();
    if (AnimatedUIPanel* animated = animatedPanel.Get())
        animated->Show();
    else if (eng::GameObject* p = panel.Get())
        p->SetActive(true);
}

void AutoBuyerUI::Refresh() {
    TicketShop* shop = TicketShop::Current();
    for (const auto& weak : subPanels) {
        AutoBuyerSubPanel* entry = weak.Get();
        if (!entry || entry == firstPanel.Get()) continue;
        const TicketData* data = entry->Ticket();
        // An entry whose row cannot be found is hidden just like a locked one.
        ShopPanel* row = shop && data ? shop->GetPanel(data->id) : nullptr;
        const bool show = row && !row->IsLocked;
        if (entry->gameObject()->activeSelf() != show) entry->gameObject()->SetActive(show);
    }
}

void AutoBuyerUI::Hide() {
    if (AnimatedUIPanel* animated = animatedPanel.Get())
        animated->Hide(false);
    else if (eng::GameObject* p = panel.Get())
        p->SetActive(false);
}

// The choice is stored before the panel closes, so the bot already has its ticket when the closing
// animation ends and Update lets it run.
void AutoBuyerUI::OnSubPanelClicked(AutoBuyerSubPanel* entry) {
    if (SubscriptionBot* bot = SubscriptionBot::Current())
        bot->SetCurrentTicket(entry ? entry->Ticket() : nullptr);
    Hide();
}
