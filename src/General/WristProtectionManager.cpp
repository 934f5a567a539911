#include "General/WristProtectionManager.h"

#include <string>

#include "engine/platform/Prefs.h"

namespace {
// Made once: slots read the mode every frame and must not build the key each time.
const std::string& Key() {
    static const std::string key = WristProtectionManager::WRIST_PROTECTION_MODE_KEY;
    return key;
}
}  // namespace

WristProtectionMode WristProtectionManager::FromStored(int value) {
    int m = value % TOTAL_MODES;
    if (m < 0) m += TOTAL_MODES;
    return static_cast<WristProtectionMode>(m);
}

WristProtectionMode WristProtectionManager::Mode() {
    return FromStored(eng::Prefs::GetInt(Key(), 0));
}

void WristProtectionManager::SetMode(WristProtectionMode mode) {
    eng::Prefs::SetInt(Key(), static_cast<int>(FromStored(static_cast<int>(mode))));
}

void WristProtectionManager::CycleMode(bool next) {
    const int m = static_cast<int>(Mode());
    SetMode(FromStored(next ? m + 1 : m - 1));
}
