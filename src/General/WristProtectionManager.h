#pragma once
#include "General/WristProtectionMode.h"
#include "engine/core/SceneSingleton.h"

// The scratch input mode. The mode itself lives in the preferences, so every scene reads it (the main
// menu's cursor too); this component is its control on the table.
class WristProtectionManager : public eng::SceneSingleton<WristProtectionManager> {
public:
    static constexpr const char* WRIST_PROTECTION_MODE_KEY = "WristProtectionMode";
    static constexpr int TOTAL_MODES = 3;

    // The stored mode, brought into range by a true modulo (-1 reads as the last mode).
    static WristProtectionMode Mode();
    static void SetMode(WristProtectionMode mode);
    static void CycleMode(bool next);
    // A stored number as a mode.
    static WristProtectionMode FromStored(int value);
};
