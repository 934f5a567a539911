#pragma once
#include <array>

// The objects of the game scene that wear skins: each carries a cosmetic updater of its type whose
// default is the named asset of that folder (a sprite, or an animation set). A skin of the type
// needs "<skin id>_<own id>" beside it in the cosmetics folder for each, the own id being the part of
// the default's name after its "_". The scene builders add exactly these (a scene test holds them to
// it) and the data check asks every skin for its assets.
struct CosmeticSlot {
    const char* type;
    const char* folder;
    const char* defaultAsset;
    bool animation;
};

inline constexpr std::array<CosmeticSlot, 5> COSMETIC_SLOTS{{
    {"table", "Table", "Table_Felt", false},      // the felt
    {"mat", "Fan", "StickyMat_Pad", false},       // the sticky mat
    {"phone", "Table", "Phone_Handset", false},   // the handset
    {"cat", "Mundo", "Mundo_Paw", true},          // Mundo and its paw
    {"cat", "Mundo", "Mundo_Sleep", true},        // Mundo's sleeping overlay
}};
