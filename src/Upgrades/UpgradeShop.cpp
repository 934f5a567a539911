#include "Upgrades/UpgradeShop.h"

void UpgradeShop::LoadData() {}
