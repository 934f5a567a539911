/*
 * Keeps the lists of equipped and unlocked skins, which live in the save document and not in this
 * object. Equipping changes the list first and raises OnCosmeticsUpdated afterwards, so listeners
 * that read it through EquippedOfType find the new state. Unlocking compares each skin's condition
 * with the progress in the save and raises no event.
 */
#include "Night Market/CosmeticManager.h"

#include <algorithm>
#include <cctype>

#include "General/StaticData.h"
#include "Night Market/CosmeticData.h"
#include "Night Market/NightMarket.h"
#include "Perks/PerkManager.h"
#include "Save System/SaveData.h"
#include "engine/core/Log.h"

namespace {
// Null while no save is loaded. The queries below then answer false or null, apart from IsUnlocked
// for a skin without a condition, and the list changes do nothing.
SaveData* Document() {
    return SaveData::HasSaveFileLoaded() ? SaveData::Current() : nullptr;
}
bool Holds(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}
}  // namespace

bool CosmeticManager::IsUnlocked(const CosmeticData& cosmetic) {
    if (cosmetic.unlockCondition.empty()) return true;
    const SaveData* save = Document();
    return save && Holds(save->unlockedCosmetics, cosmetic.id);
}

bool CosmeticManager::IsEquipped(const std::string& id) {
    const SaveData* save = Document();
    return save && Holds(save->equippedCosmetics, id);
}

bool CosmeticManager::IsBought(const std::string& id) {
    const SaveData* save = Document();
    return save && Holds(save->boughtCosmetics, id);
}

const CosmeticData* CosmeticManager::EquippedOfType(const std::string& type) {
    const SaveData* save = Document();
    StaticData* registry = StaticData::Current();
    if (!save || !registry || type.empty()) return nullptr;
    // An equipped id that the table does not know is passed over, so it cannot hide a later skin
    // of the same type.
    for (const std::string& id : save->equippedCosmetics)
        if (const CosmeticData* c = registry->cosmeticData.Find(id); c && c->Type() == type) return c;
    return nullptr;
}

void CosmeticManager::EquipCosmetic(const CosmeticData& cosmetic) {
    SaveData* save = Document();
    // A skin already worn returns here, without touching the list or raising the event.
    if (!save || Holds(save->equippedCosmetics, cosmetic.id)) return;
    StaticData* registry = StaticData::Current();
    // A copy is walked because UnequipCosmetic erases from the list itself, which would invalidate
    // the loop's iterators.
    const std::vector<std::string> worn = save->equippedCosmetics;
    for (const std::string& id : worn)
        if (const CosmeticData* c = registry ? registry->cosmeticData.Find(id) : nullptr;
            c && c->Type() == cosmetic.Type())
            UnequipCosmetic(*c);
    // Added only after the others of its type are off, which keeps one skin per type. With
    // "gold_coin" and "red_hat" worn, equipping "blue_coin" removes "gold_coin" with one event,
    // then leaves "red_hat", "blue_coin" and raises a second.
    save->equippedCosmetics.push_back(cosmetic.id);
    if (NightMarket* market = NightMarket::Current()) market->UpdatePanelsState();
    OnCosmeticsUpdated.Invoke();
}

void CosmeticManager::UnequipCosmetic(const CosmeticData& cosmetic) {
    SaveData* save = Document();
    if (!save) return;
    auto& worn = save->equippedCosmetics;
    auto it = std::find(worn.begin(), worn.end(), cosmetic.id);
    if (it == worn.end()) return;
    worn.erase(it);
    OnCosmeticsUpdated.Invoke();
}

void CosmeticManager::ResetAll() {
    // The event below is raised even when no save is loaded or the list was already empty.
    if (SaveData* save = Document()) save->equippedCosmetics.clear();
    OnCosmeticsUpdated.Invoke();
}

void CosmeticManager::UnlockCosmetic(const CosmeticData& cosmetic) {
    SaveData* save = Document();
    // The check keeps each id in the list once, however often the skin is unlocked.
    if (save && !Holds(save->unlockedCosmetics, cosmetic.id)) save->unlockedCosmetics.push_back(cosmetic.id);
}

void CosmeticManager::CheckCosmeticsUnlocked() {
    SaveData* save = Document();
    StaticData* registry = StaticData::Current();
    if (!save || !registry) return;
    for (const auto& [id, cosmetic] : registry->cosmeticData) {
        if (IsUnlocked(cosmetic)) continue;
        const std::string& condition = cosmetic.unlockCondition;
        bool met = false;
        // The condition is looked up as a challenge first, so an id present in both tables counts
        // as a challenge. One found in neither leaves the skin locked.
        if (registry->challengeData.Contains(condition)) {
            met = Holds(save->completedChallenges, condition);
        } else if (registry->ticketData.Contains(condition)) {
            // Find gives null for a ticket type without recorded progress, which counts as not
            // met.
            const auto* progress = save->layerOne.ticketProgressionDict.Find(condition);
            met = progress && progress->level >= PerkManager::GetTicketMaxLevel(condition);
        }
        if (met) UnlockCosmetic(cosmetic);
    }
}

void CosmeticManager::Start() {
    if (StaticData* registry = StaticData::Current())
        for (const auto& [id, cosmetic] : registry->cosmeticData)
            if (id.find('_') == std::string::npos)
                eng::Log::Error("Cosmetic " + id + " has no \"_\" in its id, so no type: nothing wears it");
    CheckCosmeticsUnlocked();
}
