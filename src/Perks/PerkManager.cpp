/*
 * Turns the skill-tree nodes held in the save into active perks, and answers what those perks do
 * to a ticket's odds, payout, experience and level cap. Awake replays the purchases through
 * ActivatePerk, which lists each perk and hands it to Grant for gadgets and starting upgrade
 * counts; Start then pays the one-time allowance. The static queries look a perk up in the current
 * manager's list and read its strength from the save at the moment of the call, so a changed buy
 * count shows at once. GetSymbolChances leaves its result in the manager's working list, which
 * GetChance and SetChance then read and change.
 */
#include "Perks/PerkManager.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "General/Helper.h"
#include "General/OrderedMap.h"
#include "General/StaticData.h"
#include "Player/Player.h"
#include "Player/PlayerWallet.h"
#include "Prestige/PrestigePanel.h"
#include "Progression/TicketProgressionManager.h"
#include "Save System/SaveData.h"
#include "Table Objects/Egg Timer/EggTimer.h"
#include "Table Objects/Fan/Fan.h"
#include "Table Objects/Mundo/Mundo.h"
#include "Table Objects/Scratch Bot/ScratchBot.h"
#include "Table Objects/Spell Book/SpellBook.h"
#include "Table Objects/Subscription Bot/SubscriptionBot.h"
#include "Tickets/Scripts/SymbolData.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "Tickets/Scripts/TableItem.h"
#include "Tickets/Scripts/Ticket.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {
constexpr const char* DAY_JOB = "Day Job";
constexpr int BASE_MAX_LEVEL = 10;
// Below this much scratched beyond its starting share a window counts as left alone.
constexpr float UNSCRATCHED_SHARE = 0.02f;
// A floor the purse is raised to in Start, not a fixed sum handed out.
constexpr double ALLOWANCE_MONEY = 100;

// Unset and set-but-empty both mean that no challenge is running.
bool ChallengeActive(const SaveData& save) {
    return save.activeChallenge && !save.activeChallenge->empty();
}

// Shows a gadget that waits hidden on the table. One missing from the scene is reported by the
// upgrade replay of the count raised with it, so it is not reported twice here.
template <class T>
void ShowGadget() {
    if (T* gadget = T::Current()) gadget->gameObject()->SetActive(true);
}

// The pointer leads into the list itself, so it holds only until entries are added or the list is
// cleared.
SymbolChance* FindChance(std::vector<SymbolChance>& list, const std::string& symbolID) {
    for (SymbolChance& c : list)
        if (c.data && c.data->id == symbolID) return &c;
    return nullptr;
}

// The run's record of a ticket type, read quietly: a type without one counts as new.
const TicketProgressionData* Progress(const std::string& ticketID) {
    SaveData* save = SaveData::CurrentOrNull();
    return save ? save->layerOne.ticketProgressionDict.Find(ticketID) : nullptr;
}

// The strength of an active perk, or nothing when it is off or has no record.
bool ActiveValue(PerkType type, float& value) {
    // On false `value` is left as it was. GetTicketMult shares one variable between its checks, so
    // a strength may be read only after this has returned true.
    const PerkData* data = nullptr;
    if (!PerkManager::TryGetActivePerk(type, &data) || !data) return false;
    value = PerkManager::GetPerkValue(data);
    return true;
}
}  // namespace

void PerkManager::Awake() {
    SaveData* save = SaveData::CurrentOrNull();
    if (!save) return;
    StaticData* registry = StaticData::Current();
    const bool challenge = ChallengeActive(*save);
    // The save keys its nodes by display name, so the perk type is converted once here to compare
    // with the ids in the loop.
    const std::string challengesID = Helper::EnumToDisplayName(PerkType::Challenges);
    // Copied first: a grant may touch the save, and the loop must not walk a changing map.
    std::vector<std::pair<std::string, int>> bought(save->boughtPrestigeUpgrades.begin(),
                                                    save->boughtPrestigeUpgrades.end());
    for (const auto& [id, times] : bought) {
        // A challenge run plays with the challenges node alone.
        if (challenge && id != challengesID) continue;
        // The tree never stores a node bought 0 times; such an entry would hand out a gadget for free.
        if (times <= 0) continue;
        const PerkData* record = registry ? registry->GetPerkData(id) : nullptr;
        if (!record) continue;
        // The buy count goes along as the stored count only; GetPerkValue reads the strength from
        // the save again.
        ActivatePerk(record->type, times, record);
    }
}

