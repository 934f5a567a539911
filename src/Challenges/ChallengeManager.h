#pragma once
#include <string>

#include "engine/core/SceneSingleton.h"

// The active challenge's rules. Without a challenge symbols show as they are.
class ChallengeManager : public eng::SceneSingleton<ChallengeManager> {
public:
    // The registry sprite shown in place of a hidden symbol.
    std::string questionMarkSymbol = "QuestionMark";

    static bool IsSymbolHiddenUntilScratched();
    // "Zero waste" and "Hard mode" runs throw nothing away: the trash can refuses.
    static bool CantUseTrashCan();
    static std::string QuestionMarkSprite();
};
