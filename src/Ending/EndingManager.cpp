#include "Ending/EndingManager.h"

bool EndingManager::IsEnding() {
    EndingManager* e = Current();
    return e && e->isEnding;
}

float EndingManager::GetFinalChanceWinChance() { return 0.0f; }
