/*
 * Drives the table through three states: hovering over items, holding one, and scratching an
 * opened card. OpenTicket hides the table item and shows its card from a pool keyed by ticket
 * type; HideTicket swaps them back with the card kept, while cashing out and trashing take the
 * item off the table. Items and cards are held by weak references, so code checks that they are
 * alive and not already marked for destruction. Every discard, trashing and start of the scene
 * ends in a check of the purse, and an empty one queues a warning, a Loan card or the end of the
 * run.
 */
#include "Player/Player.h"

#include "Badge Collection/BadgeCollection.h"
#include "Night Market/NightMarket.h"

#include <algorithm>
#include <cmath>

#include "General/AudioManager.h"
#include "General/BigNumFormatter.h"
#include "General/CursorManager.h"
#include "General/GameManager.h"
#include "General/GlobalEvents.h"
#include "General/Helper.h"
#include "General/ItemSpawner.h"
#include "General/StaticData.h"
#include "General/SuperJackpotManager.h"
#include "General/WristProtectionManager.h"
#include "Ending/EndingManager.h"
#include "Loans/LoanPanel.h"
#include "UI/Pause Menu/PauseMenu.h"
#include "UI/Settings/SettingsMenu.h"
#include "Music/MusicManager.h"
#include "Particles/God Rays/ItemUnlockPopup.h"
#include "Perks/PerkManager.h"
#include "Player/PlayerInputHelper.h"
#include "Player/PlayerScratching.h"
#include "Player/PlayerWallet.h"
#include "Prestige/PrestigeManager.h"
#include "Prestige/PrestigePanel.h"
#include "Progression/ProgressionManager.h"
#include "Progression/TicketProgressionManager.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "Table Objects/Scratch Bot/ScratchBot.h"
#include "Table Objects/Subscription Bot/AutoBuyerUI.h"
#include "Table Objects/Subscription Bot/SubscriptionBot.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "Tickets/Scripts/TableItem.h"
#include "Tickets/Scripts/TicketInfoPanel.h"
#include "Tickets/Scripts/Ticket.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "Upgrades/UpgradeShop.h"
#include "UI/Dialogue/DialogueManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/SortingGroup.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Label.h"

namespace {
// Keeps a machine-scratched card and a fresh one of the same type apart in the card pool.
constexpr const char* SCRATCHED_SUFFIX = "_Scratched";

bool PointerOverUI() {
    return eng::EventSystem::IsPointerOverUI();
}
}  // namespace

// ---- queries ----

eng::Vec2 Player::MouseWorldPos() {
    // Without a player the answer is the origin, which cannot be told from a pointer that is
    // really there.
    Player* p = Current();
    return p ? p->mouseWorldPos : eng::Vec2{};
}

bool Player::PanelOverlayActive() {
    Player* p = Current();
    if (p && p->panelOverlayActive) return true;
    if (PauseMenu* pause = PauseMenu::Current(); pause && pause->IsActive()) return true;
    if (SettingsMenu* settings = SettingsMenu::Current(); settings && settings->IsActive()) return true;
    if (PrestigePanel::IsActive()) return true;
    if (BadgeCollection::IsActive() || NightMarket::IsActive()) return true;
    if (AutoBuyerUI::IsActive()) return true;
    return LoanPanel::IsActive();
}

// In Hover mode this is true without any button held.
bool Player::IsScratchInputActive() {
    return PlayerInputHelper::IsMousePressed() ||
           WristProtectionManager::Mode() == WristProtectionMode::Hover;
}

eng::Vec2 Player::ClampToTable(eng::Vec2 p) {
    return {std::clamp(p.x, TABLE_MIN_X, TABLE_MAX_X), std::clamp(p.y, TABLE_MIN_Y, TABLE_MAX_Y)};
}

PlayerScratching* Player::Scratching() const {
    // The assigned reference wins, the scene's current one is the fallback; the result can still
    // be null, so callers check it.
    if (PlayerScratching* s = scratching.Get()) return s;
    return PlayerScratching::Current();
}

PlayerWallet* Player::Wallet() const {
    if (PlayerWallet* w = wallet.Get()) return w;
    return PlayerWallet::Current();
}

int Player::TableItemCount() const {
    // A destroyed item stays reachable until the frame ends, so marked ones are left out;
    // otherwise a slot just freed would still count as taken.
    int n = 0;
    for (const auto& item : tableItems)
        if (TableItem* live = item.Get(); live && !live->IsMarkedForDestroy()) ++n;
    return n;
}

bool Player::IsTicketOpen() const {
    PlayerScratching* s = Scratching();
    return s && s->CurrentTicket.Get();
}

// True once the final winning card is scratched completely. From then on HideTicket refuses to put
// it back.
bool Player::HasEndingStarted() const {
    PlayerScratching* s = Scratching();
    Ticket* t = s ? s->CurrentTicket.Get() : nullptr;
    return t && t->Data() && t->Data()->id == Ticket::FINAL_CHANCE_WIN_ID && t->AllScratched;
}

