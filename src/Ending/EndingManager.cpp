#include "Ending/EndingManager.h"

bool EndingManager::IsEnding() {
    return false;
}

float EndingManager::GetFinalChanceWinChance() {
    return 0.0f;
}