void PerkManager::Start() {
    SaveData* save = SaveData::CurrentOrNull();
    if (!save || save->layerOne.initializedPerks) return;
    // Set before the perk is even looked for, so the allowance is considered once per run: loading
    // the same run again, or switching Allowance on later, pays nothing.
    save->layerOne.initializedPerks = true;
    if (!TryGetActivePerk(PerkType::Allowance)) return;
    PlayerWallet* wallet = PlayerWallet::Current();
    if (!wallet) {
        eng::Log::Error("Allowance: no wallet in the scene to top up");
        return;
    }
    const double money = wallet->Money();
    // A purse of 30 receives 70; one of 100 or more receives nothing.
    if (money < ALLOWANCE_MONEY) wallet->AddMoney(ALLOWANCE_MONEY - money, "Reward");
}

bool PerkManager::TryGetActivePerk(PerkType type, const PerkData** data) {
    // Cleared before anything can fail, so a caller that reuses its pointer never sees the record
    // of an earlier query.
    if (data) *data = nullptr;
    PerkManager* pm = Current();
    if (!pm) return false;
    for (const ActivePerk& p : pm->activePerks) {
        if (p.type != type) continue;
        if (data) *data = p.data;
        // True even when the stored record is null; whoever needs the strength must test both, as
        // ActiveValue does.
        return true;
    }
    return false;
}

void PerkManager::ActivatePerk(PerkType type, int count) {
    for (ActivePerk& p : activePerks) {
        // An active perk keeps the record it was switched on with, so the design data is not
        // searched again.
        if (p.type == type) return ActivatePerk(type, count, p.data);
    }
    StaticData* registry = StaticData::Current();
    const PerkData* record = registry ? registry->GetPerkData(Helper::EnumToDisplayName(type)) : nullptr;
    ActivatePerk(type, count, record);
}

void PerkManager::ActivatePerk(PerkType type, int count, const PerkData* data) {
    auto it = std::find_if(activePerks.begin(), activePerks.end(),
                           [type](const ActivePerk& p) { return p.type == type; });
    if (it != activePerks.end()) {
        it->count = count;
        // The stored record wins over the one passed in, so Grant works with the same data as the
        // queries.
        data = it->data;
    } else {
        activePerks.push_back({type, data, count});
    }
    // Runs after the perk is listed, so code reached from a grant already finds it active. It runs
    // for a repeated activation too; the starting counts do not add up then, because they are
    // raised to a minimum and not incremented.
    Grant(type, data);
}

void PerkManager::Grant(PerkType type, const PerkData* data) {
    switch (type) {
        case PerkType::StarterKit:
            ShowGadget<ScratchBot>();
            SetUpgradeStartingCount("Scratch Bot", 1);
            break;
        case PerkType::AirCondition:
            ShowGadget<Fan>();
            SetUpgradeStartingCount("Fan", 1);
            break;
        case PerkType::PetLover:
            ShowGadget<Mundo>();
            SetUpgradeStartingCount("Mundo", 1);
            break;
        case PerkType::FullyAutomated:
            ShowGadget<SubscriptionBot>();
            SetUpgradeStartingCount("Subscription Bot", 1);
            break;
        case PerkType::TimeTravel:
            ShowGadget<EggTimer>();
            SetUpgradeStartingCount("Egg Timer", 1);
            break;
        case PerkType::Magic:
            // Unlike the gadgets above, the book is not switched visible here; it only becomes
            // usable.
            SetUpgradeStartingCount("Spell Book", 1);
            if (SpellBook* book = SpellBook::Current()) book->CanUse = true;
            break;
        case PerkType::Challenges:
            if (PrestigePanel* tree = PrestigePanel::Current()) tree->UpdateChallengesTabButton();
            break;
        case PerkType::BoosterKit: {
            // The bot's tunings only; the bot itself comes with its own node.
            const int levels = static_cast<int>(GetPerkValue(data));
            SetUpgradeStartingCount("Scratch Bot Speed", levels);
            SetUpgradeStartingCount("Scratch Bot Capacity", levels);
            SetUpgradeStartingCount("Scratch Bot Strength", levels);
            break;
        }
        default:
            // Perks without a case have nothing to hand out; they act only where they are queried.
            break;
    }
}

