/*
 * Chooses which of three pointer hints to show by looking at the save document and the table, not
 * by counting steps. StartUp decides whether the tutorial runs at all and, if so, subscribes to
 * the game's events. Buying, opening or closing a ticket leads through UpdateFrom to UpdateState,
 * which works out the fitting hint afresh and hands it to ShowHint. Revealing a slot records the
 * step in the save document, and from then on UpdateState reports completion and the remaining
 * handlers drop out.
 */
#include "Onboarding/OnboardingManager.h"

#include <algorithm>

#include "General/GlobalEvents.h"
#include "General/WristProtectionPopup.h"
#include "Onboarding/OnboardingHint.h"
#include "Player/Player.h"
#include "Player/PlayerScratching.h"
#include "Save System/SaveData.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "Tickets/Scripts/TableItem.h"
#include "Tickets/Scripts/Ticket.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "UI/Ticket Shop/Scripts/TicketShop.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

void OnboardingManager::Start() {
    StartRoutine(StartUp());
}

eng::Routine OnboardingManager::StartUp() {
    SaveData* save = SaveData::Current();
    // A player without a record of the first ticket is no new player the tutorial can follow.
    const TicketProgressionData* progress = save ? save->GetTicketProgressionData(FIRST_TICKET_ID) : nullptr;
    if (!progress) {
        eng::Log::Warning("Onboarding stays off: no progression record of " + std::string(FIRST_TICKET_ID));
        co_return;
    }
    // Either value is enough to leave: level 1 with 0 xp still ends here. Nothing is subscribed
    // yet, so IsListening stays false.
    if (progress->xp > 0 || progress->level > 0) co_return;

    if (TicketShop* shop = TicketShop::Current())
        bought = shop->OnTicketBought.Subscribe([this](const std::string&) { UpdateFrom(bought); });
    if (Player* player = Player::Current()) {
        opened = player->OnTicketOpened.Subscribe([this](Ticket*) { UpdateFrom(opened); });
        closed = player->OnTicketClosed.Subscribe([this](Ticket*) { UpdateFrom(closed); });
    }
    if (GlobalEvents* hub = GlobalEvents::Current()) {
        // The handler leaves currentHint set. A later UpdateState that picks the same hint returns
        // early in ShowHint, so the pointer does not come back in the middle of scratching.
        scratched = hub->OnScratchedSlot.Subscribe([this](SymbolSlot* slot) {
            // A fresh coating's first measure is no scratch (its edges may already count as clear).
            if (slot && slot->ScratchPercentage < slot->StartScratchPercentage) return;
            if (OnboardingHint* hint = currentHint.Get()) hint->Hide();
        });
        // The slot and the ticket are ignored: a window revealed on any ticket ends the tutorial.
        revealed = hub->OnSymbolSlotRevealed.Subscribe([this](SymbolSlot*, Ticket*) {
            // Recorded before UpdateState runs, so that call already takes the completed branch
            // and picks no new hint.
            CompleteOnboardingStep(SCRATCH_TICKET_STEP);
            scratched.Reset();
            revealed.Reset();
            bool allCompleted = false;
            UpdateState(allCompleted);
        });
    }
    // The handlers already listen during this frame; the popup's state and the table are read
    // after it.
    co_await eng::NextFrame();
    // The input-mode popup asks first; its choice calls UpdateState.
    auto* popup =
        eng::Engine::Instance() ? eng::Engine::Instance()->FindFirst<WristProtectionPopup>() : nullptr;
    if (popup && popup->PopupActive) co_return;
    bool allCompleted = false;
    UpdateState(allCompleted);
}

// `handler` is the subscription whose event is running. Each one therefore ends at its own next
// event after completion, not all together.
void OnboardingManager::UpdateFrom(eng::Subscription& handler) {
    bool allCompleted = false;
    UpdateState(allCompleted);
    if (allCompleted) handler.Reset();
}

// The tests run from the earliest stage to the latest: no first ticket asks to buy, an open ticket
// asks to scratch, otherwise the ticket must be opened. Since nothing is remembered between calls,
// closing a ticket unscratched leads back from the scratch hint to the open hint.
void OnboardingManager::UpdateState(bool& allCompleted) {
    if (OnboardingStepCompleted(SCRATCH_TICKET_STEP)) {
        allCompleted = true;
        return;
    }
    allCompleted = false;
    Player* player = Player::Current();
    TableItem* firstTicket = nullptr;
    if (player)
        for (auto& weak : player->TableItems())
            if (TableItem* item = weak.Get(); item && item->Id() == FIRST_TICKET_ID) {
                firstTicket = item;
                break;
            }
    if (!firstTicket) {
        eng::GameObject* row = nullptr;
        if (TicketShop* shop = TicketShop::Current())
            if (ShopPanel* panel = shop->GetPanel(FIRST_TICKET_ID)) row = panel->gameObject();
        if (!row) eng::Log::Error("Could not find shop row with ID: " + std::string(FIRST_TICKET_ID));
        ShowHint(buyTicketHint.Get(), row);
        return;
    }
    // `player` needs no check here: firstTicket can only have been found through it.
    PlayerScratching* scratching = player->Scratching();
    // The open ticket's id is not compared, so another ticket being open also gets the scratch
    // hint once the first ticket is among the table items.
    if (Ticket* open = scratching ? scratching->CurrentTicket.Get() : nullptr) {
        ShowHint(scratchTicketHint.Get(), open->gameObject());
        return;
    }
    ShowHint(openTicketHint.Get(), firstTicket->gameObject());
}

void OnboardingManager::ShowHint(OnboardingHint* hint, eng::GameObject* target) {
    if (!hint) {
        eng::Log::Error("Could not find onboarding hint to show");
        return;
    }
    // The comparison is by hint, not by target: asking for the current hint again neither restarts
    // it nor moves it to a new target.
    if (currentHint.Get() == hint) return;
    if (OnboardingHint* shown = currentHint.Get()) shown->Hide();
    currentHint = hint;
    hint->Show(target);
}

void OnboardingManager::CompleteOnboardingStep(const std::string& id) {
    SaveData* save = SaveData::Current();
    if (!save) {
        eng::Log::Error("Could not complete onboarding step " + id + ": no save document");
        return;
    }
    auto& steps = save->completedOnboardingSteps;
    // The id is added once, so completing a step again leaves the list as it is.
    if (std::find(steps.begin(), steps.end(), id) == steps.end()) steps.push_back(id);
}

// Without a save document the step counts as not completed.
bool OnboardingManager::OnboardingStepCompleted(const std::string& id) {
    const SaveData* save = SaveData::Current();
    if (!save) return false;
    const auto& steps = save->completedOnboardingSteps;
    return std::find(steps.begin(), steps.end(), id) != steps.end();
}

OnboardingManager* OnboardingManager::Build(eng::GameObject* hud) {
    eng::RectTransform* root = eng::UIFactory::CreateStretched(hud, "Onboarding");
    auto* manager = root->gameObject()->AddComponent<OnboardingManager>();
    manager->buyTicketHint = OnboardingHint::Create(root->gameObject(), "BuyTicketHint");
    manager->openTicketHint = OnboardingHint::Create(root->gameObject(), "OpenTicketHint");
    manager->scratchTicketHint = OnboardingHint::Create(root->gameObject(), "ScratchTicketHint");
    return manager;
}
