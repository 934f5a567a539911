#include "Challenges/ChallengeManager.h"

bool ChallengeManager::IsSymbolHiddenUntilScratched() {
    return false;
}

std::string ChallengeManager::QuestionMarkSprite() {
    ChallengeManager* cm = Current();
    return cm ? cm->questionMarkSymbol : std::string("QuestionMark");
}