void PerkManager::DeactivatePerk(PerkType type) {
    // Removes the perk from the queries only. Gadgets already shown stay visible and raised
    // upgrade counts stay raised.
    activePerks.erase(std::remove_if(activePerks.begin(), activePerks.end(),
                                     [type](const ActivePerk& p) { return p.type == type; }),
                      activePerks.end());
    // Refreshed after the erase, so the button is updated against a list that no longer holds the
    // perk.
    if (type == PerkType::Challenges)
        if (PrestigePanel* tree = PrestigePanel::Current()) tree->UpdateChallengesTabButton();
}

// Each pass removes at least the last entry, so the loop ends. The type is passed by value and
// therefore outlives the entry it was read from.
void PerkManager::DeactivateAllPerks() {
    while (!activePerks.empty()) DeactivatePerk(activePerks.back().type);
}

void PerkManager::SetUpgradeStartingCount(const std::string& id, int count) {
    SaveData* save = SaveData::CurrentOrNull();
    UpgradeSaveData* record = save ? save->GetUpgradeSaveData(id) : nullptr;
    if (!record) return;
    // With a count of 1, an upgrade bought 4 times stays at 4 and one never bought becomes 1.
    record->buyCount = std::max(record->buyCount, count);
}

float PerkManager::GetPerkValue(const PerkData* data) {
    if (!data) return 0;
    SaveData* save = SaveData::Current();
    const int n = save ? save->GetPrestigeUpgradeBuyCount(data->id) : 0;
    // A value of 25 bought 3 times gives 0.75 when the description has a "%", and 75 when it has
    // none. A missing save counts as 0 bought and gives 0.
    return data->IsPercentage() ? data->value / 100.0f * static_cast<float>(n)
                                : data->value * static_cast<float>(n);
}

std::vector<SymbolChance> PerkManager::GetSymbolChances(const Ticket& ticket) {
    // Without a manager no perk is active; the Day Job's own rules still hold.
    static std::vector<SymbolChance> fallback;
    PerkManager* pm = Current();
    std::vector<SymbolChance>& list = pm ? pm->symbols : fallback;
    FillSymbolChances(ticket, list);
    std::vector<SymbolChance> out;
    out.reserve(list.size());
    // Only the returned copy is filtered. The working list keeps its zero-weight entries, so
    // GetChance can still answer for them without logging an error.
    for (const SymbolChance& c : list)
        if (c.chance > 0) out.push_back(c);
    return out;
}

void PerkManager::FillSymbolChances(const Ticket& ticket, std::vector<SymbolChance>& list) {
    list.clear();
    const TicketData* data = ticket.Data();
    if (!data) return;
    // A negative luck index falls back to the first column.
    const size_t column = static_cast<size_t>(std::max(0, ticket.GetLuckIndex()));
    for (const SymbolData* s : data->symbols) {
        if (!s) continue;
        // A symbol whose weight list is too short has no weight in this column.
        list.emplace_back(s, column < s->chances.size() ? s->chances[column] : 0.0f);
    }

    if (data->id == DAY_JOB) {
        // These three pointers lead into `list`, so nothing may be added to or removed from it
        // until the block is done.
        SymbolChance* clean = FindChance(list, "Clean");
        SymbolChance* broken = FindChance(list, "Broken");
        SymbolChance* ring = FindChance(list, "Gold Ring_DJ");
        if (clean && broken && ring) {
            // Without the perk the ring cannot be drawn. Its weight moves to Clean so that the
            // total stays the same: Clean 60 and ring 5 become 65 and 0.
            if (!TryGetActivePerk(PerkType::FineDining)) {
                clean->chance += ring->chance;
                ring->chance = 0;
            }
            const TicketProgressionData* progress = Progress(DAY_JOB);
            const int level = progress ? progress->level : 0;
            const float b = broken->chance;
            float moved = 0;
            float softHands = 0;
            // A fresh Day Job never breaks a plate.
            if (level == 0)
                moved = b;
            else if (ActiveValue(PerkType::SoftHands, softHands))
                moved = b * softHands;
            // What Broken loses Clean gains. With Broken at 40 and a SoftHands strength of 0.25,
            // 10 moves over and Broken keeps 30; at level 0 all 40 move and Broken drops out of
            // the returned list.
            clean->chance += moved;
            broken->chance -= moved;
        } else {
            eng::Log::Error("The Day Job ticket lacks one of the symbols Clean, Broken, Gold Ring_DJ");
        }
    }

    if (ticket.IsSuperJackpot() && TryGetActivePerk(PerkType::SuperLucky)) {
        // Cannot be null here: TryGetActivePerk answers true only when there is a manager. Entries
        // have a record as well, since null symbols were skipped while the list was built.
        PerkManager* pm = Current();
        for (SymbolChance& c : list) {
            // These weights replace those of the luck column instead of scaling them; symbols of
            // other types keep theirs.
            if (c.data->type == SymbolType::Bad) c.chance = pm->superLuckyPerkBadSymbolChance;
            if (c.data->type == SymbolType::SuperJackpot) c.chance = pm->superLuckyPerkGoodSymbolChance;
        }
    }
}

