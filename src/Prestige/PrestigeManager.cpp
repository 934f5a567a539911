#include "Prestige/PrestigeManager.h"

bool PrestigeManager::IsDying() {
    return false;
}