bool Player::CanBuyTickets(int count) const {
    // Reaching the limit exactly is allowed: with a limit of 50, 48 items leave room for 2 more
    // but not for 3.
    return TableItemCount() + count <= SubscriptionBot::MaxTicketCount();
}

bool Player::TryGetHeldTableItem(TableItem*& item) const {
    item = nullptr;
    if (State != PlayerState::HoldingItem) return false;
    // The held item has no field of its own: while the state is HoldingItem, the hovered item is
    // the held one.
    item = currentHoveredTableItem.Get();
    return item != nullptr;
}

bool Player::IsHoldingItem() const {
    TableItem* item = nullptr;
    return TryGetHeldTableItem(item);
}

eng::Vec2 Player::GetClampedTableItemPos() const {
    return ClampToTable(mouseWorldPos + holdItemOffset);
}

bool Player::IsDoubleClick(float lastClickTime) const {
    // Unscaled time, so slowing or stopping the game clock does not stretch the double-click
    // window.
    return static_cast<float>(eng::Time::unscaledTime()) - lastClickTime <= doubleClickThreshold;
}

bool Player::IsStillClick() const {
    // Compares screen positions, so holdClickPixels must have been set in HoveringStep when the
    // press began.
    return (PlayerInputHelper::MousePos() - holdStartScreenPos).Length() <= holdClickPixels;
}

// Both overloads must build the same key for an item and its card: the card is stored under the
// item's key and looked up by its own when discarded.
std::string Player::PoolKey(const TableItem& item) {
    return item.AutoScratched ? item.Id() + SCRATCHED_SUFFIX : item.Id();
}

std::string Player::PoolKey(const Ticket& ticket) {
    const std::string id = ticket.Data() ? ticket.Data()->id : std::string();
    return ticket.AutoScratched ? id + SCRATCHED_SUFFIX : id;
}

// ---- frame ----

void Player::Start() {
    if (GameManager* gm = GameManager::Current()) gm->IsInMainMenu = false;
    if (GlobalEvents* events = GlobalEvents::Current()) events->OnGameSceneLoaded.Invoke();
    // A run loaded with an empty purse gets its rescue at once, without waiting for the next
    // cash-out.
    CheckDefeat();
}

void Player::Update() {
    // Kept current under panels too: gadgets and the cursor read it.
    const eng::Vec2 screen = PlayerInputHelper::MousePos();
    // The camera is preferred and the scratcher's own conversion is the fallback. With neither,
    // the last known position stays.
    if (eng::Camera* cam = eng::Camera::Main())
        mouseWorldPos = cam->ScreenToWorldPoint(screen);
    else if (PlayerScratching* s = Scratching())
        mouseWorldPos = s->ScreenToWorld(screen);

    PlayerScratching* scratcher = Scratching();
    // Leaves before the state step, so an item held when a panel opens stays held. If the button
    // comes up meanwhile, HoldingStep notices afterwards that it is no longer pressed.
    if (PanelOverlayActive()) {
        if (scratcher) scratcher->SetScratchVolume(0, true);
        return;
    }
    // The card can vanish without HideTicket being called; this brings the player back to the
    // table. The super jackpot and the ending are exempt and may stay in this state without an
    // open card.
    if (State == PlayerState::Scratching && !IsTicketOpen() && !SuperJackpotManager::IsActive() &&
        !EndingManager::IsEnding())
        ChangeState(PlayerState::HoveringItems);

    switch (State) {
        case PlayerState::Scratching:
            if (scratcher) {
                scratcher->UpdateScratching();
                if (CursorManager* cursor = CursorManager::Current())
                    cursor->SetHoveringScratchArea(scratcher->overTicket);
            }
            ClosingInput();
            break;
        case PlayerState::HoldingItem:
            HoldingStep();
            break;
        case PlayerState::HoveringItems:
            HoveringStep();
            break;
    }

    // Clears a hover mark left from scratching, since the scratcher no longer updates it in the
    // other states.
    if (State != PlayerState::Scratching)
        if (CursorManager* cursor = CursorManager::Current(); cursor && cursor->IsHoveringScratchArea())
            cursor->SetHoveringScratchArea(false);
    // Cleared after the state step, so a card opened in that step cannot be hidden before it is
    // over.
    ticketOpenedThisFrame = false;
    // Cleared after ClosingInput has run. A finished card opens on the press itself; its release
    // then still finds the flag set and is not taken for a click beside the card.
    if (TicketOpenedThisPress && !PlayerInputHelper::IsMousePressed()) TicketOpenedThisPress = false;
}

