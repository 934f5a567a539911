#pragma once
#include "engine/core/SceneSingleton.h"

// The upgrade shop. For now only what the save manager calls after a load.
class UpgradeShop : public eng::SceneSingleton<UpgradeShop> {
public:
    void LoadData();
};
