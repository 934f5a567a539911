#include "Player/PlayerInputHelper.h"

#include "Perks/PerkManager.h"
#include "engine/input/Input.h"

bool PlayerInputHelper::IsMousePressed() {
    return eng::Input::IsPointerDown();
}
bool PlayerInputHelper::WasMousePressedThisFrame() {
    return eng::Input::WasPointerPressedThisFrame();
}
bool PlayerInputHelper::WasMouseReleasedThisFrame() {
    return eng::Input::WasPointerReleasedThisFrame();
}
eng::Vec2 PlayerInputHelper::MousePos() {
    return eng::Input::PointerPosition();
}

bool PlayerInputHelper::HotkeysEnabled() {
    return PerkManager::TryGetActivePerk(PerkType::Hotkeys);
}
bool PlayerInputHelper::WasClaimButtonPressedThisFrame() {
    return HotkeysEnabled() && eng::Input::GetKeyDown(eng::Key::Space);
}
bool PlayerInputHelper::WasTrashButtonPressedThisFrame() {
    return HotkeysEnabled() && eng::Input::GetKeyDown(eng::Key::X);
}
bool PlayerInputHelper::WasSpellButtonPressedThisFrame() {
    return HotkeysEnabled() && eng::Input::GetKeyDown(eng::Key::S);
}