// Answers for whichever ticket was queried last, so call GetSymbolChances for the right ticket
// first.
float PerkManager::GetChance(const std::string& symbolID) const {
    for (const SymbolChance& c : symbols)
        if (c.data && c.data->id == symbolID) return c.chance;
    eng::Log::Error("Could not find symbol chance for symbol ID: " + symbolID);
    return 0;
}

// The change lasts until the next GetSymbolChances call clears the list, and it does not reach
// lists already returned.
void PerkManager::SetChance(const std::string& symbolID, float chance) {
    if (SymbolChance* c = FindChance(symbols, symbolID)) {
        c->chance = chance;
        return;
    }
    eng::Log::Error("Could not find symbol chance for symbol ID: " + symbolID);
}

bool PerkManager::TryGetSuperJackpotChanceChance(const std::string& ticketID, int slotCount,
                                                 SymbolChance& chance) {
    // Emptied first, so a false answer never leaves an old chance behind.
    chance = {};
    SaveData* save = SaveData::Current();
    if (!save) return false;
    const auto& gotten = save->layerOne.jackpotsGotten;
    if (std::find(gotten.begin(), gotten.end(), ticketID) == gotten.end()) return false;
    // The 5 is shared out over the slots: with 4 slots each gets 1.25, or 2.5 with SuperLucky. A
    // count of 0 or less is taken as 1 to avoid dividing by zero.
    float perMille = 5.0f / static_cast<float>(std::max(1, slotCount));
    if (TryGetActivePerk(PerkType::SuperLucky)) perMille *= 2;
    chance = SymbolChance(SuperJackpotChanceSymbol(ticketID), perMille);
    return true;
}

const SymbolData* PerkManager::SuperJackpotChanceSymbol(const std::string& ticketID) {
    // Each record sits behind its own pointer, so its address stays the same however the map moves
    // its entries.
    static OrderedMap<std::string, std::unique_ptr<SymbolData>> made;
    if (!made.Contains(ticketID))
        made.Set(ticketID, std::make_unique<SymbolData>(ticketID, "SuperJPC_Generic", 0, 1, 1,
                                                        std::vector<float>{1}, SymbolType::SuperJackpot));
    return made.Find(ticketID)->get();
}