// Picks the topmost item under the pointer. On equal sorting orders the earlier one in the list
// wins, because only a higher order replaces the current choice.
TableItem* Player::FindHoveredItem() const {
    TableItem* best = nullptr;
    int bestOrder = std::numeric_limits<int>::min();
    for (const auto& weak : tableItems) {
        TableItem* item = weak.Get();
        if (!item || item->IsMarkedForDestroy() || !item->HitTest(mouseWorldPos)) continue;
        const int order = item->SortingOrder();
        if (!best || order > bestOrder) {
            best = item;
            bestOrder = order;
        }
    }
    return best;
}

void Player::HoveringStep() {
    TableItem* hovered = FindHoveredItem();
    // Wiggles only when the hovered item changes, not on each frame the pointer rests on it.
    if (hovered != currentHoveredTableItem.Get()) {
        currentHoveredTableItem = hovered;
        if (hovered) hovered->Wiggle();
    }
    // A press that starts on a button or panel belongs to the interface, not to the table.
    if (!hovered || !PlayerInputHelper::WasMousePressedThisFrame() || PointerOverUI()) return;
    // A finished card is never picked up: it opens on the press and shows its result at once.
    if (hovered->AutoScratched) {
        OpenTicket(hovered, true);
        // OpenTicket may refuse or find a custom item, so an open card has to be confirmed before
        // it is used.
        if (IsTicketOpen()) {
            Ticket* ticket = Scratching()->CurrentTicket.Get();
            ticket->AutoScratched = true;
            ticket->Scratch();
        }
        return;
    }
    holdStartPos = mouseWorldPos;
    holdStartScreenPos = PlayerInputHelper::MousePos();
    // The threshold is in world units and becomes pixels by the on-screen length of one unit: 0.1
    // at 100 pixels per unit allows 10 pixels of movement. Without a camera the number is used as
    // pixels directly.
    holdClickPixels = clickToOpenMoveThreshold;
    if (eng::Camera* cam = eng::Camera::Main())
        holdClickPixels *= (cam->WorldToScreenPoint({1, 0}) - cam->WorldToScreenPoint({0, 0})).Length();
    const eng::Vec3 p = hovered->transform().position();
    // Keeps the grabbed point under the pointer, so the item does not jump to be centred on it.
    holdItemOffset = eng::Vec2{p.x, p.y} - mouseWorldPos;
    // Off while held and turned on again at the release.
    hovered->col.enabled = false;
    ChangeState(PlayerState::HoldingItem);
    int order = 1;
    // Each pick-up takes the next higher number, so the item last touched lies above those put
    // down earlier.
    if (ItemSpawner* spawner = ItemSpawner::Current()) order = ++spawner->CurrentSortingOrder;
    hovered->StartHolding(tableItemShadowDist, order);
}

void Player::HoldingStep() {
    TableItem* item = currentHoveredTableItem.Get();
    if (!item || item->IsMarkedForDestroy()) {
        // Taken away while held (the trash can): nothing left to put down.
        currentHoveredTableItem = nullptr;
        ChangeState(PlayerState::HoveringItems);
        return;
    }
    // A press and release inside one frame, or a release the snapshot missed, still ends the hold.
    const bool released =
        PlayerInputHelper::WasMouseReleasedThisFrame() || !PlayerInputHelper::IsMousePressed();
    if (released) {
        item->col.enabled = true;
        // Hardly any movement makes it a click, which opens the item. Anything further is a drag:
        // over the scratch bot the item is offered to it and thrown if not accepted, elsewhere it
        // just stays where it was dropped.
        if (IsStillClick()) {
            OpenTicket(item, true);
            // Refused (a death under way): the hold must still end.
            if (State == PlayerState::HoldingItem) ChangeState(PlayerState::HoveringItems);
        } else {
            if (ScratchBot* bot = ScratchBot::Current(); bot && bot->CheckHover(mouseWorldPos))
                if (!bot->TryAddTicket(item)) bot->ThrowTicket(item);
            ChangeState(PlayerState::HoveringItems);
        }
        AudioManager::Play("cardPlace");
        // Opening a custom item may already have taken it off the table, so it is checked again
        // before being put down.
        if (!item->IsMarkedForDestroy()) item->StopHolding();
    }
    if (!item->IsMarkedForDestroy())
        item->transform().SetPosition(eng::Vec3{ClampToTable(mouseWorldPos + holdItemOffset), 0});
}

void Player::ClosingInput() {
    PlayerScratching* scratcher = Scratching();
    Ticket* ticket = scratcher ? scratcher->CurrentTicket.Get() : nullptr;
    if (!ticket) return;
    // A super-jackpot card cannot be put back by clicking beside it.
    if (ticket->Data() && Ticket::IsSuperJackpotTicket(ticket->Data()->id)) return;
    // Remembered because the release is judged together with the place where the press began.
    if (PlayerInputHelper::WasMousePressedThisFrame()) mousePressStartPos = mouseWorldPos;
    if (!PlayerInputHelper::WasMouseReleasedThisFrame() || TicketOpenedThisPress) return;
    const eng::Rect& bounds = ticket->boundsRect;
    // A card without an outline covers everything: it is put back only by its own buttons.
    const bool hasBounds = bounds.w > 0 && bounds.h > 0;
    const bool endInside = !hasBounds || bounds.Contains(mouseWorldPos);
    const bool startInside = !hasBounds || bounds.Contains(mousePressStartPos);
    // Both ends of the press must lie off the card: a stroke that starts on it and slides over the
    // edge is scratching and must not close it. Releases over the interface do not count either.
    if (!endInside && !startInside && !PointerOverUI()) HideTicket();
}

