/*
 * Static bridge between the shops and the player, wallet, item spawner and input of the running
 * scene. The scene objects are looked up at the time of the call and no pointer is kept, so a
 * scene change needs no reset here. A missing wallet refuses payment, and a missing spawner logs
 * an error and drops the ticket.
 */
#include "UI/Ticket Shop/Scripts/ShopTableLink.h"

#include "Achievements/AchievementManager.h"
#include "General/DebugTools.h"
#include "General/ItemSpawner.h"
#include "Player/Player.h"
#include "Player/PlayerWallet.h"
#include "Table Objects/Subscription Bot/SubscriptionBot.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

bool ShopTableLink::CanBuyTickets(int count) {
    if (Player* player = Player::Current()) return player->CanBuyTickets(count);
    // Without a player the request alone is measured against the limit: with a limit of 10, a
    // count of 10 passes and 11 does not.
    return count <= SubscriptionBot::MaxTicketCount();
}

void ShopTableLink::ShowTableFullPopup() {
    if (Player* player = Player::Current()) player->ShowTableFullPopup();
}

bool ShopTableLink::CanAfford(double amount) {
    PlayerWallet* wallet = PlayerWallet::Current();
    return wallet && wallet->CanAfford(amount);
}

bool ShopTableLink::TrySubtract(double amount) {
    PlayerWallet* wallet = PlayerWallet::Current();
    // False covers both a missing wallet and a refused payment, so the caller must not deliver on
    // it.
    return wallet && wallet->TrySubtract(amount);
}

void ShopTableLink::SpawnTicket(const std::string& id, std::shared_ptr<eng::Sprite> sprite) {
    ItemSpawner* spawner = ItemSpawner::Current();
    if (!spawner) {
        eng::Log::Error("No item spawner: the bought ticket \"" + id + "\" is lost");
        return;
    }
    if (!sprite) sprite = spawner->GetTableItemSprite(id);
    spawner->SpawnTableItem(id, std::move(sprite), /*flyDownFromTop*/ true);
}

eng::Subscription ShopTableLink::OnMoneyUpdated(std::function<void()> handler) {
    PlayerWallet* wallet = PlayerWallet::Current();
    // An empty subscription lets callers add the result to their bag without a check.
    if (!wallet) return {};
    return wallet->OnMoneyUpdated.Subscribe(std::move(handler));
}

bool ShopTableLink::DeveloperFreeBuy() {
    if (!DebugTools::DebugToolsEnabled()) return false;
    const bool ctrl = eng::Input::GetKey(eng::Key::LeftCtrl) || eng::Input::GetKey(eng::Key::RightCtrl);
    const bool shift = eng::Input::GetKey(eng::Key::LeftShift) || eng::Input::GetKey(eng::Key::RightShift);
    return ctrl && shift;
}

void ShopTableLink::TriggerAchievement(const std::string& key) { AchievementManager::TriggerAchievement(key); }
