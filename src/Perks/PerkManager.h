#pragma once
#include <string>
#include <vector>

#include "Perks/PerkData.h"
#include "Perks/PerkType.h"
#include "Tickets/Scripts/SymbolChance.h"
#include "engine/core/SceneSingleton.h"

class Ticket;
struct TicketData;
struct SymbolData;

// The skill tree's perks for the current run: which are active, and what they change of the symbol
// weights, a ticket's payout factor, experience and level caps. Bought nodes are switched on when the
// manager is created (the save is loaded by then); the set lives as long as the game scene.
//
// The queries are static so that tickets work in scenes without a perk manager: they answer as if no
// perk were active.
class PerkManager : public eng::SceneSingleton<PerkManager> {
public:
    float superLuckyPerkBadSymbolChance = 250;
    float superLuckyPerkGoodSymbolChance = 750;
    // Active perks in activation order: the record (null when the design data lacks it) and the
    // count passed at activation. The strength always comes from the save's buy count, not that count.
    struct ActivePerk {
        PerkType type;
        const PerkData* data;
        int count;
    };
    std::vector<ActivePerk> activePerks;
    // The working list of the last symbol-weight query, reused so that generating a card does not
    // build it afresh.
    std::vector<SymbolChance> symbols;

    // True, with its record (may be null), when the perk is active in this scene.
    static bool TryGetActivePerk(PerkType type, const PerkData** data = nullptr);
    // Switches a perk on with its record from the design data (a miss logs and leaves it on without
    // one), then hands out what it grants: a gadget shown and counted bought, the booster counts.
    // Switching on an active perk only stores the new count.
    void ActivatePerk(PerkType type, int count);
    // The same with a record the caller already has (null: none).
    void ActivatePerk(PerkType type, int count, const PerkData* data);
    void DeactivatePerk(PerkType type);
    // Every perk off, the last switched on first.
    void DeactivateAllPerks();

    // Raises the run's bought count of an upgrade to at least `count`, never lowers it; the upgrade
    // shop's replay after a load turns the count into the upgrade's effect.
    static void SetUpgradeStartingCount(const std::string& id, int count);

    // The strength of a perk: value x times bought, a percentage when the description says "%".
    static float GetPerkValue(const PerkData* data);

    // The symbol weights a ticket draws with: its luck column, the Day Job rules and the super-ticket
    // rules; entries of weight 0 or less left out. A fresh list in the type's symbol order.
    static std::vector<SymbolChance> GetSymbolChances(const Ticket& ticket);
    // The weight of a symbol in the working list; a missing id logs and answers 0.
    float GetChance(const std::string& symbolID) const;
    // A missing id logs and changes nothing.
    void SetChance(const std::string& symbolID, float chance);
    // The super-jackpot chance symbol for a ticket type that has had its jackpot this run.
    static bool TryGetSuperJackpotChanceChance(const std::string& ticketID, int slotCount,
                                               SymbolChance& chance);
    // The one super-jackpot chance record ("SuperJPC_Generic") of a ticket type, made on first need
    // and kept for the program's life: slots, counts and restored cards hold it by identity.
    static const SymbolData* SuperJackpotChanceSymbol(const std::string& ticketID);
    // The perks' factor on a ticket's payout, in single precision; at least 1.
    static float GetTicketMult(const Ticket& ticket);
    // Experience of one ticket: `xp` times the factors of the active experience perks, each strength
    // cut to a whole number first. A perk without its record leaves the count as it is.
    static int GetTicketXP(const TicketData& data, int xp, bool wasTrashed, bool autoScratched);
    // A ticket type's level cap: 10, more with Experienced, none for "Day Job" with PlateMaster5000.
    static int GetTicketMaxLevel(const std::string& ticketID);
    // Every trashed ticket (null: a table item without an opened ticket). With Recycling, a ticket
    // whose revealed symbols are worth something still gives its type experience, as trashed.
    static void OnTicketTrashed(Ticket* ticket);

    void Awake() override;
    void Start() override;

private:
    // What a perk hands out when switched on.
    void Grant(PerkType type, const PerkData* data);
    // Builds the weights into `list`; with a manager it is the manager's own working list.
    static void FillSymbolChances(const Ticket& ticket, std::vector<SymbolChance>& list);
};
