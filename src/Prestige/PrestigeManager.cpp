#include "Prestige/PrestigeManager.h"

bool PrestigeManager::IsDying() {
    PrestigeManager* p = Current();
    return p && p->isDying;
}

void PrestigeManager::Death(bool, bool, bool, std::function<void()>, bool) {}

void PrestigeManager::BankruptcyDeath() { ++bankruptcyDeaths; }

double PrestigeManager::GetPrestigeCurrencyAmountForTicket(const TicketData&, bool) { return 0; }
