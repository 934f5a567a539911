#include "Player/Player.h"

#include "General/WristProtectionManager.h"
#include "Player/PlayerInputHelper.h"

eng::Vec2 Player::MouseWorldPos() {
    Player* p = Current();
    return p ? p->mouseWorldPos : eng::Vec2{};
}

bool Player::PanelOverlayActive() {
    Player* p = Current();
    return p && p->panelOverlayActive;
}

bool Player::IsScratchInputActive() {
    return PlayerInputHelper::IsMousePressed() ||
           WristProtectionManager::Mode() == WristProtectionMode::Hover;
}

void Player::LoadData() {}
