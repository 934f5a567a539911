#include "Challenges/ChallengeManager.h"

#include "Save System/SaveData.h"

bool ChallengeManager::IsSymbolHiddenUntilScratched() {
    return false;
}

std::string ChallengeManager::QuestionMarkSprite() {
    ChallengeManager* cm = Current();
    return cm ? cm->questionMarkSymbol : std::string("QuestionMark");
}

bool ChallengeManager::CantUseTrashCan() {
    if (!SaveData::HasSaveFileLoaded()) return false;
    const SaveData* save = SaveData::Current();
    if (!save || !save->activeChallenge) return false;
    return *save->activeChallenge == "Zero waste" || *save->activeChallenge == "Hard mode";
}