float PerkManager::GetTicketMult(const Ticket& ticket) {
    PerkManager* pm = Current();
    if (!pm || pm->activePerks.empty()) return 1.0f;
    const TicketData* data = ticket.Data();
    const std::string* ticketID = data ? &data->id : nullptr;
    // A type without a record counts as level 0 with no experience, which is what BeginnersLuck
    // looks for.
    const TicketProgressionData* progress = ticketID ? Progress(*ticketID) : nullptr;
    const int level = progress ? progress->level : 0;
    const int xp = progress ? progress->xp : 0;

    // The table as the card sees it: everything but the item whose card is open.
    Player* player = Player::Current();
    const TableItem* open = player ? player->CurrentActiveTableItem.Get() : nullptr;
    auto forOtherItems = [&](auto&& visit) {
        if (!player) return;
        for (const eng::Weak<TableItem>& weak : player->TableItems()) {
            const TableItem* item = weak.Get();
            if (item && item != open) visit(*item);
        }
    };

    // Bonuses are added to 1, not multiplied together: strengths of 0.5 and 1 give 2.5, not 3.
    float mult = 1.0f;
    float v = 0;
    if (ActiveValue(PerkType::BeginnersLuck, v) && xp == 0 && level == 0) mult += v;
    if (ActiveValue(PerkType::CleanFreak, v) && ticketID && *ticketID == DAY_JOB)
        mult += v * static_cast<float>(level);
    if (ActiveValue(PerkType::Completionist, v) && ticket.AllScratched) mult += v;
    if (ActiveValue(PerkType::SmartInvestment, v)) mult += v * static_cast<float>(level);
    if (ActiveValue(PerkType::BigWinner, v) && ticket.IsJackpot) mult += v;
    if (ActiveValue(PerkType::Stacker, v) && ticketID) {
        int same = 0;
        forOtherItems([&](const TableItem& item) {
            if (item.Id() == *ticketID) ++same;
        });
        // Whole tens only: 19 other tickets of this type add the strength once, 20 add it twice.
        mult += v * static_cast<float>(same / 10);
    }
    if (ActiveValue(PerkType::Collector, v)) {
        // Kept between calls: this runs on every scratch change with some perks.
        static std::vector<const std::string*> ids;
        ids.clear();
        forOtherItems([&](const TableItem& item) {
            const std::string& id = item.Id();
            if (std::none_of(ids.begin(), ids.end(), [&id](const std::string* seen) { return *seen == id; }))
                ids.push_back(&id);
        });
        // The open item is not visited, so its type counts only if another item of that type lies
        // on the table.
        mult += v * static_cast<float>(ids.size());
        // The pointers are good for this call only; just the vector's memory is kept.
        ids.clear();
    }
    if (ActiveValue(PerkType::HandsOff, v) && ticket.AutoScratched) mult += v;
    if (ActiveValue(PerkType::SelfMadeMillionaire, v) && !ticket.AutoScratched) mult += v;
    if (ActiveValue(PerkType::LessIsMore, v) && !ticket.HasJackpot(false)) mult += v;
    if (ActiveValue(PerkType::IgnoranceIsBliss, v)) {
        for (const eng::Weak<SymbolSlot>& weak : ticket.symbolSlots) {
            // Paid per window: three windows left alone at strength 0.1 add 0.3. A window that
            // started at 0.10 and stands at 0.11 still counts, one at 0.13 does not.
            const SymbolSlot* slot = weak.Get();
            if (slot && slot->ScratchPercentage - slot->StartScratchPercentage < UNSCRATCHED_SHARE) mult += v;
        }
    }
    if (ActiveValue(PerkType::MuscleMemory, v)) mult += v;
    return std::max(1.0f, mult);
}

int PerkManager::GetTicketXP(const TicketData& data, int xp, bool wasTrashed, bool autoScratched) {
    // Factors multiply one after another: strengths of 2 and 3 turn 1 experience into 6. An
    // inactive perk changes nothing.
    auto apply = [&xp](PerkType type) {
        float v = 0;
        if (ActiveValue(type, v)) xp *= static_cast<int>(v);
    };
    const bool dayJob = data.id == DAY_JOB;
    apply(PerkType::QuickLearner);
    if (dayJob) apply(PerkType::HonestWork);
    if (wasTrashed) apply(PerkType::Recycling);
    if (!autoScratched && !wasTrashed) apply(PerkType::LearnByDoing);
    if (dayJob) apply(PerkType::PlateMaster5000);
    return xp;
}

int PerkManager::GetTicketMaxLevel(const std::string& ticketID) {
    // The highest int stands for no cap, so callers must compare against it and not add to it.
    if (ticketID == DAY_JOB && TryGetActivePerk(PerkType::PlateMaster5000))
        return std::numeric_limits<int>::max();
    float v = 0;
    if (ActiveValue(PerkType::Experienced, v)) return BASE_MAX_LEVEL + static_cast<int>(v);
    return BASE_MAX_LEVEL;
}

// The ticket must still be alive, since its value and data are read here; Player calls this before
// destroying the card.
void PerkManager::OnTicketTrashed(Ticket* ticket) {
    if (!ticket || !TryGetActivePerk(PerkType::Recycling)) return;
    if (ticket->GetValue(nullptr, false, true) <= 0) return;
    if (TicketProgressionManager* progression = TicketProgressionManager::Current())
        progression->AddXPToTicket(ticket->Data(), true, false, false);
}
