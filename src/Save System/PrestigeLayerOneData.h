#pragma once
#include <optional>
#include <string>
#include <vector>

#include "General/OrderedMap.h"
#include "Loans/LoanGroupSave.h"
#include "Save System/TicketProgressionData.h"
#include "Save System/UpgradeSaveData.h"
#include "Tickets/Scripts/TableItemSave.h"

class StaticData;

// The run layer of the save: everything a new run starts afresh.
class PrestigeLayerOneData {
public:
    double money;
    float timeSpentInThisPrestige = 0;
    OrderedMap<std::string, TicketProgressionData> ticketProgressionDict;
    OrderedMap<std::string, UpgradeSaveData> upgradeDataDict;
    std::vector<std::string> tableItems;  // obsolete form of tableItemSaves; emptied by the repair
    std::vector<TableItemSave> tableItemSaves;
    std::vector<std::string> jackpotsGotten;
    std::vector<std::string> superJackpotsGotten;
    double lastUnlockedProgressionGoal = 0;
    double totalMoneyEarnedThisProgressionGoal = 0;
    std::vector<std::string> claimedCustomTableItems;
    bool firstTicketOpened = false;
    std::vector<LoanGroupSave> loans;
    bool bankruptcyWarningGiven = false;
    bool initializedChallenge = false;
    bool initializedPerks = false;
    int machineTier = 0;
    int machineFeedCount = 0;
    float machineProcessingTimeLeft = 0;
    int souls = 0;
    std::optional<std::string> lastTicketUnlocked;  // never set; kept because stored files carry it
    float electricFanChargeLeft = 0;
    bool fanPaused = false;
    float eggTimerChargeLeft = 0;
    bool mundoDead = false;
    bool trashCanDead = false;
    bool boughtScratchOff = false;

    // Empty maps: a bare run layer, as a new run makes it before the next load fills the maps.
    PrestigeLayerOneData();
    // A run layer with a record for every ticket and upgrade id of the registry, in table order.
    static PrestigeLayerOneData Fresh(const StaticData* registry);
    // Adds the records the registry has and the maps lack (keeps records of ids the registry no longer has).
    void AddMissingRecords(const StaticData* registry);

    template <class Io>
    void Fields(Io& io) {
        io("money", money);
        io("timeSpentInThisPrestige", timeSpentInThisPrestige);
        io("ticketProgressionDict", ticketProgressionDict);
        io("upgradeDataDict", upgradeDataDict);
        io("tableItems", tableItems);
        io("tableItemSaves", tableItemSaves);
        io("jackpotsGotten", jackpotsGotten);
        io("superJackpotsGotten", superJackpotsGotten);
        io("lastUnlockedProgressionGoal", lastUnlockedProgressionGoal);
        io("totalMoneyEarnedThisProgressionGoal", totalMoneyEarnedThisProgressionGoal);
        io("claimedCustomTableItems", claimedCustomTableItems);
        io("firstTicketOpened", firstTicketOpened);
        io("loans", loans);
        io("bankruptcyWarningGiven", bankruptcyWarningGiven);
        io("initializedChallenge", initializedChallenge);
        io("initializedPerks", initializedPerks);
        io("machineTier", machineTier);
        io("machineFeedCount", machineFeedCount);
        io("machineProcessingTimeLeft", machineProcessingTimeLeft);
        io("souls", souls);
        io("lastTicketUnlocked", lastTicketUnlocked);
        io("electricFanChargeLeft", electricFanChargeLeft);
        io("fanPaused", fanPaused);
        io("eggTimerChargeLeft", eggTimerChargeLeft);
        io("mundoDead", mundoDead);
        io("trashCanDead", trashCanDead);
        io("boughtScratchOff", boughtScratchOff);
    }
};
