#pragma once
#include <vector>

// Settings of the developer tools. Only the debug panel reads it, for the prestige currency it
// grants when it skips to an act; the two switches are kept for the makers' own use.
struct SO_DebugToolsSettings {
    bool skipMainMenu = false;
    bool skipPhoneCalls = false;
    // What a playthrough has earned on reaching acts 1 to 5.
    std::vector<int> SkipToActJP = {0, 5, 30, 160, 810};

    // The entry for `act` (from 1), clamped to the first and last entries; 0 for an empty list.
    int GetPrestigeCurrencyForAct(int act) const {
        if (SkipToActJP.empty()) return 0;
        int index = act - 1;
        if (index < 0) index = 0;
        if (index >= static_cast<int>(SkipToActJP.size())) index = static_cast<int>(SkipToActJP.size()) - 1;
        return SkipToActJP[static_cast<size_t>(index)];
    }
};
