#pragma once
#include <string>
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

    // Ids of the custom table items besides the act catalogs.
    std::vector<std::string> customTableItems{"Upgrade Catalog", "Badge Collection"};
    // A "Final Chance" ticket was bought since the game scene loaded (not saved).
    bool boughtFinalChance = false;

    // Act catalogs ("Act ... Catalog") and the listed items: opened, not scratched.
    static bool IsCustomTableItem(const std::string& id);
    static bool BoughtFinalChance();
    // Until the rewards are built, opening one keeps it on the table.
    void OnCustomTableItemOpened(const std::string& id, bool showPopup, bool& removeFromTable);
    // Earned money feeds the current goal.
    static void OnMoneyEarned(double amount);
};
