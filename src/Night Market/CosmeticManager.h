#pragma once

// The night market's cosmetics. Until skins are unlocked by play, the checks find nothing new.
class CosmeticManager {
public:
    // Unlocks the cosmetics whose conditions are met (a maxed ticket type, a completed challenge).
    static void CheckCosmeticsUnlocked() {}
};
