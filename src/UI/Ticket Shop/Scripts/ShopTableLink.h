#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"

namespace eng {
class Sprite;
}

// What the shops need of the table and the wallet, in one place: room for tickets, paying, putting
// a bought ticket on the table, and hearing about money changes. Each answers safely when the
// scene lacks the object it asks (no wallet: nothing is affordable; no player: the table is empty).
class ShopTableLink {
public:
    static bool CanBuyTickets(int count);
    static void ShowTableFullPopup();
    static bool CanAfford(double amount);
    static bool TrySubtract(double amount);
    // Throws a bought ticket onto the table from above; a null sprite takes the spawner's table look.
    static void SpawnTicket(const std::string& id, std::shared_ptr<eng::Sprite> sprite);
    // Runs `handler` after every change of the run's money (empty without a wallet).
    [[nodiscard]] static eng::Subscription OnMoneyUpdated(std::function<void()> handler);
    // Developer tools on and Shift + Ctrl held: a purchase without payment.
    static bool DeveloperFreeBuy();
    // Grants through the achievement tracker.
    static void TriggerAchievement(const std::string& key);
};
