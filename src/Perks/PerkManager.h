#pragma once
#include <string>
#include <utility>
#include <vector>

#include "Perks/PerkData.h"
#include "Perks/PerkType.h"
#include "Tickets/Scripts/SymbolChance.h"
#include "engine/core/SceneSingleton.h"

class Ticket;
struct TicketData;
struct SymbolData;

// The skill tree's perks for the current run. The queries are static so that tickets work in scenes
// without a perk manager: they answer as if no perk were active.
class PerkManager : public eng::SceneSingleton<PerkManager> {
public:
    float superLuckyPerkBadSymbolChance = 250;
    float superLuckyPerkGoodSymbolChance = 750;
    // Active perks: the record (may be null) and the count passed at activation.
    struct ActivePerk {
        PerkType type;
        const PerkData* data;
        int count;
    };
    std::vector<ActivePerk> activePerks;

    static bool TryGetActivePerk(PerkType type, const PerkData** data = nullptr);
    void ActivatePerk(PerkType type, int count, const PerkData* data = nullptr);
    void DeactivatePerk(PerkType type);

    // The strength of a perk: value x times bought, a percentage when the description says "%".
    static float GetPerkValue(const PerkData* data);

    // The symbol weights a ticket draws with: its luck column, the Day Job rules and the super-ticket
    // rules; entries of weight 0 or less left out. A fresh list in the type's symbol order.
    static std::vector<SymbolChance> GetSymbolChances(const Ticket& ticket);
    // The super-jackpot chance symbol for a ticket type that has had its jackpot this run.
    static bool TryGetSuperJackpotChanceChance(const std::string& ticketID, int slotCount,
                                               SymbolChance& chance);
    // The perks' factor on a ticket's payout; at least 1.
    static float GetTicketMult(const Ticket& ticket);
    // Experience of one ticket: `xp` times the factors of the active experience perks, each strength
    // cut to a whole number first. A perk without its record leaves the count as it is.
    static int GetTicketXP(const TicketData& data, int xp, bool wasTrashed, bool autoScratched);
    // A ticket type's level cap: 10, more with Experienced, none for "Day Job" with PlateMaster5000.
    static int GetTicketMaxLevel(const std::string& ticketID);
    // The Recycling perk hears every trashed ticket (null: a table item without an opened ticket).
    static void OnTicketTrashed(Ticket*) {}
};
