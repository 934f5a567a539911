#include "Prestige/PrestigeManager.h"

bool PrestigeManager::IsDying() { return false; }

void PrestigeManager::Death(bool, bool, bool, std::function<void()>, bool) {}

void PrestigeManager::BankruptcyDeath() { ++bankruptcyDeaths; }
