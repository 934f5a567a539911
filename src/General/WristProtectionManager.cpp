/*
 * Keeps the scratch mode as a number in the preferences and mirrors it on a label. Button presses,
 * the Q key and the popup all end in SetMode, which stores the value and then has the scene's
 * component, if there is one, redraw from the preferences. The component holds no mode of its own,
 * so the two cannot drift apart.
 */
#include "General/WristProtectionManager.h"

#include <string>

#include "General/WristProtectionPopup.h"
#include "Localization/LocalizationManager.h"
#include "Player/PlayerInputHelper.h"
#include "engine/input/Input.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace {
// Made once: slots read the mode every frame and must not build the key each time.
const std::string& Key() {
    static const std::string key = WristProtectionManager::WRIST_PROTECTION_MODE_KEY;
    return key;
}
}  // namespace

WristProtectionMode WristProtectionManager::FromStored(int value) {
    int m = value % TOTAL_MODES;
    // The % operator keeps the sign of its left side: -1 gives -1 and becomes 2, while 3 gives 0.
    // This wrap is what lets CycleMode step past either end.
    if (m < 0) m += TOTAL_MODES;
    return static_cast<WristProtectionMode>(m);
}

WristProtectionMode WristProtectionManager::Mode() {
    return FromStored(eng::Prefs::GetInt(Key(), 0));
}

void WristProtectionManager::SetMode(WristProtectionMode mode) {
    eng::Prefs::SetInt(Key(), static_cast<int>(FromStored(static_cast<int>(mode))));
    // Storing works in a scene without this control; there is then just no label to refresh.
    if (WristProtectionManager* m = Current()) m->UpdateUI();
}

void WristProtectionManager::CycleMode(bool next) {
    const int m = static_cast<int>(Mode());
    SetMode(FromStored(next ? m + 1 : m - 1));
}

void WristProtectionManager::Start() {
    // The button fields must be set before Start runs, since a button assigned later is not bound.
    if (eng::Button* b = cycleLeftButton.Get())
        subscriptions += b->onClick.Subscribe([] { CycleMode(false); });
    if (eng::Button* b = cycleRightButton.Get())
        subscriptions += b->onClick.Subscribe([] { CycleMode(true); });
    if (LocalizationManager* loc = LocalizationManager::Current())
        subscriptions += loc->OnLocaleChanged.Subscribe([this] { UpdateUI(); });
    totalModes = TOTAL_MODES;
    UpdateUI();
}

void WristProtectionManager::Update() {
    // Q cycles without the hotkey perk, but not while a text field takes the typing.
    if (eng::Input::GetKeyDown(eng::Key::Q) && !PlayerInputHelper::TextFieldHasFocus()) CycleMode(true);
}

void WristProtectionManager::UpdateUI() {
    const size_t index = static_cast<size_t>(Mode());
    // The list of names is public and can be shorter than the number of modes; the label then
    // keeps its former text.
    if (index >= modeStrings.size()) return;
    modeText = LocalizationManager::GetString(modeStrings[index]);
    if (eng::Label* l = modeLabelLocalized.Get()) l->SetText(modeText);
}