// ---- opening and closing ----

void Player::SetState(PlayerState state, bool triggerEvent) {
    // The state is stored before the event goes out, so listeners that read State see the new one.
    // With triggerEvent false nobody is told.
    State = state;
    if (triggerEvent) OnStateChanged.Invoke(state);
}

// A dead item or a run that is ending is refused without touching the state, so callers that need
// a card must check IsTicketOpen afterwards. A custom item, or a card that cannot be made, leads
// back to hovering.
void Player::OpenTicket(TableItem* tableItem, bool playOpenSound) {
    if (!tableItem || tableItem->IsMarkedForDestroy()) return;
    if (PrestigeManager::IsDying()) return;
    if (playOpenSound) AudioManager::Play("cardSlide");
    if (AudioManager* audio = AudioManager::Current()) {
        audio->ResetRewardSound();
        audio->ResetLoseSound();
    }
    const std::string id = tableItem->Id();
    // Custom items have no card. Their handler reacts to the opening and decides through
    // removeFromTable whether the item leaves the table.
    if (ProgressionManager::IsCustomTableItem(id)) {
        bool removeFromTable = false;
        if (ProgressionManager* pm = ProgressionManager::Current())
            pm->OnCustomTableItemOpened(id, true, removeFromTable);
        if (removeFromTable) RemoveTableItem(tableItem);
        ChangeState(PlayerState::HoveringItems);
        return;
    }
    PlayerScratching* scratcher = Scratching();
    Ticket* ticket = GetTicketInstance(tableItem, true);
    if (!ticket || !scratcher) {
        ChangeState(PlayerState::HoveringItems);
        return;
    }
    ChangeState(PlayerState::Scratching);
    CurrentActiveTableItem = tableItem;
    // Only hidden: it stays in the item list and keeps its place against the ticket limit until
    // the card is cashed or put back.
    tableItem->gameObject()->SetActive(false);
    scratcher->CurrentTicket = ticket;
    if (auto* group = ticket->GetComponent<eng::SortingGroup>())
        group->sortingOrder = OPEN_TICKET_SORTING_ORDER;
    ticket->GetMult(true);
    // The odds follow luck, perks and loans bought since the card was last shown.
    if (TicketInfoPanel* panel = ticket->infoPanel.Get()) panel->UpdateData(ticket);
    ticket->scratchStrengthTooLowLabelVisible = false;
    // Two guards against closing too early: this one blocks HideTicket until the running update is
    // over, the next covers the rest of the mouse press.
    ticketOpenedThisFrame = true;
    TicketOpenedThisPress = true;
    // Started before OnTicketOpened goes out, so listeners hear of the card after the jackpot has
    // been triggered.
    if (Ticket::IsSuperJackpotTicket(id))
        if (SuperJackpotManager* sj = SuperJackpotManager::Current())
            sj->TriggerSuperJackpotFromSuperTicket();
    OnTicketOpened.Invoke(ticket);
}

Ticket* Player::GetTicketInstance(TableItem* tableItem, bool show) {
    if (!tableItem) return nullptr;
    // Dead cards are dropped first, so the lookup below cannot return one that is about to
    // disappear.
    for (auto it = ticketInstanceDict.begin(); it != ticketInstanceDict.end();) {
        Ticket* t = it->second.Get();
        if (!t || t->IsMarkedForDestroy())
            it = ticketInstanceDict.erase(it);
        else
            ++it;
    }
    const std::string key = PoolKey(*tableItem);
    // The key holds only the type and the scratched mark, so two like items on the table share one
    // card and its scratched state.
    auto found = ticketInstanceDict.find(key);
    if (found != ticketInstanceDict.end()) {
        Ticket* instance = found->second.Get();
        if (show)
            for (auto& [k, weak] : ticketInstanceDict)
                if (Ticket* t = weak.Get()) t->gameObject()->SetActive(t == instance);
        // An existing card keeps its symbols: replaying cached ones would reset a scratched window.
        return instance;
    }
    ItemSpawner* spawner = ItemSpawner::Current();
    Ticket* ticket = spawner ? spawner->SpawnTicket(tableItem->Id()) : nullptr;
    if (!ticket) return nullptr;
    // Copied before the card is stored, so the card's own key matches the one built from the item.
    ticket->AutoScratched = tableItem->AutoScratched;
    // The card's cash-out button and the claim hotkey cash it out as the player's own action.
    eng::Weak<Player> self(this);
    // Holds the player weakly, so a request that comes after the player is gone does nothing.
    ticket->subscriptions += ticket->OnCashOutRequested.Subscribe([self](Ticket* t) {
        if (Player* p = self.Get()) p->CashOutTicket(t, false, true);
    });
    // Hides the other cards before the new one joins the pool, so at most one pooled card is
    // visible.
    if (show)
        for (auto& [k, weak] : ticketInstanceDict)
            if (Ticket* t = weak.Get()) t->gameObject()->SetActive(false);
    ticketInstanceDict[key] = ticket;
    ticket->gameObject()->SetActive(show);
    // Only a newly made card replays the symbols stored with the item, which brings back what it
    // showed before.
    if (!tableItem->CachedSymbols.empty()) ticket->GenerateCustom(tableItem->CachedSymbols);
    return ticket;
}

