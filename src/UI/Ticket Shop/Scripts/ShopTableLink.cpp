#include "UI/Ticket Shop/Scripts/ShopTableLink.h"

#include "Player/Player.h"
#include "Save System/SaveData.h"
#include "Tickets/Scripts/TableItem.h"
#include "engine/core/Log.h"

bool ShopTableLink::CanBuyTickets(int count) {
    int onTable = 0;
    if (Player* player = Player::Current())
        for (auto& item : player->TableItems())
            if (item.Get()) ++onTable;
    return onTable + count <= MAX_TICKET_COUNT;
}

void ShopTableLink::ShowTableFullPopup() { eng::Log::Info("Table full"); }

bool ShopTableLink::CanAfford(double amount) {
    SaveData* save = SaveData::Current();
    return save && amount <= save->GetMoney();
}

bool ShopTableLink::TrySubtract(double amount) {
    if (!CanAfford(amount)) return false;
    if (amount != 0) {
        SaveData::Current()->AddMoney(-amount);
        MoneyUpdatedEvent().Invoke();
    }
    return true;
}

void ShopTableLink::SpawnTicket(const std::string& id, std::shared_ptr<eng::Sprite>) {
    eng::Log::Info("Ticket bought: " + id);
}

eng::Subscription ShopTableLink::OnMoneyUpdated(std::function<void()> handler) {
    return MoneyUpdatedEvent().Subscribe(std::move(handler));
}

bool ShopTableLink::DeveloperFreeBuy() { return false; }

void ShopTableLink::TriggerAchievement(const std::string& key) { eng::Log::Info("Achievement: " + key); }

eng::Event<>& ShopTableLink::MoneyUpdatedEvent() {
    static eng::Event<> event;
    return event;
}
