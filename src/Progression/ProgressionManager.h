#pragma once
#include <vector>

#include "engine/core/SceneSingleton.h"

class Ticket;
struct SymbolData;

// The money goals and their rewards. Tickets ask it whether a card is filled by a fixed list; the
// save manager has it load its state after a load.
class ProgressionManager : public eng::SceneSingleton<ProgressionManager> {
public:
    // A "Day Job" card while "Day Job" is at level 0: the single symbol "Clean".
    static bool CheckGenerateCustomTicket(const Ticket& ticket, std::vector<const SymbolData*>& symbols);
    static void OnBadSymbolScratched();
    void LoadData();
    // A "Final Chance" ticket was bought since the game scene loaded (not saved).
    bool boughtFinalChance = false;
};
