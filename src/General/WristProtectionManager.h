#pragma once
#include <string>
#include <vector>

#include "General/WristProtectionMode.h"
#include "engine/core/SceneSingleton.h"

namespace eng {
class Button;
class Label;
}  // namespace eng
class WristProtectionPopup;

// The scratch input mode. The mode itself lives in the preferences, so every scene reads it (the main
// menu's cursor too); this component is its control on the table: a label with the mode's name, two
// buttons that cycle it, and the Q key.
class WristProtectionManager : public eng::SceneSingleton<WristProtectionManager> {
public:
    static constexpr const char* WRIST_PROTECTION_MODE_KEY = "WristProtectionMode";
    static constexpr int TOTAL_MODES = 3;

    eng::Weak<eng::Label> modeLabelLocalized;
    eng::Weak<eng::Button> cycleLeftButton;
    eng::Weak<eng::Button> cycleRightButton;
    // Entries of the "UI" table, one per mode in mode order.
    std::vector<std::string> modeStrings{"WristProtection_Classic", "WristProtection_Hover",
                                         "WristProtection_ClickAndHold"};
    int totalModes = TOTAL_MODES;
    // The choice of all three modes, opened from the label.
    eng::Weak<WristProtectionPopup> popup;
    // What the label shows now.
    std::string modeText;

    void Start() override;
    void Update() override;

    // The stored mode, brought into range by a true modulo (-1 reads as the last mode).
    static WristProtectionMode Mode();
    static void SetMode(WristProtectionMode mode);
    static void CycleMode(bool next);
    // A stored number as a mode.
    static WristProtectionMode FromStored(int value);
    // Shows the current mode's name.
    void UpdateUI();
};