void Player::HideTicket() {
    // Refused while the update that opened the card is still running, and once the final winning
    // card is fully scratched.
    if (ticketOpenedThisFrame || HasEndingStarted()) return;
    PlayerScratching* scratcher = Scratching();
    Ticket* ticket = scratcher ? scratcher->CurrentTicket.Get() : nullptr;
    // The card is only switched off and stays in the pool, so opening the item again continues
    // where the scratching stopped.
    if (ticket) ticket->gameObject()->SetActive(false);
    if (TableItem* item = CurrentActiveTableItem.Get()) item->gameObject()->SetActive(true);
    CurrentActiveTableItem = nullptr;
    if (scratcher) {
        scratcher->CurrentTicket = nullptr;
        scratcher->SetScratchVolume(0, false);
    }
    AudioManager::Play("cardPlace");
    ChangeState(PlayerState::HoveringItems);
    // Sent last, when no card is open any more. Listeners may receive null if the card was already
    // gone.
    OnTicketClosed.Invoke(ticket);
}

// ---- taking things off the table ----

void Player::CashOutTicket(Ticket* ticket, bool autoClaimed, bool isUserAction) {
    if (!ticket || ticket->IsMarkedForDestroy()) return;
    const std::string id = ticket->Data() ? ticket->Data()->id : std::string();
    PlayerWallet* purse = Wallet();
    double amount = 0;
    if (id == "Loan") {
        const double money = purse ? purse->Money() : 0;
        // Tops the purse up to 5 instead of paying a fixed sum: with 2 in it the card pays 3, with
        // 5 or more it pays nothing.
        amount = money < 5 ? 5 - money : 0;
    } else {
        bool hasJackpot = false;
        amount = ticket->GetValue(&hasJackpot, ticket->AutoScratched, false);
        // A card cashed unseen (the cat, the bot's finished ones) still counts its jackpot.
        if (hasJackpot) ticket->OnJackpot(false);
    }
    if (purse) purse->AddMoney(amount, id);
    if (!autoClaimed) AudioManager::Play("cashOut");
    // Before the discard, because the type is read from the card.
    if (TicketProgressionManager* progression = TicketProgressionManager::Current())
        progression->AddXPToTicket(ticket->Data(), false, ticket->AutoScratched, false);
    if (GlobalEvents* events = GlobalEvents::Current())
        events->OnTicketCashedOut.Invoke(ticket, amount, isUserAction);
    // Read now, as the card may no longer exist after DiscardTicket.
    const bool wasAutoScratched = ticket->AutoScratched;
    // The card's own listeners hear the cash-out last, once it has left the table; its object lives
    // to the end of the frame. Called between frames, a destroy is immediate, so they hear it first.
    const eng::Engine* engine = eng::Engine::Instance();
    const bool destroyDeferred = engine && engine->InFrame();
    if (!destroyDeferred) ticket->OnCashedOut.Invoke();
    // A weak reference shows after the discard whether the card is still there to send its last
    // event.
    eng::Weak<Ticket> cashed(ticket);
    DiscardTicket(ticket, false, isUserAction);
    // Lets the player go through the bot's finished cards one after another. Automatic claims and
    // the final winning card do not open the next one.
    if (!autoClaimed && wasAutoScratched && id != Ticket::FINAL_CHANCE_WIN_ID) OpenNextAutoScratchedTicket();
    if (destroyDeferred)
        if (Ticket* t = cashed.Get()) t->OnCashedOut.Invoke();
}

