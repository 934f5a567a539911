#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"

namespace eng {
class Sprite;
}

// What the shops need of the table and the wallet, in one place: room for tickets, paying, putting
// a bought ticket on the table, and hearing about money changes.
//
// ADAPTER: the table controller, the wallet and the spawner are being built alongside the shop. Until
// they land, this answers from the save document (money) and the player's item list (room), and a
// bought ticket is only logged. Replace the bodies in ShopTableLink.cpp when they arrive; callers do
// not change.
class ShopTableLink {
public:
    // The table's item limit for every purchase.
    static constexpr int MAX_TICKET_COUNT = 200;

    static bool CanBuyTickets(int count);
    static void ShowTableFullPopup();
    static bool CanAfford(double amount);
    static bool TrySubtract(double amount);
    // Throws a bought ticket onto the table from above.
    static void SpawnTicket(const std::string& id, std::shared_ptr<eng::Sprite> sprite);
    // Runs `handler` after every change of the run's money.
    [[nodiscard]] static eng::Subscription OnMoneyUpdated(std::function<void()> handler);
    // Developer tools on and Shift + Ctrl held: a purchase without payment.
    static bool DeveloperFreeBuy();
    static void TriggerAchievement(const std::string& key);

    // Raised by the adapter's own payments (until the wallet raises its event).
    static eng::Event<>& MoneyUpdatedEvent();
};
