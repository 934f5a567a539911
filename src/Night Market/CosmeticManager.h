#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/SceneSingleton.h"

struct CosmeticData;

// Keeps the equipped skins (at most one per type, in the save document) and tells every skinnable
// object when they change. Skins are unlocked by a completed challenge or a ticket type at its
// maximum level, and bought in the night market.
class CosmeticManager : public eng::SceneSingleton<CosmeticManager> {
public:
    // Raised after every change of the equipped list.
    eng::Event<> OnCosmeticsUpdated;

    // Takes off the skin of the same type first (each removal raises the event), then wears this one.
    void EquipCosmetic(const CosmeticData& cosmetic);
    void UnequipCosmetic(const CosmeticData& cosmetic);
    // Takes everything off, with one event.
    void ResetAll();

    static void UnlockCosmetic(const CosmeticData& cosmetic);
    // Unlocks every locked skin whose condition holds now: its challenge completed, or its ticket type
    // at its maximum level. Raises nothing and equips nothing. Called when a ticket type reaches its
    // maximum level and on the manager's first frame.
    static void CheckCosmeticsUnlocked();
    // No condition, or unlocked in the save document.
    static bool IsUnlocked(const CosmeticData& cosmetic);
    static bool IsEquipped(const std::string& id);
    static bool IsBought(const std::string& id);
    // The first equipped skin of a type (lower case) that the table knows; null for none.
    static const CosmeticData* EquippedOfType(const std::string& type);

    void Start() override;
};
