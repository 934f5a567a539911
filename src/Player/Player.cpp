#include "Player/Player.h"

void Player::LoadData() {}