// Takes the card out of the pool and destroys it. Only a user action also removes the open table
// item and returns to hovering; otherwise item and state are left to the caller.
void Player::DiscardTicket(Ticket* ticket, bool wasTrashed, bool isUserAction) {
    // Asked before the destroy: between frames it is immediate.
    const bool staged = SuperJackpotManager::IsStagedSuperTicket(ticket);
    if (ticket) {
        // Before the destroy, since the perk still reads the card's value.
        if (wasTrashed) PerkManager::OnTicketTrashed(ticket);
        // Only the entry that holds this very card goes: another card may own the key by now.
        auto it = ticketInstanceDict.find(PoolKey(*ticket));
        // The key depends on AutoScratched, which may be set after the card was stored, so a miss
        // is followed by a search for the card itself.
        if (it == ticketInstanceDict.end() || it->second.Get() != ticket)
            it = std::find_if(ticketInstanceDict.begin(), ticketInstanceDict.end(),
                              [ticket](const auto& entry) { return entry.second.Get() == ticket; });
        if (it != ticketInstanceDict.end()) ticketInstanceDict.erase(it);
        eng::GameObject::Destroy(ticket->gameObject());
    }
    if (isUserAction) {
        PlayerScratching* scratcher = Scratching();
        if (staged) {
            // The super ticket staged over an ordinary one has no item of its own: the ordinary
            // ticket's item stays for the restore, which opens it again.
            if (scratcher && scratcher->CurrentTicket.Get() == ticket) {
                scratcher->CurrentTicket = nullptr;
                scratcher->SetScratchVolume(0, false);
                ChangeState(PlayerState::HoveringItems);
            }
        } else {
            if (scratcher) {
                scratcher->CurrentTicket = nullptr;
                scratcher->SetScratchVolume(0, false);
            }
            // The item goes together with its card. Null is accepted, for a card opened without an
            // item.
            RemoveTableItem(CurrentActiveTableItem.Get());
            CurrentActiveTableItem = nullptr;
            ChangeState(PlayerState::HoveringItems);
        }
    }
    // Asked after the item is gone, so the card just cashed does not count as something that could
    // still bring money.
    CheckDefeat();
}

void Player::OpenNextAutoScratchedTicket() {
    ScratchBot* bot = ScratchBot::Current();
    if (!bot) return;
    auto& finished = bot->ScratchedTickets;
    // Items trashed or destroyed since the bot finished them are dropped first, so the last entry
    // is a live one.
    finished.erase(std::remove_if(finished.begin(), finished.end(),
                                  [](const eng::Weak<TableItem>& w) {
                                      return !w.Get() || w.Get()->IsMarkedForDestroy();
                                  }),
                   finished.end());
    if (finished.empty()) return;
    // Takes the entry at the end of the list and opens it without the slide sound.
    OpenTicket(finished.back().Get(), false);
    // Opening can be refused, for example while the run is ending.
    if (!IsTicketOpen()) return;
    Ticket* ticket = Scratching()->CurrentTicket.Get();
    ticket->AutoScratched = true;
    ticket->Scratch();
    ticket->gameObject()->SetActive(true);
}

void Player::RemoveTableItem(TableItem* tableItem) {
    if (!tableItem) return;
    if (ScratchBot* bot = ScratchBot::Current()) {
        auto& finished = bot->ScratchedTickets;
        // Taken off the bot's list too, or OpenNextAutoScratchedTicket could try to open an item
        // that is being removed.
        finished.erase(
            std::remove_if(finished.begin(), finished.end(),
                           [tableItem](const eng::Weak<TableItem>& w) { return w.Get() == tableItem; }),
            finished.end());
    }
    // Expired entries are swept out along the way. The lists are cleaned before the destroy
    // because between frames that takes effect at once.
    tableItems.erase(std::remove_if(tableItems.begin(), tableItems.end(),
                                    [tableItem](const eng::Weak<TableItem>& w) {
                                        return !w.Get() || w.Get() == tableItem;
                                    }),
                     tableItems.end());
    if (currentHoveredTableItem.Get() == tableItem) currentHoveredTableItem = nullptr;
    eng::GameObject::Destroy(tableItem->gameObject());
}

void Player::DropTableItemInTrash(TableItem* tableItem, bool autoTrashed) {
    if (!tableItem || tableItem->IsMarkedForDestroy()) return;
    GlobalEvents* events = GlobalEvents::Current();
    PlayerScratching* scratcher = Scratching();
    Ticket* open = scratcher ? scratcher->CurrentTicket.Get() : nullptr;
    auto it = ticketInstanceDict.find(PoolKey(*tableItem));
    Ticket* instance = it != ticketInstanceDict.end() ? it->second.Get() : nullptr;
    // No card was ever made for this item, so there is no ticket to report: the perk hears null
    // and listeners get the table item instead.
    if (!instance) {
        PerkManager::OnTicketTrashed(nullptr);
        if (events) events->OnTableItemTrashed.Invoke(tableItem);
    } else if (instance != open) {
        // A pooled card that is not open goes with its item, and the perk reads its value before
        // the destroy. If the card is the open one, neither branch runs and it is left alone.
        PerkManager::OnTicketTrashed(instance);
        eng::GameObject::Destroy(instance->gameObject());
        ticketInstanceDict.erase(it);
        if (events) events->OnTicketTrashed.Invoke(instance);
    }
    // Copied because the item is destroyed on the next line while its id is still needed below.
    const std::string id = tableItem->Id();
    RemoveTableItem(tableItem);
    // Automatic trashing must not pull the player out of whatever they are doing.
    if (!autoTrashed) ChangeState(PlayerState::HoveringItems);
    CheckDefeat();
    // Ordinary tickets are finished here. Custom items can be had again: the badge collection
    // through the shop, the others by being dropped back on the table.
    if (!ProgressionManager::IsCustomTableItem(id)) return;
    if (id == "Badge Collection") {
        // Bought again from the upgrade shop.
        if (SaveData* save = SaveData::CurrentOrNull())
            if (auto* upgrade = save->layerOne.upgradeDataDict.Find(id)) upgrade->buyCount = 0;
        // Its row shows it on sale again at once: price, an empty bar, not sold out.
        if (UpgradeShop* shop = UpgradeShop::Current())
            if (ShopPanel* row = shop->GetPanel(id)) {
                row->UpdateAllBought(false, true);
                row->SetLevelProgress(0, 0, false);
                row->CalculatePrice();
            }
        return;
    }
    // The item returns when the dialogue calls back, so the id is captured by value.
    DialogueManager::Queue("trashingStoryItem", false, [id] {
        if (ItemSpawner* spawner = ItemSpawner::Current())
            spawner->SpawnTableItem(id, spawner->GetTableItemSprite(id), true);
    });
}

// ---- bankruptcy ----

bool Player::CanBeScratched(const std::string& id) const {
    // The Loan card can always be scratched, whatever the coin.
    if (id == "Loan") return true;
    StaticData* registry = StaticData::Current();
    const TicketData* data = registry ? registry->ticketData.Find(id) : nullptr;
    // A type without design data counts as scratchable, so a gap in the data does not make the
    // table look empty.
    if (!data) return true;
    const PlayerScratching* scratcher = Scratching();
    if (!scratcher || !scratcher->IsCoinTooWeakFor(*data)) return true;
    // The scratch bot takes what it is at most two steps too weak for.
    ScratchBot* bot = ScratchBot::Current();
    // With a strength of 3 the bot takes hardness 5 (3 - 5 = -2) but not 6. A bot that is not
    // active on the table does not help.
    return bot && bot->gameObject()->activeInHierarchy() &&
           bot->Strength() - ScratchBot::GetTicketHardness(id) >= -2;
}

int Player::ItemsOnTableForBankruptcy() const {
    // Only what can still bring money back counts: a catalog or the badge collection cannot, nor a
    // card neither the coin nor the scratch bot can scratch (a broke player cannot buy a better
    // coin). A broke table holding nothing else must get the lender's Loan card, not a wait for
    // nothing.
    int n = 0;
    for (const auto& weak : tableItems) {
        TableItem* item = weak.Get();
        if (!item || item->IsMarkedForDestroy() || ProgressionManager::IsCustomTableItem(item->Id())) continue;
        // Finished by the bot or in its tray: the bot scratches it, the hand only cashes it.
        if (item->AutoScratched || !item->col.enabled || CanBeScratched(item->Id())) ++n;
    }
    // Saved items still falling back in are on the table as far as the run is concerned.
    if (SaveManager* saves = SaveManager::Current())
        for (const TableItemSave& save : saves->PendingTableItemSaves())
            if (!ProgressionManager::IsCustomTableItem(save.id) && CanBeScratched(save.id)) ++n;
    return n;
}

bool Player::CheckDefeat() {
    SaveData* save = SaveData::CurrentOrNull();
    // Without a save there is no money to judge, so nothing happens.
    if (!save) return false;
    // The run is already ending; a cash-out of the dying table must not ask for a rescue.
    if (PrestigeManager::IsDying()) return false;
    // Judged on the rounded amount: 0.3 rounds to 0 and counts as broke. Once the final chance is
    // bought there is no rescue any more.
    if (Helper::Round(save->layerOne.money) > 0 || ProgressionManager::BoughtFinalChance()) return false;
    GoneBankrupt();
    // Means that the purse is empty, not that something was queued: GoneBankrupt may find a rescue
    // already on its way.
    return true;
}

void Player::GoneBankrupt() {
    SaveData* save = SaveData::CurrentOrNull();
    if (!save) return;
    const size_t loans = save->layerOne.loans.size();
    // Three loans are the limit; going broke after that ends the run instead of bringing another
    // card.
    if (loans >= 3) {
        // Asked for once; again only when the lender hung up because the money came back.
        if (rescuePending &&
            (totalBankruptcyCallEnded || DialogueManager::IsQueuedOrPlaying("totalBankruptcy")))
            return;
        rescuePending = true;
        DialogueManager::Queue("totalBankruptcy", false, [] {
            // Set when the call has ended, which keeps GoneBankrupt from queuing it again during
            // the delay before the death. The player is looked up afresh, since this runs long
            // after the queueing.
            if (Player* player = Player::Current()) player->totalBankruptcyCallEnded = true;
            if (MusicManager* music = MusicManager::Current()) music->FadeOutMusic(0.5f);
            if (Player* player = Player::Current())
                if (ItemUnlockPopup* popup = player->totalBankruptcyPopup.Get())
                    popup->Show(nullptr, player->totalBankruptcyString.GetLocalizedString());
            auto death = [] {
                if (PrestigeManager* prestige = PrestigeManager::Current()) prestige->BankruptcyDeath();
            };
            // The delay leaves time for the popup. Without the event object there is no timer, so
            // the death follows at once.
            if (GlobalEvents* events = GlobalEvents::Current())
                events->CallAfterTime(1.0f, death);
            else
                death();
        });
        // The run ends with this call; the flag stays so no second death is queued.
        return;
    }
    // Given once per run, since the flag lives in the save. The code goes on afterwards, so the
    // usual help is queued behind the warning.
    if (loans == 2 && !save->layerOne.bankruptcyWarningGiven) {
        save->layerOne.bankruptcyWarningGiven = true;
        DialogueManager::Queue("totalBankruptcyWarning", false, nullptr);
    }
    // With something left to scratch or cash the player gets only a talk; an empty table brings
    // the Loan card.
    if (ItemsOnTableForBankruptcy() > 0)
        DialogueManager::Queue("moneyTrouble", true, nullptr);
    else
        SpawnLoanWithDialogue();
}

void Player::SpawnLoanWithDialogue() {
    // CheckDefeat runs after each discard, so several can find the purse empty before the dialogue
    // has played. The flag keeps them from queuing more than one Loan card.
    if (rescuePending) return;
    rescuePending = true;
    eng::Weak<Player> self(this);
    DialogueManager::Queue("bankrupt", false, [self] {
        // Cleared when the card is delivered, so going broke again later can ask for another.
        if (Player* player = self.Get()) player->rescuePending = false;
        if (ItemSpawner* spawner = ItemSpawner::Current())
            spawner->SpawnTableItem("Loan", spawner->GetTableItemSprite("Loan"), true);
    });
}

// ---- loading and notices ----

void Player::LoadData() {
    if (PlayerWallet* purse = Wallet()) {
        // Loading changes the money without a payment, so the label and the listeners are brought
        // up to date by hand.
        purse->UpdateMoneyLabel();
        purse->RaiseMoneyUpdated();
    }
}

void Player::ResetGame() {
    // Cleared before the scene loads again, so the new scene starts from an empty save.
    if (SaveManager* saves = SaveManager::Current()) saves->ClearSave();
    eng::Engine* engine = eng::Engine::Instance();
    if (engine && gameObject()->scene())
        engine->Scenes().LoadScene(gameObject()->scene()->name(), eng::LoadSceneMode::Single);
}

void Player::ShowJackpotPopup(Ticket* ticket) {
    if (eng::Label* count = jackpotPopupJPCountLabel.Get()) {
        const double amount = ticket && ticket->Data() ? PrestigeManager::GetPrestigeCurrencyAmountForTicket(
                                                             *ticket->Data(), false)
                                                       : 0;
        // Without a ticket or its data the label shows an amount of 0.
        count->SetText("+" + BigNumFormatter::ToFormattedString(amount));
    }
    if (ItemUnlockPopup* popup = jackpotPopup.Get()) popup->Show(nullptr, jackpotString.GetLocalizedString());
}

void Player::ShowTableFullPopup() {
    eng::Label* label = tableFullLabel.Get();
    if (!label) return;
    eng::GameObject* go = label->gameObject();
    go->SetActive(true);
    // Ends a fade still running from an earlier call, which would otherwise dim the label again
    // and switch it off too early.
    eng::Tweens::Kill(label);
    label->color.a = 1;
    // Finishes an earlier punch first, so the new one starts from the resting scale and repeated
    // calls do not leave the label enlarged.
    eng::Tweens::Complete(&go->transform());
    eng::Tweens::PunchScale(go->transform(), eng::Vec2{1, 1} * tableFullLabelBounceScale,
                            tableFullLabelBounceDuration, 10, 1);
    // The fade may outlast the label, so its callbacks check a weak reference each time.
    eng::Weak<eng::Label> weak(label);
    eng::Tweens::Fade([weak] { return weak.Get() ? weak.Get()->color : eng::Color{}; },
                      [weak](eng::Color c) {
                          if (eng::Label* l = weak.Get()) l->color = c;
                      },
                      0, tableFullLabelFadeDuration)
        .SetDelay(tableFullLabelFadeDelay)
        .SetTarget(label, label)
        .OnComplete([weak] {
            // Switched off once fully faded; the next call makes it active and opaque again.
            if (eng::Label* l = weak.Get()) l->gameObject()->SetActive(false);
        });
}
